/*
 * Makes issue folders with known contents and runs the magazine without a screen, handing control
 * to a test at its waits for a key. DriveMagazine resets the machine and attaches two hooks: the
 * keyboard check calls the test's atIdle, and the refresh stops a program that has gone too long
 * without waiting. RunSteps builds on it with a prepared list of keys and actions. The hooks find
 * their state in the globals drive and stepsRun, so one run must finish before another starts.
 */
#include "tests/reliability/reliability_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <regex>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/testing.h"
#include "platform/vga.h"
#include "shell/magazine.h"
#include "tests/support/hook_front_end.h"

using namespace velmira::platform;
using namespace velmira::screen;
using namespace velmira::shell;

const char* const kArticleNames[9] = {"mk2.vel", "fif.vel", "tim.vel", "mnt.vel", "lis.vel",
                                      "zab.vel", "dow.vel", "odr.vel", "now.vel"};

// The remainder keeps colours within 1 to 170. Steps of 3, 7 and 85 are not multiples of 170, so
// neighbours and the two pages differ: at (0, 0) page 1 gives 86 and page 2 gives 1.
uint8_t FixturePictureColour(int page, int x, int y) {
  return static_cast<uint8_t>(1 + (x * 3 + y * 7 + page * 85) % 170);
}

std::vector<uint8_t> FixturePictureFile(int page) {
  std::vector<uint8_t> bytes = {'P', 'I', 'C'};
  bytes.reserve(64003);
  for (int plane = 0; plane < 4; ++plane) {
    for (int y = 0; y < 200; ++y) {
      // A plane holds every fourth pixel: byte 2 of a row in plane 1 is x = 9. Four planes of
      // 16000 bytes after the 3 of the header make 64003.
      for (int c = 0; c < 80; ++c) bytes.push_back(FixturePictureColour(page, 4 * c + plane, y));
    }
  }
  return bytes;
}

// A record is 51 bytes whatever the text: longer text is cut at 50, while the length byte keeps
// the low 8 bits of its full size. A lengthByte of 0 or more replaces that size, even where it
// does not fit the text.
std::vector<uint8_t> ArticleRecordBytes(const std::string& text, int lengthByte) {
  std::vector<uint8_t> record(51, ' ');
  record[0] = static_cast<uint8_t>(lengthByte >= 0 ? lengthByte : static_cast<int>(text.size()));
  for (size_t i = 0; i < text.size() && i < 50; ++i) record[1 + i] = static_cast<uint8_t>(text[i]);
  return record;
}

