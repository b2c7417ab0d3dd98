/*
 * Defines the data the menus are drawn and run from: image rectangles, positions on page 0 and the
 * action of each entry. Private arrays hold the records, and the exported spans and menu tables
 * give other code a view of them, so an entry's place in its array fixes its number on the screen.
 * Article titles are looked up at run time, where a start parameter for the same file name
 * replaces the built-in one.
 */
#include "shell/menu_tables.h"

#include <cstring>

#include "platform/start_parameters.h"

namespace velmira::shell {

using namespace velmira::platform;
using namespace velmira::screen;

const Rect TitleBar = {0, 0, 319, 29};
const Rect TitlePicture = {0, 0, 204, 29};
const Rect SidePicture = {0, 30, 149, 182};
const Rect EntriesPicture = {150, 30, 300, 180};
const Point SidePicturePosition = {169, 30};
// Follows from the layout of page 1: entry 3 lies at (190, 122), which is (40, 92) inside the
// picture, and adding (0, 35) gives its position (40, 127).
const Point EntriesPicturePosition = {0, 35};

namespace {
constexpr ArticleRef kNoArticle = {nullptr, nullptr};

// The last entry of every menu, the same image on each.
constexpr Rect kLeaveImage = {225, 178, 288, 193};
// Same size as the plain image, 64 by 16 pixels, so that either form covers the other completely
// when the highlight moves.
constexpr Rect kLeaveHighlightImage = {225, 148, 288, 163};
constexpr Point kLeavePosition = {80, 180};
// Every section menu's caption stands at the top left, below the title bar.
constexpr Point kCaptionPosition = {0, 35};

constexpr SectionEntry SectionArticle(Rect image, Rect highlightImage, Point position,
                                      const char* fileName, const char* title) {
  return {image, highlightImage, position, SectionEntryKind::Article, {fileName, title}, 0};
}

// ---- Main menu ----
// The plain images of entries 1 to 4 are also part of the entries picture,
// which put at (0, 35) shows them at their positions.
constexpr MainEntry kMainEntries[] = {
    {{{190, 76, 262, 91}, 1},
     {215, 17, 287, 32},
     {40, 81},
     MainEntryKind::FirstSectionMenu,
     kNoArticle},
    {{{190, 99, 246, 110}, 1},
     {145, 37, 201, 48},
     {40, 104},
     MainEntryKind::SecondSectionMenu,
     kNoArticle},
    {{{190, 122, 293, 137}, 1},
     {205, 58, 308, 73},
     {40, 127},
     MainEntryKind::Article,
     {"odr.vel", "OD REDAKCJI"}},
    {{{190, 144, 259, 156}, 1},
     {205, 77, 274, 89},
     {40, 149},
     MainEntryKind::Article,
     {"now.vel", "NOWOsCI"}},
    {{kLeaveImage, 2}, kLeaveHighlightImage, kLeavePosition, MainEntryKind::Exit, kNoArticle},
};

// ---- FirstSectionMenu ----
constexpr SectionEntry kFirstSectionEntries[] = {
    SectionArticle({0, 58, 194, 73}, {0, 177, 194, 192}, {20, 70}, "mnt.vel",
                   "MIEJSCE NA TWoJ ARTYKUl"),
    {{0, 17, 131, 32},
     {0, 136, 131, 151},
     {20, 100},
     SectionEntryKind::GameReviewMenu,
     kNoArticle,
     0},
    SectionArticle({0, 37, 131, 52}, {0, 156, 131, 171}, {20, 130}, "lis.vel", "LISTA PRZEBOJoW"),
    {kLeaveImage, kLeaveHighlightImage, kLeavePosition, SectionEntryKind::LeaveToMainScreen,
     kNoArticle, 1},
};

// ---- SecondSectionMenu ----
constexpr SectionEntry kSecondSectionEntries[] = {
    SectionArticle({0, 96, 154, 107}, {157, 0, 311, 11}, {50, 70}, "zab.vel", "ZABAWNE ZDARZENIE"),
    SectionArticle({0, 115, 69, 130}, {140, 18, 209, 33}, {50, 110}, "dow.vel", "DOWCIPY"),
    {kLeaveImage, kLeaveHighlightImage, kLeavePosition, SectionEntryKind::LeaveToMainScreen,
     kNoArticle, 2},
};

// ---- GameReviewMenu ----
constexpr SectionEntry kReviewEntries[] = {
    SectionArticle({80, 112, 133, 129}, {140, 112, 193, 129}, {20, 70}, "mk2.vel", "MK II"),
    SectionArticle({70, 75, 115, 92}, {260, 36, 305, 53}, {20, 110}, "fif.vel", "FIFA"),
    SectionArticle({145, 140, 206, 157}, {200, 112, 261, 129}, {20, 150}, "tim.vel", "TIM 2"),
    {kLeaveImage, kLeaveHighlightImage, kLeavePosition, SectionEntryKind::Leave, kNoArticle, 0},
};
}  // namespace

// The exit entry must stay last, since the intro and the redraw draw back() on its own after the
// entries picture.
constinit const std::span<const MainEntry> MainEntries = kMainEntries;

// The number in the leave entry must be that of the main entry opening this menu, here 1, because
// RestoreMainScreen highlights it without changing MainSelection.
constinit const SectionMenuTables FirstSectionMenuTables = {
    {0, 0, 111, 11}, kCaptionPosition, kFirstSectionEntries};
constinit const SectionMenuTables SecondSectionMenuTables = {
    {0, 78, 66, 89}, kCaptionPosition, kSecondSectionEntries};
// Ends in Leave rather than LeaveToMainScreen, as the menu that opened it redraws itself
// afterwards.
constinit const SectionMenuTables ReviewMenuTables = {
    {85, 17, 131, 32}, kCaptionPosition, kReviewEntries};

// The first parameter whose file name matches exactly wins. kNoArticle must not be passed, since
// its null pointers are no valid strings for the comparison or the returned view.
std::string_view ArticleTitleText(const ArticleRef& article) {
  for (const ArticleTitleParameter& given : ProgramStartParameters().titles) {
    if (std::strcmp(given.fileName.c_str(), article.fileName) == 0) return given.title;
  }
  return article.title;
}

ShortString ArticleTitle(const ArticleRef& article) {
  return MakeShortString(ArticleTitleText(article));
}

}  // namespace velmira::shell
