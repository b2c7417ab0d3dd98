// How long a start takes to the program's first wait at its place, headless
// and unpaced, as the window and the web page run a resume before they show
// anything: a fresh start (to the main menu's first wait), a resume at the deepest page of the
// issue (the place whose way has the most keys) after a 10-second and after a generated 10-hour
// reading, and --at to the same page. A resume goes by the way to the kept place, so it must not
// depend on the reading's length. Also: the size of the kept file for both readings (target under 1
// KB), and the one replay an old kept history of 10 hours costs as it becomes its place.
//   reading_replay ISSUE_DIR [RUNS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "formats/place.h"
#include "formats/reading.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "shell/magazine.h"
#include "shell/place_report.h"

using namespace velmira::platform;
using namespace velmira::shell;
using namespace velmira::formats;

namespace {

// Puts in the reading's way (or keys of its own, one at each wait), follows
// the program's reports, and stops the run at the first wait after them.
class Start : public FrontEnd {
 public:
  Start(Reading& reading, std::vector<ScanCode> keys = {})
      : reading_(reading), keys_(std::move(keys)) {}

 private:
  void KeyInput() override {
    std::vector<ScanCode> group;
    if (!reading_.NextReplayed(EmptyKeyChecksInARow(), group)) {
      if (EmptyKeyChecksInARow() < 2 || reading_.Replaying()) return;
      if (next_ == keys_.size()) StopRun();
      group = {keys_[next_++]};
    }
    for (ScanCode key : group) {
      ReportKey(key, true, EmulatedNow());
      ReportKey(key, false, EmulatedNow());
    }
  }
  void Refresh() override { PassKeyTime(EmulatedNow()); }
  void KeyboardCheck(bool keyWaiting) override {
    if (!keyWaiting && EmptyKeyChecksInARow() >= 2) reading_.Waiting();
  }
  void PlaceChanged(const ProgramPlace& place) override { reading_.PlaceChanged(place); }

