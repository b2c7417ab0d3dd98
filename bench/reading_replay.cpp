// How long a resumed start takes to replay a long reading before its first
// picture: about 10 minutes of reading (a few hundred keys: every article of
// the sample issue opened, its pages turned on and back, menus walked), fed
// as the window and the web page feed it, one group at each wait of the
// program, with nothing shown or paced. Target: under 150 ms.
//   reading_replay ISSUE_DIR [RUNS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "formats/reading.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "shell/magazine.h"

using namespace velmira::platform;
using namespace velmira::shell;
using namespace velmira::formats;

namespace {

// Replays a reading, then stops the run at the first wait after it.
class Replay : public FrontEnd {
 public:
  explicit Replay(Reading& reading) : reading_(reading) {}
  int keys = 0;

 private:
  void KeyInput() override {
    std::vector<ScanCode> group;
    if (reading_.NextReplayed(EmptyKeyChecksInARow(), group)) {
      for (ScanCode key : group) {
        ReportKey(key, true, EmulatedNow());
        ReportKey(key, false, EmulatedNow());
        reading_.KeyPressed(key);
        ++keys;
      }
      return;
    }
    if (!reading_.Replaying() && EmptyKeyChecksInARow() >= 2) StopRun();
  }
  void Refresh() override { PassKeyTime(EmulatedNow()); }
  void KeyboardCheck(bool keyWaiting) override {
    if (!keyWaiting && EmptyKeyChecksInARow() >= 2) reading_.Waiting();
  }
  Reading& reading_;
};

// One group a line: the keys of a reader who goes through every entry of
// every menu, reading each article page by page, and back.
std::string LongReading(const std::string& digest) {
  std::string text = "velmira reading 1\nissue " + digest + "\n";
  auto key = [&](const char* code) { text += std::string(code) + "\n"; };
  auto read = [&](int pages) {
    key("1c");
    for (int i = 1; i < pages + 2; ++i) key("e04d");  // one past the last page
    for (int i = 1; i < pages; ++i) key("e04b");
    key("1");
  };
  for (int round = 0; round < 4; ++round) {
    key("1c");  // ARTYKUŁY
    read(1);
    key("e050");
    key("1c");  // RECENZJE GIER
    for (int entry = 0; entry < 3; ++entry) {
      read(4);
      key("e050");
    }
    key("1c");  // back
    key("e050");
    read(1);
    key("e050");
    key("1c");  // back to the main menu
    key("e050");
    key("1c");  // HUMOR
    read(3);
    key("e050");
    read(4);
    key("e050");
    key("1c");
    key("e050");
    read(3);
    key("e050");
    read(4);
    for (int i = 0; i < 3; ++i) key("e048");
  }
  return text;
}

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
  const std::string text = LongReading(digest);
  std::vector<double> times;
  int keys = 0;
  double emulatedSeconds = 0;
  for (int run = 0; run < runs; ++run) {
    Reading reading;
    reading.Begin(digest, text);
    Replay replay(reading);
    const auto start = std::chrono::steady_clock::now();
    RunProgram(RunMagazineProgram, config, replay);
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
    keys = replay.keys;
    emulatedSeconds = static_cast<double>(EmulatedNow()) / kPicosecondsPerSecond;
  }
  std::sort(times.begin(), times.end());
  std::printf(
      "replay of %d keys (%.1f s of emulated time): median %.1f ms, min %.1f, max %.1f "
      "(target under 150 ms)\n",
      keys, emulatedSeconds, times[times.size() / 2], times.front(), times.back());
  return 0;
}
