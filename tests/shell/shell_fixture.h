// What the shell tests share: an issue folder with position-coded pictures
// and hand-made articles, a headless run of the magazine, and readers of what
// page 0 shows.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "frontends/headless/headless.h"
#include "platform/files.h"
#include "platform/start_parameters.h"
#include "shell/shell_types.h"

// Pixel colours of the two fixture pictures: different on every page, and
// changing with x and y, so an image taken from the wrong place shows.
uint8_t PictureColour(uint8_t page, int x, int y);

// A picture file: "PIC", then the four planes of PictureColour(page, ...).
std::vector<uint8_t> PictureFile(uint8_t page);

// An article line of up to 50 characters, or with an explicit length byte.
struct ArticleLine {
  std::string text;
  int lengthByte = -1;  // -1: the text's length
};
std::vector<uint8_t> ArticleFile(const std::vector<ArticleLine>& lines);
// Lines "LINE 0001", "LINE 0002", ... of count lines.
std::vector<uint8_t> NumberedArticle(int count);
std::string NumberedLine(int number);

// A fresh folder under the system's temporary folder, removed at the end.
class IssueFolder {
 public:
  IssueFolder();  // with both pictures
  ~IssueFolder();
  IssueFolder(const IssueFolder&) = delete;
  IssueFolder& operator=(const IssueFolder&) = delete;

  void Write(const std::string& name, const std::vector<uint8_t>& bytes) const;
  void Remove(const std::string& name) const;
  std::filesystem::path Path(const std::string& name) const { return path_ / name; }
  std::string Folder() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

// Runs the magazine headless under script in folder, started with start;
// fails the test on a malformed script or a failed step.
velmira::headless::HeadlessResult RunMagazine(const IssueFolder& folder, const std::string& script,
                                              const velmira::platform::StartParameters& start = {});

// Runs the magazine with one file fault armed at the first keyboard check
// (after the pictures are loaded), feeding the keys of script one step at
// each moment the program waits for a key.
velmira::headless::HeadlessResult RunMagazineWithFault(const IssueFolder& folder,
                                                       velmira::platform::FileOp op, uint32_t nth,
                                                       velmira::platform::DosError error,
                                                       const std::string& keySteps);

// ---- Reading page 0 ----
uint8_t ScreenPixel(int x, int y);
// Puts a "vram" file of a script back into the machine's planes, so that the
// readers below see that moment.
void LoadVideoMemory(const std::filesystem::path& file);
// The characters drawn in colour fg on bg from (x, y), one 6 x 6 cell each:
// '?' for a cell that is no glyph of the font in these colours.
std::string TextAt(int x, int y, int count, uint8_t fg, uint8_t bg);

// A 320 x 200 expectation of page 0.
struct ScreenImage {
  std::vector<uint8_t> pixels = std::vector<uint8_t>(320 * 200, 0);
  // Picture pages that failed to load and so hold colour 0.
  bool blackPage[3] = {false, false, false};
  uint8_t& At(int x, int y) { return pixels[y * 320 + x]; }
  uint8_t At(int x, int y) const { return pixels[y * 320 + x]; }
  void Fill(uint8_t colour);
  // What a copy of rect of a fixture picture page to at shows.
  void Copy(const velmira::shell::Rect& rect, uint8_t page, velmira::shell::Point at);
};

// Compares rows firstRow to lastRow of page 0 with expected; returns a
// description of the first differences, empty when they agree.
std::string CompareScreen(const ScreenImage& expected, int firstRow, int lastRow);

// The title bar as the intro leaves it, each row then moved by the wave as far
// as the wave table's present rotation says: rows 0 to 29 of page 0 must show
// exactly this whenever the wave's state has carried across all screens.
ScreenImage TitleBarInStepWithWave(bool titlePictureBlack = false);

// The main screen below the title bar with entry selected highlighted: as the
// intro leaves it (side picture three rows lower, and the rows under both
// slides still holding their bottom rows) or as every later redraw draws it.
enum class MainScreenKind { AfterIntro, Redrawn };
ScreenImage MainScreen(int selected, MainScreenKind kind, bool page1Black = false,
                       bool page2Black = false);
