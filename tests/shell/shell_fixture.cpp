/*
 * Creates a temporary issue folder filled with computed pictures, runs the magazine on it without
 * a display, and works out what page 0 should then hold. PictureColour joins the two sides:
 * PictureFile writes its values into the picture files, and ScreenImage::Copy evaluates the same
 * formula for the expected image. The readers look at the emulated VGA planes, so they describe
 * the state after a run or after LoadVideoMemory. A fault run shares its plan with its keyboard
 * hook through the global CurrentFaultRun, so two such runs cannot overlap.
 */
#include "tests/shell/shell_fixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/script.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/testing.h"
#include "platform/vga.h"
#include "screen/screen.h"
#include "shell/magazine.h"
#include "shell/wave.h"
#include "tests/support/hook_front_end.h"
#include "tests/support/machine_support.h"

using namespace velmira::platform;
using namespace velmira::screen;
using namespace velmira::shell;
using namespace velmira::host;
using namespace velmira::headless;
using namespace velmira::app;

// The cast keeps the sum modulo 256: page 1 at (50, 10) gives 250 + 170 + 1 = 421, stored as 165.
// The factors are odd, so no colour repeats within 256 pixels along a row or column.
uint8_t PictureColour(uint8_t page, int x, int y) {
  if (page == 1) return static_cast<uint8_t>(x * 5 + y * 17 + 1);
  return static_cast<uint8_t>(x * 11 + y * 3 + 128);
}

std::vector<uint8_t> PictureFile(uint8_t page) {
  std::vector<uint8_t> bytes = {'P', 'I', 'C'};
  // Unchained VGA memory keeps pixel x in plane x mod 4 at byte x / 4, so byte 10 of plane 2 is
  // pixel 42. With the three-byte tag the file is 64003 bytes long.
  for (int plane = 0; plane < 4; ++plane) {
    for (int y = 0; y < 200; ++y) {
      for (int c = 0; c < 80; ++c) bytes.push_back(PictureColour(page, 4 * c + plane, y));
    }
  }
  return bytes;
}

std::vector<uint8_t> ArticleFile(const std::vector<ArticleLine>& lines) {
  std::vector<uint8_t> bytes;
  for (const ArticleLine& line : lines) {
    // Each record is one length byte and 50 characters, zero-filled after the text. A lengthByte
    // of zero or more is stored even if it disagrees with the text, such as 200 over three
    // characters.
    uint8_t record[51] = {};
    const int length = line.lengthByte >= 0 ? line.lengthByte : static_cast<int>(line.text.size());
    record[0] = static_cast<uint8_t>(length);
    for (size_t i = 0; i < line.text.size() && i < 50; ++i) record[1 + i] = line.text[i];
    bytes.insert(bytes.end(), record, record + 51);
  }
  return bytes;
}

std::string NumberedLine(int number) {
  char text[16];
  std::snprintf(text, sizeof text, "LINE %04d", number);
  return text;
}

std::vector<uint8_t> NumberedArticle(int count) {
  std::vector<ArticleLine> lines;
  for (int i = 1; i <= count; ++i) lines.push_back({NumberedLine(i)});
  return ArticleFile(lines);
}

IssueFolder::IssueFolder() {
  static int serial = 0;
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  // The process id keeps parallel test processes apart, and the serial separates several folders
  // within one process.
  std::string name = "velmira-shell-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
  if (test != nullptr) name += std::string("-") + test->name();
  // Names of parameterized tests contain slashes, which would otherwise turn the name into nested
  // folders.
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  path_ = std::filesystem::temp_directory_path() / name;
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
  Write("file001.dat", PictureFile(1));
  Write("file002.dat", PictureFile(2));
}

IssueFolder::~IssueFolder() {
  // The error_code overload reports failure without throwing; an exception leaving a destructor
  // would end the whole test process.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void IssueFolder::Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
  std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // A failed assertion returns from Write only, so the caller carries on with the test marked as
  // failed.
  ASSERT_TRUE(out.good()) << "cannot write " << (path_ / name);
}

void IssueFolder::Remove(const std::string& name) const {
  std::filesystem::remove_all(path_ / name);
}

namespace {
MachineConfig ConfigFor(const IssueFolder& folder) {
  MachineConfig config;
  config.issueFolder = folder.Folder();
  return config;
}
}  // namespace