  Reading& reading_;
  std::vector<ScanCode> keys_;
  size_t next_ = 0;
};

// A reader going through every entry of every menu, reading each article
// page by page and back, for as many key groups as hours of reading give
// (a group every 1.6 s, as readers were measured), then to place.
std::vector<ScanCode> LongReading(double hours, const std::vector<ScanCode>& toPlace) {
  std::vector<ScanCode> round;
  auto read = [&](int pages) {
    round.push_back(kPcKeyEnter);
    round.insert(round.end(), static_cast<size_t>(pages), kPcKeyRight);
    round.insert(round.end(), static_cast<size_t>(pages - 1), kPcKeyLeft);
    round.push_back(kPcKeyEscape);
  };
  round.push_back(kPcKeyEnter);  // ARTYKUŁY
  read(1);
  round.push_back(kPcKeyDown);
  round.push_back(kPcKeyEnter);  // RECENZJE GIER
  for (int entry = 0; entry < 3; ++entry) {
    read(4);
    round.push_back(kPcKeyDown);
  }
  round.push_back(kPcKeyEnter);  // back
  round.push_back(kPcKeyDown);
  read(1);
  round.push_back(kPcKeyDown);
  round.push_back(kPcKeyEnter);  // back to the main menu
  round.push_back(kPcKeyUp);     // and again to entry 1
  const auto groups = static_cast<size_t>(hours * 3600 / 1.6);
  std::vector<ScanCode> keys;
  while (keys.size() + round.size() < groups) keys.insert(keys.end(), round.begin(), round.end());
  keys.insert(keys.end(), toPlace.begin(), toPlace.end());
  return keys;
}

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point since) {
  return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

struct Figures {
  std::vector<double> times;
  double Median() {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: reading_replay ISSUE_DIR [RUNS]\n");
    return 64;
  }
  MachineConfig config;
  config.issueFolder = argv[1];
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
  const std::string digest = IssueContentDigest(config.issueFolder);
  const PlaceMap places(MagazineMap(), config.issueFolder);

  // The deepest page: of every article's last page, the one with the longest way.
  Place deepest;
  size_t deepestKeys = 0;
  const ProgramMap map = MagazineMap();
  for (const ProgramMenu& menu : map.menus) {
    for (int i = 0; i < menu.entryCount; ++i) {
      if (menu.entries[i].leads != EntryLeads::Article) continue;
      Place place;
      place.kind = PlaceKind::Article;
      place.file = std::string(menu.entries[i].file);
      place.page = places.PageCount(place.file);
      const size_t keys = places.WayTo(place).size();
      if (keys > deepestKeys) {
        deepest = place;
        deepestKeys = keys;
      }
    }
  }

  // The kept files two readings leave, each read to the end and kept as
  // its window keeps it.
  auto keptAfter = [&](const std::vector<ScanCode>& keys, double& ms) {
    Reading reading;
    reading.Begin(digest, "", places);
    Start start(reading, keys);
    const Clock::time_point began = Clock::now();
    RunProgram(RunMagazineProgram, config, start);
    ms = Milliseconds(began);
    return reading.Text();
  };
  double shortMs = 0;
  double longMs = 0;
  const std::vector<ScanCode> shortKeys = places.WayTo(deepest);
  const std::vector<ScanCode> longKeys = LongReading(10, places.WayTo(deepest));
  const std::string shortText = keptAfter(shortKeys, shortMs);
  const std::string longText = keptAfter(longKeys, longMs);

  // The same 10 hours as an old kept history: one group a line.
  std::string history = "velmira reading 1\nissue " + digest + "\n";
  for (ScanCode key : longKeys) {
    char line[8];
    std::snprintf(line, sizeof line, "%x\n", key);
    history += line;
  }

  Figures fresh, resumeShort, resumeLong, at, migrate;
  std::string migrated;
  for (int run = 0; run < runs; ++run) {
    auto time = [&](Figures& figures, const std::string& text, bool goTo) {
      Reading reading;
      reading.Begin(digest, text, places);
      if (goTo) reading.GoTo(deepest, places);
      Start start(reading);
      const Clock::time_point began = Clock::now();
      RunProgram(RunMagazineProgram, config, start);
      figures.times.push_back(Milliseconds(began));
      return reading.Text();
    };
    time(fresh, "", false);
    time(resumeShort, shortText, false);
    time(resumeLong, longText, false);
    time(at, "", true);
    if (run < 3) migrated = time(migrate, history, false);
  }
  std::printf("deepest page %s: a way of %zu keys\n", PlaceMap::Text(deepest).c_str(), deepestKeys);
  std::printf("readings: 10 s (%zu keys, %.0f ms to read headless), 10 h (%zu keys, %.0f ms)\n",
              shortKeys.size(), shortMs, longKeys.size(), longMs);
  std::printf("kept file after 10 s: %zu bytes, after 10 h: %zu bytes (target under 1024)%s\n",
              shortText.size(), longText.size(),
              shortText == longText ? ", the same" : ", DIFFERENT");
  // A resume shows its first picture there; a fresh start's comes before its intro.
  std::printf("to the program's first wait at the place, median of %d runs (headless, unpaced):\n",
              runs);
  std::printf("  fresh start              %6.2f ms\n", fresh.Median());
  std::printf("  resume after 10 s        %6.2f ms\n", resumeShort.Median());
  std::printf("  resume after 10 h        %6.2f ms\n", resumeLong.Median());
  std::printf("  --at %-19s %6.2f ms\n", PlaceMap::Text(deepest).c_str(), at.Median());
  std::printf("an old 10-hour history, replayed once as it becomes its place: %.0f ms (%s)\n",
              migrate.Median(), migrated == longText ? "kept as the same place" : "ANOTHER PLACE");
  return shortText == longText && longText.size() < 1024 && migrated == longText ? 0 : 1;
}
