// The shell's constant tables: where each image lies in the picture pages 1
// and 2, where it goes on page 0, and what Enter does on each menu entry.
// Entries count from 1; element 0 of an entry table is the caption of a
// section menu, or unused.
#pragma once

#include <cstdint>

#include "shell/shell_types.h"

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

// ---- Main menu ----
constexpr uint8_t kMainEntryCount = 5;

enum class MainEntryKind : uint8_t { None, FirstSectionMenu, SecondSectionMenu, Article, Exit };
struct MainEntryAction {
  MainEntryKind kind;
  ArticleRef article;
};

extern const PageRect MainPlainImages[kMainEntryCount + 1];
extern const Rect MainHighlightImages[kMainEntryCount + 1];  // page 2
extern const Point MainPositions[kMainEntryCount + 1];
extern const MainEntryAction MainActions[kMainEntryCount + 1];

// ---- Section menus ----
enum class SectionEntryKind : uint8_t {
  None,               // the caption
  Article,            // show the article, then redraw the menu
  GameReviewMenu,     // run the game-review menu, then redraw the menu
  LeaveToMainScreen,  // RestoreMainScreen(mainEntry), then leave
  Leave,              // leave, drawing nothing
};
struct SectionEntryAction {
  SectionEntryKind kind;
  ArticleRef article;
  uint8_t mainEntry;
};

// One menu: N entries and its tables, all images on page 2. Images and
// Positions hold the caption at 0 and the entries at 1 to N.
struct SectionMenuTables {
  uint8_t entryCount;
  const Rect* images;
  const Rect* highlightImages;
  const Point* positions;
  const SectionEntryAction* actions;
};

extern const Rect FirstSectionImages[5];
extern const Rect FirstSectionHighlightImages[5];
extern const Point FirstSectionPositions[5];
extern const SectionEntryAction FirstSectionActions[5];
extern const SectionMenuTables FirstSectionMenuTables;

extern const Rect SecondSectionImages[4];
extern const Rect SecondSectionHighlightImages[4];
extern const Point SecondSectionPositions[4];
extern const SectionEntryAction SecondSectionActions[4];
extern const SectionMenuTables SecondSectionMenuTables;

extern const Rect ReviewImages[5];
extern const Rect ReviewHighlightImages[5];
extern const Point ReviewPositions[5];
extern const SectionEntryAction ReviewActions[5];
extern const SectionMenuTables ReviewMenuTables;