HeadlessResult RunMagazine(const IssueFolder& folder, const std::string& script,
                           const StartParameters& start) {
  Script parsed;
  ScriptError error;
  // ASSERT_TRUE needs a void function, so a malformed script fails the test here but the run still
  // goes ahead.
  EXPECT_TRUE(ParseScript(script, parsed, error)) << error.message;
  MachineConfig config = ConfigFor(folder);
  config.start = start;
  HeadlessResult result = RunHeadless(RunMagazineProgram, config, parsed);
  EXPECT_EQ(result.error.message, "");
  return result;
}

namespace {
// A run with a fault armed once the program first checks the keyboard, and
// one keystroke group fed each time it has waited on two empty checks.
struct FaultRun {
  FileOp op = FileOp::Open;
  uint32_t nth = 0;
  DosError error = kDosOk;
  std::vector<std::vector<KeyChange>> keyGroups;
  size_t nextGroup = 0;
  bool armed = false;
  uint64_t checks = 0;
};
FaultRun CurrentFaultRun;

// Long enough for any path of these tests, short enough to end a run whose
// fault never fires.
constexpr uint64_t kMostKeyboardChecks = 2'000'000;

void FaultRunKeyboardCheck(bool keyWaiting) {
  FaultRun& run = CurrentFaultRun;
  // Arming at the first check leaves the file operations before it untouched by the fault.
  if (!run.armed) {
    InjectFileFault(run.op, run.nth, run.error);
    run.armed = true;
  }
  // One group goes in per qualifying check, and none while a key is still waiting, so later groups
  // stay back until the program has run out of input.
  if (!keyWaiting && EmptyKeyChecksInARow() >= 2 && run.nextGroup < run.keyGroups.size()) {
    for (const KeyChange& change : run.keyGroups[run.nextGroup])
      ReportKey(change.key, change.down, EmulatedNow());
    ++run.nextGroup;
  }
  if (++run.checks > kMostKeyboardChecks) StopRun();
}
}  // namespace

HeadlessResult RunMagazineWithFault(const IssueFolder& folder, FileOp op, uint32_t nth,
                                    DosError error, const std::string& keySteps) {
  Script parsed;
  ScriptError parseError;
  EXPECT_TRUE(ParseScript(keySteps, parsed, parseError)) << parseError.message;
  // Replacing the whole record clears the armed flag, group index and check count of an earlier
  // run.
  CurrentFaultRun = FaultRun{};
  CurrentFaultRun.op = op;
  CurrentFaultRun.nth = nth;
  CurrentFaultRun.error = error;
  // Only the keys of a step are used. A step without keys still takes up one waiting moment.
  for (const ScriptStep& step : parsed.steps) CurrentFaultRun.keyGroups.push_back(step.keys);

  ResetMachine(ConfigFor(folder));
  HookFrontEnd frontEnd;
  frontEnd.keyboardCheck = FaultRunKeyboardCheck;
  AttachFrontEnd(frontEnd);
  HeadlessResult result;
  // The program is expected to leave by throwing ProgramEnded. A quiet end leaves programEnded
  // false, though its exit code is still recorded.
  try {
    RunMagazineProgram();
    ADD_FAILURE() << "the program returned";
  } catch (const ProgramEnded& ended) {
    result.programEnded = !ended.quiet;
    result.exitStatus = ended.exitCode;
  }
  // frontEnd is a local object, so it is detached before it goes out of scope.
  DetachFrontEnd();
  EXPECT_TRUE(CurrentFaultRun.armed);
  return result;
}

uint8_t ScreenPixel(int x, int y) {
  return PagePixel(0, x, y);
}

void LoadVideoMemory(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // The planes follow each other as in CaptureVideoMemory. A file that is too short fails the
  // assertion after some planes have already been overwritten.
  for (int plane = 0; plane < 4; ++plane) {
    in.read(reinterpret_cast<char*>(WritableVgaPlane(plane)), kPlaneSize);
  }
  ASSERT_TRUE(in.good()) << "cannot read " << file;
}

std::string TextAt(int x, int y, int count, uint8_t fg, uint8_t bg) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    char shown = '?';
    // Printable characters first, so a blank cell reads as a space and "9"
    // wins over the "g" that looks the same.
    for (int code = 32; code < 32 + 256; ++code) {
      // Codes 256 to 287 wrap to 0 to 31 and are tried last. A real question mark glyph gives the
      // same result as an unrecognised cell.
      if (CellShows(x + 6 * i, y, code % 256, fg, bg)) {
        shown = static_cast<char>(code % 256);
        break;
      }
    }
    text += shown;
  }
  return text;
}

