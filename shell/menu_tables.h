// The shell's constant tables: where each image lies in the picture pages 1
// and 2, where it goes on page 0, and what Enter does on each menu entry.
// Each menu is a list of entry records; entries count from 1 on the screen,
// so entry n is element n - 1.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "screen/short_string.h"
#include "shell/shell_types.h"

namespace velmira::shell {

constexpr uint8_t kBackgroundColour = 177;

// Rows 0 to 29 of page 0, the part that waves.
extern const Rect TitleBar;
// Page 1.
extern const Rect TitlePicture;
extern const Rect SidePicture;
extern const Rect EntriesPicture;
// Where the side picture stands in every redraw, and the entries picture.
extern const Point SidePicturePosition;
extern const Point EntriesPicturePosition;

// The intro's slides: both start below the screen and rise one row a step.
constexpr int16_t kSlideStartY = 200;
constexpr int16_t kTitleSlideX = 50;
constexpr int16_t kTitleSlideEndY = 0;
constexpr int16_t kSideSlideX = 169;
constexpr int16_t kSideSlideEndY = 33;  // three rows lower than every redraw

struct ArticleRef {
  const char* fileName;
  const char* title;
};

// The title the viewer's header shows for article: the one the issue gives
// at the start (start parameters), else the magazine's own.
screen::ShortString ArticleTitle(const ArticleRef& article);
// The same title as the text it is made of, alive as long as the run.
std::string_view ArticleTitleText(const ArticleRef& article);

// ---- Main menu ----
enum class MainEntryKind : uint8_t { FirstSectionMenu, SecondSectionMenu, Article, Exit };

struct MainEntry {
  PageRect plainImage;  // entries 1 to 4 also lie inside the entries picture
  Rect highlightImage;  // page 2
  Point position;
  MainEntryKind kind;
  ArticleRef article;  // for MainEntryKind::Article
};

extern const std::span<const MainEntry> MainEntries;

// Entry 1 to MainEntries.size().
inline const MainEntry& MainEntryNumbered(int entry) {
  return MainEntries[static_cast<size_t>(entry - 1)];
}

// ---- Section menus ----
enum class SectionEntryKind : uint8_t {
  Article,            // show the article, then redraw the menu
  GameReviewMenu,     // run the game-review menu, then redraw the menu
  LeaveToMainScreen,  // RestoreMainScreen(mainEntry), then leave
  Leave,              // leave, drawing nothing
};

// All images of a section menu lie on page 2.
struct SectionEntry {
  Rect image;
  Rect highlightImage;
  Point position;
  SectionEntryKind kind;
  ArticleRef article;  // for SectionEntryKind::Article
  uint8_t mainEntry;   // for SectionEntryKind::LeaveToMainScreen
};

// One menu: a caption with no highlighted form, and its entries.
struct SectionMenuTables {
  Rect captionImage;
  Point captionPosition;
  std::span<const SectionEntry> entries;

  // Entry 1 to entries.size().
  const SectionEntry& Numbered(int entry) const { return entries[static_cast<size_t>(entry - 1)]; }
};

extern const SectionMenuTables FirstSectionMenuTables;
extern const SectionMenuTables SecondSectionMenuTables;
extern const SectionMenuTables ReviewMenuTables;

}  // namespace velmira::shell
