#include "shell/menu_tables.h"

const Rect TitleBar = {0, 0, 319, 29};
const Rect TitlePicture = {0, 0, 204, 29};
const Rect SidePicture = {0, 30, 149, 182};
const Rect EntriesPicture = {150, 30, 300, 180};
const Point SidePicturePosition = {169, 30};
const Point EntriesPicturePosition = {0, 35};

namespace {
constexpr Rect kNoImage = {0, 0, 0, 0};
constexpr Point kNoPosition = {0, 0};
constexpr MainEntryAction kNoMainAction = {MainEntryKind::None, {nullptr, nullptr}};
constexpr SectionEntryAction kCaption = {SectionEntryKind::None, {nullptr, nullptr}, 0};

constexpr MainEntryAction MainAction(MainEntryKind kind) {
  return {kind, {nullptr, nullptr}};
}
constexpr MainEntryAction MainArticle(const char* fileName, const char* title) {
  return {MainEntryKind::Article, {fileName, title}};
}

constexpr SectionEntryAction Article(const char* fileName, const char* title) {
  return {SectionEntryKind::Article, {fileName, title}, 0};
}
constexpr SectionEntryAction OpenGameReviewMenu() {
  return {SectionEntryKind::GameReviewMenu, {nullptr, nullptr}, 0};
}
constexpr SectionEntryAction LeaveToMainScreen(uint8_t mainEntry) {
  return {SectionEntryKind::LeaveToMainScreen, {nullptr, nullptr}, mainEntry};
}
constexpr SectionEntryAction Leave() {
  return {SectionEntryKind::Leave, {nullptr, nullptr}, 0};
}
}  // namespace

// ---- Main menu ----
// The plain images of entries 1 to 4 are also part of the entries picture,
// which put at (0, 35) shows them at their positions.
const PageRect MainPlainImages[kMainEntryCount + 1] = {
    {kNoImage, 0},              // unused: entries count from 1
    {{190, 76, 262, 91}, 1},    // 1
    {{190, 99, 246, 110}, 1},   // 2
    {{190, 122, 293, 137}, 1},  // 3
    {{190, 144, 259, 156}, 1},  // 4
    {{225, 178, 288, 193}, 2},  // 5
};
const Rect MainHighlightImages[kMainEntryCount + 1] = {
    kNoImage,              // unused
    {215, 17, 287, 32},    // 1
    {145, 37, 201, 48},    // 2
    {205, 58, 308, 73},    // 3
    {205, 77, 274, 89},    // 4
    {225, 148, 288, 163},  // 5
};
const Point MainPositions[kMainEntryCount + 1] = {
    kNoPosition,  // unused
    {40, 81},     // 1
    {40, 104},    // 2
    {40, 127},    // 3
    {40, 149},    // 4
    {80, 180},    // 5
};
const MainEntryAction MainActions[kMainEntryCount + 1] = {
    kNoMainAction,                                 // unused
    MainAction(MainEntryKind::FirstSectionMenu),   // 1
    MainAction(MainEntryKind::SecondSectionMenu),  // 2
    MainArticle("odr.vel", "OD REDAKCJI"),         // 3
    MainArticle("now.vel", "NOWOsCI"),             // 4
    MainAction(MainEntryKind::Exit),               // 5
};

// ---- FirstSectionMenu ----
const Rect FirstSectionImages[5] = {
    {0, 0, 111, 11},       // caption
    {0, 58, 194, 73},      // 1
    {0, 17, 131, 32},      // 2
    {0, 37, 131, 52},      // 3
    {225, 178, 288, 193},  // 4
};
const Rect FirstSectionHighlightImages[5] = {
    kNoImage,              // the caption has no highlighted form
    {0, 177, 194, 192},    // 1
    {0, 136, 131, 151},    // 2
    {0, 156, 131, 171},    // 3
    {225, 148, 288, 163},  // 4
};
const Point FirstSectionPositions[5] = {
    {0, 35},    // caption
    {20, 70},   // 1
    {20, 100},  // 2
    {20, 130},  // 3
    {80, 180},  // 4
};
const SectionEntryAction FirstSectionActions[5] = {
    kCaption,                                       // the caption is not an entry
    Article("mnt.vel", "MIEJSCE NA TWoJ ARTYKUl"),  // 1
    OpenGameReviewMenu(),                           // 2
    Article("lis.vel", "LISTA PRZEBOJoW"),          // 3
    LeaveToMainScreen(1),                           // 4
};
const SectionMenuTables FirstSectionMenuTables = {
    4, FirstSectionImages, FirstSectionHighlightImages, FirstSectionPositions, FirstSectionActions};

// ---- SecondSectionMenu ----
const Rect SecondSectionImages[4] = {
    {0, 78, 66, 89},       // caption
    {0, 96, 154, 107},     // 1
    {0, 115, 69, 130},     // 2
    {225, 178, 288, 193},  // 3
};
const Rect SecondSectionHighlightImages[4] = {
    kNoImage,              // the caption has no highlighted form
    {157, 0, 311, 11},     // 1
    {140, 18, 209, 33},    // 2
    {225, 148, 288, 163},  // 3
};
const Point SecondSectionPositions[4] = {
    {0, 35},    // caption
    {50, 70},   // 1
    {50, 110},  // 2
    {80, 180},  // 3
};
const SectionEntryAction SecondSectionActions[4] = {
    kCaption,                                 // the caption is not an entry
    Article("zab.vel", "ZABAWNE ZDARZENIE"),  // 1
    Article("dow.vel", "DOWCIPY"),            // 2
    LeaveToMainScreen(2),                     // 3
};
const SectionMenuTables SecondSectionMenuTables = {3, SecondSectionImages,
                                                   SecondSectionHighlightImages,
                                                   SecondSectionPositions, SecondSectionActions};

// ---- GameReviewMenu ----
const Rect ReviewImages[5] = {
    {85, 17, 131, 32},     // caption
    {80, 112, 133, 129},   // 1
    {70, 75, 115, 92},     // 2
    {145, 140, 206, 157},  // 3
    {225, 178, 288, 193},  // 4
};
const Rect ReviewHighlightImages[5] = {
    kNoImage,              // the caption has no highlighted form
    {140, 112, 193, 129},  // 1
    {260, 36, 305, 53},    // 2
    {200, 112, 261, 129},  // 3
    {225, 148, 288, 163},  // 4
};
const Point ReviewPositions[5] = {
    {0, 35},    // caption
    {20, 70},   // 1
    {20, 110},  // 2
    {20, 150},  // 3
    {80, 180},  // 4
};
const SectionEntryAction ReviewActions[5] = {
    kCaption,                     // the caption is not an entry
    Article("mk2.vel", "MK II"),  // 1
    Article("fif.vel", "FIFA"),   // 2
    Article("tim.vel", "TIM 2"),  // 3
    Leave(),                      // 4
};
const SectionMenuTables ReviewMenuTables = {4, ReviewImages, ReviewHighlightImages, ReviewPositions,
                                            ReviewActions};
