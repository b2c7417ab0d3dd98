// What the reliability tests share: an issue folder of our own making, a
// headless run of the magazine that hands control to the test each time the
// program waits for a key, checksums of data files and views of video memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "tests/support/machine_support.h"

// ---- Issue folders ----

// Picture page (1 or 2) colours: never 0 (a page that failed to load) nor 177
// (the background), and different on every page and every neighbour.
uint8_t FixturePictureColour(int page, int x, int y);
std::vector<uint8_t> FixturePictureFile(int page);

// One article record: the length byte, then the text, padded to 50.
std::vector<uint8_t> ArticleRecordBytes(const std::string& text, int lengthByte = -1);
// count records "LINE 0001", "LINE 0002", ...
std::vector<uint8_t> NumberedArticle(int count);

// The nine article files, in the order of the magazine's menus.
extern const char* const kArticleNames[9];

// A fresh folder under the system's temporary folder, removed at the end,
// holding both pictures and, unless told otherwise, nine 25-line articles.
class FixtureIssue {
 public:
  explicit FixtureIssue(bool withArticles = true);
  ~FixtureIssue();
  FixtureIssue(const FixtureIssue&) = delete;
  FixtureIssue& operator=(const FixtureIssue&) = delete;

  void Write(const std::string& name, const std::vector<uint8_t>& bytes) const;
  std::string Folder() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

// The sample issue built with the program.
std::string SampleIssueFolder();

// Size and FNV-1a hash of every regular file of a folder, by name.
std::map<std::string, std::pair<uint64_t, uint64_t>> FolderChecksums(const std::string& folder);

// ---- Driving the magazine ----

struct Keystroke {
  uint8_t scan;
  uint8_t character;
};
constexpr Keystroke kUp{72, 0}, kDown{80, 0}, kLeft{75, 0}, kRight{77, 0};
constexpr Keystroke kEnter{28, 13}, kEscape{1, 27};

// One moment at which the program waits for a key: the action runs first (arm
// a fault, take heap, look at the screen), then the keys go in. A step without
// keys lets the program idle once more (one wave step or marquee pass).
struct IdleStep {
  std::vector<Keystroke> keys;
  void (*action)() = nullptr;
};

struct RunOutcome {
  bool programEnded = false;  // by itself: exit entry or runtime error
  int exitCode = 0;
  std::string console;
  uint64_t idles = 0;
  bool hung = false;  // no wait for a key within the time allowed
};

// Resets the machine with config, runs atStart (may be null) and then the
// magazine; at every wait for a key atIdle runs. The run ends when the program
// ends, or when atIdle calls StopRun. The machine stays as the run left it.
RunOutcome DriveMagazine(const velmira::platform::MachineConfig& config, void (*atStart)(),
                         void (*atIdle)());

// The steps one after another, one for each wait for a key; the run stops at
// the wait after the last step.
RunOutcome RunSteps(const velmira::platform::MachineConfig& config,
                    const std::vector<IdleStep>& steps, void (*atStart)() = nullptr);

velmira::platform::MachineConfig ConfigFor(
    const std::string& folder, uint32_t heapBytes = velmira::platform::kDefaultHeapBytes);

// ---- Video memory ----

// PagePixel and CaptureVideoMemory: tests/support/machine_support.h.
// Rows first to last of page 0, 320 bytes a row.
std::vector<uint8_t> CaptureRows(int first, int last);
// "Runtime error NNN at SSSS:OOOO." and a line end, exactly.
bool IsRuntimeErrorReport(const std::string& console, int errorNumber);