void ScreenImage::Fill(uint8_t colour) {
  pixels.assign(pixels.size(), colour);
}

void ScreenImage::Copy(const Rect& rect, uint8_t page, Point at) {
  for (int y = rect.y1; y <= rect.y2; ++y) {
    for (int x = rect.x1; x <= rect.x2; ++x) {
      const int toX = at.x + x - rect.x1;
      const int toY = at.y + y - rect.y1;
      // Both corners of rect are inclusive, and target pixels off the screen are dropped.
      // blackPage is consulted during the copy, so it has to be set beforehand.
      if (toX >= 0 && toX < 320 && toY >= 0 && toY < 200) {
        At(toX, toY) = blackPage[page] ? 0 : PictureColour(page, x, y);
      }
    }
  }
}

std::string CompareScreen(const ScreenImage& expected, int firstRow, int lastRow) {
  std::ostringstream differences;
  int count = 0;
  for (int y = firstRow; y <= lastRow; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (ScreenPixel(x, y) == expected.At(x, y)) continue;
      // The count goes on past the five described pixels: seven differences give five entries and
      // then "7 pixels differ".
      if (++count <= 5) {
        differences << "(" << x << ", " << y << ") shows " << int(ScreenPixel(x, y))
                    << ", expected " << int(expected.At(x, y)) << "; ";
      }
    }
  }
  if (count > 5) differences << count << " pixels differ";
  return differences.str();
}

ScreenImage TitleBarInStepWithWave(bool titlePictureBlack) {
  // The table as built; after T steps element y of WaveTable holds the built
  // value of element y - T (mod 81), and row y stands W[y] - WaveTable[y]
  // pixels right of where the intro left it.
  static const int kBuilt[30] = {0, 2, 4, 5, 7, 8, 10, 11, 11, 12, 12, 12, 12,  11,  10,
                                 9, 8, 6, 4, 3, 1, -1, -3, -5, -6, -8, -9, -10, -11, -12};
  ScreenImage title;
  title.Fill(177);
  for (int y = 0; y < 30; ++y) {
    // After one step WaveTable[0] is -3, so row 0 shifts by 0 - (-3) = 3. Entries stay within -12
    // to 12, so the title stays within columns 26 to 278. The table is read at the call, so it
    // must match the moment being compared.
    const int shift = kBuilt[y] - WaveTable[y];
    for (int x = 0; x <= 204; ++x) {
      title.At(50 + shift + x, y) = titlePictureBlack ? 0 : PictureColour(1, x, y);
    }
  }
  return title;
}

ScreenImage MainScreen(int selected, MainScreenKind kind, bool page1Black, bool page2Black) {
  // Element 0 only fills the index, so that entries count from 1. selected is not range-checked
  // and must not exceed 5.
  const Rect highlights[6] = {{0, 0, 0, 0},       {215, 17, 287, 32}, {145, 37, 201, 48},
                              {205, 58, 308, 73}, {205, 77, 274, 89}, {225, 148, 288, 163}};
  const Point positions[6] = {{0, 0}, {40, 81}, {40, 104}, {40, 127}, {40, 149}, {80, 180}};
  ScreenImage screen;
  screen.blackPage[1] = page1Black;
  screen.blackPage[2] = page2Black;
  screen.Fill(177);
  if (kind == MainScreenKind::AfterIntro) {
    // Each slide step drew the block one row higher over the last, so every
    // row below where it stopped holds its bottom row.
    for (int y = 30; y < 200; ++y) screen.Copy({0, 29, 204, 29}, 1, {50, int16_t(y)});
    // The picture has 153 rows, so from row 33 it ends at row 185, and the repeated bottom row
    // starts at 186.
    screen.Copy({0, 30, 149, 182}, 1, {169, 33});
    for (int y = 186; y < 200; ++y) screen.Copy({0, 182, 149, 182}, 1, {169, int16_t(y)});
  } else {
    screen.Copy({0, 30, 149, 182}, 1, {169, 30});
  }
  // Later copies win: this one covers columns 0 to 150 of rows 35 to 185, including part of the
  // title's repeated bottom row.
  screen.Copy({150, 30, 300, 180}, 1, {0, 35});     // entries 1 to 4, plain
  // Rows 180 to 185 overlap the entries picture, so this has to follow it.
  screen.Copy({225, 178, 288, 193}, 2, {80, 180});  // entry 5, plain
  // Comes last because it replaces the plain image of the same entry.
  screen.Copy(highlights[selected], 2, positions[selected]);
  return screen;
}
