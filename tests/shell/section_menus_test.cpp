// The three section menus: reached, moved in, left and reached again, and
// drawn again after an article or the game-review menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/heap.h"
#include "platform/testing.h"
#include "shell/main_menu.h"
#include "tests/shell/shell_fixture.h"

using namespace velmira::platform;
using namespace velmira::screen;
using namespace velmira::shell;
using namespace velmira::host;
using namespace velmira::headless;

namespace {

// A menu's images (caption at 0), highlighted images and positions.
struct MenuLayout {
  // Leaves out the caption, so each vector below holds one element more than this count.
  int entryCount;
  std::vector<Rect> images;
  std::vector<Rect> highlights;  // by entry, 0 unused
  // Top left corner on the screen, shared by an entry's plain and highlighted image.
  std::vector<Point> positions;
};

// Rectangles include both corners. Entry 1 is 195 by 16 in both forms: columns 0 to 194, and rows
// 58 to 73 plain or 177 to 192 highlighted. Equal sizes let one form cover the other completely.
const MenuLayout kFirstSection = {
    4,
    {{0, 0, 111, 11}, {0, 58, 194, 73}, {0, 17, 131, 32}, {0, 37, 131, 52}, {225, 178, 288, 193}},
    {{}, {0, 177, 194, 192}, {0, 136, 131, 151}, {0, 156, 131, 171}, {225, 148, 288, 163}},
    {{0, 35}, {20, 70}, {20, 100}, {20, 130}, {80, 180}}};
// The last entry leads back, and its two images and its position are the same in all three menus.
const MenuLayout kSecondSection = {
    3,
    {{0, 78, 66, 89}, {0, 96, 154, 107}, {0, 115, 69, 130}, {225, 178, 288, 193}},
    {{}, {157, 0, 311, 11}, {140, 18, 209, 33}, {225, 148, 288, 163}},
    {{0, 35}, {50, 70}, {50, 110}, {80, 180}}};
// The caption is the right end, from column 85, of the image that the first section menu uses for
// its entry 2, the one leading here.
const MenuLayout kGameReview = {
    4,
    {{85, 17, 131, 32},
     {80, 112, 133, 129},
     {70, 75, 115, 92},
     {145, 140, 206, 157},
     {225, 178, 288, 193}},
    {{}, {140, 112, 193, 129}, {260, 36, 305, 53}, {200, 112, 261, 129}, {225, 148, 288, 163}},
    {{0, 35}, {20, 70}, {20, 110}, {20, 150}, {80, 180}}};

// A full redraw: background, side picture, caption and plain entries, then
// the highlighted entry. Moves in between leave the same picture, since each
// highlighted image has its plain image's size.
ScreenImage MenuScreen(const MenuLayout& menu, int selected) {
  ScreenImage screen;
  screen.Fill(177);
  // The side picture fills columns 169 to 318 and rows 30 to 182. It must go down before the
  // entries, since wide ones reach into it: entry 1 of the first section covers columns 20 to 214.
  screen.Copy({0, 30, 149, 182}, 1, {169, 30});
  // Starts at 0 to include the caption and runs through the entry count itself, because entries
  // are numbered from 1.
  for (int item = 0; item <= menu.entryCount; ++item) {
    screen.Copy(menu.images[item], 2, menu.positions[item]);
  }
  // Copied last, over the plain image of the same entry.
  screen.Copy(menu.highlights[selected], 2, menu.positions[selected]);
  return screen;
}

enum class Shown { Main, First, Second, Review };

struct MenuCase {
  const char* name;
  std::vector<const char*> keys;  // one key group, then idle, each
  Shown shown;
  // Counts from 1 within the menu that is shown, not within the main menu.
  int selected;
};
void PrintTo(const MenuCase& c, std::ostream* out) {
  *out << c.name;
}

class SectionMenuPaths : public testing::TestWithParam<MenuCase> {};

// Plays the keys, rebuilds the screen they should end on from the layouts above, and compares the
// two below the title bar. The bar is checked apart because the wave keeps moving it.
TEST_P(SectionMenuPaths, ShowTheExpectedScreenWithTheTitleBarInStep) {
  IssueFolder folder;
  for (const char* name :
       {"mnt.vel", "lis.vel", "zab.vel", "dow.vel", "mk2.vel", "fif.vel", "tim.vel"}) {
    // A missing article would end the program, so every file the section menus can open is
    // written. With 25 lines each has two pages, which gives Right a page to turn to.
    folder.Write(name, NumberedArticle(25));
  }
  std::string script = "idle\n";
  // The keys "enter", "up" become "idle, key enter, idle, key up, idle", one command a line, so
  // each key is handled before the next arrives.
  for (const char* keys : GetParam().keys) script += std::string("key ") + keys + "\nidle\n";
  const HeadlessResult result = RunMagazine(folder, script);
  EXPECT_FALSE(result.programEnded);

  ScreenImage expected;
  switch (GetParam().shown) {
    case Shown::Main:
      // Every case ending here has come back from a section menu, so the main screen has been
      // drawn again since the intro.
      expected = MainScreen(GetParam().selected, MainScreenKind::Redrawn);
      break;
    case Shown::First:
      expected = MenuScreen(kFirstSection, GetParam().selected);
      break;
    case Shown::Second:
      expected = MenuScreen(kSecondSection, GetParam().selected);
      break;
    case Shown::Review:
      expected = MenuScreen(kGameReview, GetParam().selected);
      break;
  }
  EXPECT_EQ(CompareScreen(expected, 30, 199), "");
  EXPECT_EQ(CompareScreen(TitleBarInStepWithWave(), 0, 29), "");
  if (GetParam().shown == Shown::Main) {
    EXPECT_EQ(MainSelection, GetParam().selected);
  }
  // No menu holds a block while it waits for a key.
  EXPECT_EQ(HeapBlocksInUse(), 0u);
}

// Going back highlights the entry that led into the menu, while opening a menu starts at entry 1.
// In the deepest case, Enter, Down, Enter, Enter opens an article from review entry 1 and Esc
// returns there; three Downs and Enter lead back to first-section entry 2, then two Downs and
// Enter to main entry 1.
INSTANTIATE_TEST_SUITE_P(
    Paths, SectionMenuPaths,
    testing::Values(
        MenuCase{"FirstOpensWithEntryOne", {"enter"}, Shown::First, 1},
        MenuCase{"FirstUpOnOneAndDownOnFourDoNothing",
                 {"enter", "up", "down", "down", "down", "down"},
                 Shown::First,
                 4},
        MenuCase{"FirstCapitalsAndCtrlM", {"ctrl+m", "P", "P", "H", "esc", "x"}, Shown::First, 2},
        MenuCase{"FirstReturnGivesMainEntryOne",
                 {"enter", "down", "down", "down", "enter"},
                 Shown::Main,
                 1},
        MenuCase{"FirstReopensWithEntryOne",
                 {"enter", "down", "down", "down", "enter", "enter"},
                 Shown::First,
                 1},
        MenuCase{"FirstArticleComesBackHighlighted",
                 {"enter", "down", "down", "enter", "esc"},
                 Shown::First,
                 3},
        MenuCase{"SecondOpensWithEntryOne", {"down", "enter"}, Shown::Second, 1},
        MenuCase{"SecondDownOnThreeDoesNothing",
                 {"down", "enter", "down", "down", "down"},
                 Shown::Second,
                 3},
        MenuCase{"SecondReturnGivesMainEntryTwo",
                 {"down", "enter", "down", "down", "enter"},
                 Shown::Main,
                 2},
        MenuCase{"SecondReopensWithEntryOne",
                 {"down", "enter", "down", "down", "enter", "enter"},
                 Shown::Second,
                 1},
        MenuCase{"SecondArticlesComeBackHighlighted",
                 {"down", "enter", "enter", "esc", "down", "enter", "right", "esc"},
                 Shown::Second,
                 2},
        MenuCase{"ReviewOpensWithEntryOne", {"enter", "down", "enter"}, Shown::Review, 1},
        MenuCase{"ReviewReturnGivesFirstEntryTwo",
                 {"enter", "down", "enter", "down", "down", "down", "enter"},
                 Shown::First,
                 2},
        MenuCase{
            "ReviewReopensWithEntryOne",
            {"enter", "down", "enter", "down", "down", "enter", "esc", "down", "enter", "enter"},
            Shown::Review,
            1},
        MenuCase{"ReviewArticleComesBackHighlighted",
                 {"enter", "down", "enter", "down", "enter", "esc"},
                 Shown::Review,
                 2},
        MenuCase{"DeepestNestingUnwindsToMain",
                 {"enter", "down", "enter", "enter", "esc", "down", "down", "down", "enter", "down",
                  "down", "enter"},
                 Shown::Main,
                 1}),
    [](const testing::TestParamInfo<MenuCase>& info) { return info.param.name; });

struct ArticleOfEntry {
  // Continues the script after its opening idle, so it must carry its own idle lines and final
  // newline.
  const char* keys;
  const char* fileName;
  const char* title;
};
// The suite below has no name generator and its cases are merely numbered, so the printed file
// name is what identifies a failing one.
void PrintTo(const ArticleOfEntry& c, std::ostream* out) {
  *out << c.fileName;
}

class SectionArticles : public testing::TestWithParam<ArticleOfEntry> {};

TEST_P(SectionArticles, EachEntryOpensItsFileWithItsTitle) {
  IssueFolder folder;
  for (const char* name :
       {"mnt.vel", "lis.vel", "zab.vel", "dow.vel", "mk2.vel", "fif.vel", "tim.vel"}) {
    // The file's name as its first line says which file was opened.
    folder.Write(name, ArticleFile({{std::string(name)}}));
  }
  const HeadlessResult result = RunMagazine(folder, std::string("idle\n") + GetParam().keys);
  EXPECT_FALSE(result.programEnded);
  const std::string title = GetParam().title;
  // Titles end at a fixed place and grow leftwards by 7 pixels a character: "FIFA" starts at 322 -
  // 28 = 294, and the 23 characters of the longest title here start at 161.
  const int titleX = 322 - 7 * static_cast<int>(title.size());
  EXPECT_EQ(TextAt(titleX, 3, static_cast<int>(title.size()), 10, 0), title);
  // All seven file names are 7 characters long, so one fixed length serves every case.
  EXPECT_EQ(TextAt(10, 19, 7, 15, 0), GetParam().fileName);
  // The menu holds its title bar while the viewer holds the marquee.
  EXPECT_EQ(HeapBlocksInUse(), 2u);
}

// The issue's own titles: each in the header at its own place, the marquee
// turning before it; a title given for another file changes nothing here.
TEST(SectionArticles, TitlesGivenAtTheStartReplaceTheMagazinesOwn) {
  IssueFolder folder;
  // The keys below open this article alone, so no other file is needed.
  folder.Write("mk2.vel", ArticleFile({{"MK2"}}));
  StartParameters start;
  // The title for the other file comes first, so taking the first title without matching the file
  // name would fail.
  start.titles = {{"fif.vel", "SAGA"}, {"mk2.vel", "PODReCZNIK: LS"}};
  // Enter opens the first section, Down and Enter the review menu, and the last Enter its entry 1,
  // mk2.vel. The wait then lets the marquee run, so the title is checked after the header has been
  // animated for a while.
  RunMagazine(folder,
              "idle\nkey enter\nidle\nkey down\nidle\nkey enter\nidle\nkey enter\nidle\n"
              "wait 20s\n",
              start);
  const std::string title = "PODReCZNIK: LS";
  // Fourteen characters put the start at 322 - 98 = 224, computed from the given title's length
  // and not from that of "MK II".
  const int titleX = 322 - 7 * static_cast<int>(title.size());
  EXPECT_EQ(TextAt(titleX, 3, static_cast<int>(title.size()), 10, 0), title);
  EXPECT_EQ(TextAt(10, 19, 3, 15, 0), "MK2");
}

// One case for each article reached through a section menu. The review menu is entry 2 of the
// first section, so its articles take a further Enter: for tim.vel, two Downs there select entry
// 3. Entries that only lead back open no file and have no case.
INSTANTIATE_TEST_SUITE_P(
    Entries, SectionArticles,
    testing::Values(
        ArticleOfEntry{"key enter\nidle\nkey enter\nidle\n", "mnt.vel", "MIEJSCE NA TWoJ ARTYKUl"},
        ArticleOfEntry{"key enter\nidle\nkey down\nidle\nkey down\nidle\nkey enter\nidle\n",
                       "lis.vel", "LISTA PRZEBOJoW"},
        ArticleOfEntry{"key down\nidle\nkey enter\nidle\nkey enter\nidle\n", "zab.vel",
                       "ZABAWNE ZDARZENIE"},
        ArticleOfEntry{"key down\nidle\nkey enter\nidle\nkey down\nidle\nkey enter\nidle\n",
                       "dow.vel", "DOWCIPY"},
        ArticleOfEntry{"key enter\nidle\nkey down\nidle\nkey enter\nidle\nkey enter\nidle\n",
                       "mk2.vel", "MK II"},
        ArticleOfEntry{"key enter\nidle\nkey down\nidle\nkey enter\nidle\nkey down\nidle\n"
                       "key enter\nidle\n",
                       "fif.vel", "FIFA"},
        ArticleOfEntry{"key enter\nidle\nkey down\nidle\nkey enter\nidle\nkey down\nidle\n"
                       "key down\nidle\nkey enter\nidle\n",
                       "tim.vel", "TIM 2"}));

}  // namespace