std::vector<uint8_t> NumberedArticle(int count) {
  std::vector<uint8_t> bytes;
  for (int i = 1; i <= count; ++i) {
    char text[16];
    std::snprintf(text, sizeof text, "LINE %04d", i);
    const std::vector<uint8_t> record = ArticleRecordBytes(text);
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  return bytes;
}

FixtureIssue::FixtureIssue(bool withArticles) {
  static int serial = 0;
  path_ = std::filesystem::temp_directory_path() /
          ("velmira-reliability-" + std::to_string(getpid()) + "-" + std::to_string(serial++));
  // Clears what an earlier process with the same id may have left behind.
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
  Write("file001.dat", FixturePictureFile(1));
  Write("file002.dat", FixturePictureFile(2));
  if (withArticles) {
    for (const char* name : kArticleNames) Write(name, NumberedArticle(25));
  }
}

FixtureIssue::~FixtureIssue() {
  // With an error code remove_all reports a failure without throwing, which a destructor must not
  // do.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void FixtureIssue::Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
  std::ofstream file(path_ / name, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

std::string SampleIssueFolder() {
  return std::string(VELMIRA_BINARY_DIR) + "/issue";
}

std::map<std::string, std::pair<uint64_t, uint64_t>> FolderChecksums(const std::string& folder) {
  std::map<std::string, std::pair<uint64_t, uint64_t>> sums;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream file(entry.path(), std::ios::binary);
    uint64_t hash = 14695981039346656037ull;
    uint64_t size = 0;
    char chunk[65536];
    // A short last read fails but still has bytes to hash, hence the gcount test: 100000 bytes
    // come as 65536, then 34464, then 0, which ends the loop.
    while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
      for (std::streamsize i = 0; i < file.gcount(); ++i) {
        hash = (hash ^ static_cast<uint8_t>(chunk[i])) * 1099511628211ull;
      }
      size += static_cast<uint64_t>(file.gcount());
    }
    sums[entry.path().filename().string()] = {size, hash};
  }
  return sums;
}

// ---- Driving the magazine ----

namespace {

// A wait for a key that does not come within this much emulated time means
// the program is stuck.
constexpr EmulatedTime kLongestBusy = 120 * kPicosecondsPerSecond;

struct DriveState {
  void (*atIdle)() = nullptr;
  RunOutcome* outcome = nullptr;
  EmulatedTime lastIdle = 0;
};
DriveState drive;

void DriveAtKeyboardCheck(bool keyWaiting) {
  if (keyWaiting || EmptyKeyChecksInARow() < 2) return;
  ++drive.outcome->idles;
  // Set before atIdle, which may end the run through StopRun and not come back here.
  drive.lastIdle = EmulatedNow();
  drive.atIdle();
}

void DriveAtRefresh() {
  // Until the first wait lastIdle is 0, so the limit covers the start of the program as well.
  if (EmulatedNow() - drive.lastIdle > kLongestBusy) {
    drive.outcome->hung = true;
    StopRun();
  }
}

struct StepsState {
  const std::vector<IdleStep>* steps = nullptr;
  size_t next = 0;
};
StepsState stepsRun;

void StepAtIdle() {
  // This relies on StopRun not returning, as the next line would otherwise index past the last
  // step.
  if (stepsRun.next == stepsRun.steps->size()) StopRun();
  const IdleStep& step = (*stepsRun.steps)[stepsRun.next++];
  if (step.action != nullptr) step.action();
  for (const Keystroke& key : step.keys) PutKeystroke(key.scan, key.character);
}

}  // namespace

RunOutcome DriveMagazine(const MachineConfig& config, void (*atStart)(), void (*atIdle)()) {
  RunOutcome outcome;
  ResetMachine(config);
  drive = DriveState{atIdle, &outcome, 0};
  HookFrontEnd frontEnd;
  frontEnd.refresh = DriveAtRefresh;
  frontEnd.keyboardCheck = DriveAtKeyboardCheck;
  AttachFrontEnd(frontEnd);
  try {
    if (atStart != nullptr) atStart();
    RunMagazineProgram();
    outcome.programEnded = true;
  } catch (const ProgramEnded& ended) {
    // A quiet end is one that StopRun brought about, so it does not count as the program ending by
    // itself.
    outcome.programEnded = !ended.quiet;
    outcome.exitCode = ended.exitCode;
  }
  DetachFrontEnd();
  // drive holds a pointer to the local outcome, so it is cleared before the return.
  drive = DriveState{};
  outcome.console = ConsoleOutput();
  return outcome;
}

RunOutcome RunSteps(const MachineConfig& config, const std::vector<IdleStep>& steps,
                    void (*atStart)()) {
  // Only the address of steps is kept, so the caller's vector must last until the run is over.
  stepsRun = StepsState{&steps, 0};
  RunOutcome outcome = DriveMagazine(config, atStart, StepAtIdle);
  stepsRun = StepsState{};
  return outcome;
}

MachineConfig ConfigFor(const std::string& folder, uint32_t heapBytes) {
  MachineConfig config;
  config.speed = 1.0;
  config.heapBytes = heapBytes;
  config.issueFolder = folder;
  return config;
}

// ---- Video memory ----

std::vector<uint8_t> CaptureRows(int first, int last) {
  // Both end rows are included: rows 3 to 9 give 7 * 320 = 2240 bytes.
  std::vector<uint8_t> pixels;
  for (int y = first; y <= last; ++y) {
    for (int x = 0; x < 320; ++x) pixels.push_back(PagePixel(0, x, y));
  }
  return pixels;
}

bool IsRuntimeErrorReport(const std::string& console, int errorNumber) {
  char number[8];
  std::snprintf(number, sizeof number, "%03d", errorNumber);
  const std::regex report(std::string("Runtime error ") + number +
                          " at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n");
  // regex_match must cover the whole console text, so output before or after the report makes this
  // false. Error 5 is looked for as "005".
  return std::regex_match(console, report);
}
