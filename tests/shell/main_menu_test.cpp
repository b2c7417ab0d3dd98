// The intro, the main menu's keys and the exit, run headless.
#include "shell/main_menu.h"

#include <gtest/gtest.h>

#include "platform/bios.h"
#include "platform/console.h"
#include "platform/heap.h"
#include "platform/testing.h"
#include "platform/vga.h"
#include "tests/shell/shell_fixture.h"

using namespace velmira::platform;
using namespace velmira::screen;
using namespace velmira::shell;
using namespace velmira::host;
using namespace velmira::headless;

namespace {

// Plays key scripts through the intro and main menu, then compares the screen, selection, heap,
// console and video mode left by the run with expected values. Rows 30 to 199 and the title bar in
// rows 0 to 29 are compared separately, because the bar moves with the wave while the rest changes
// only with the menu. The parameterized tests cover moves, the exit keys and damaged pictures; the
// others cover the farewell text and the return from an article. The checks read global state, so
// they must follow the run they belong to.
struct MoveCase {
  const char* name;
  const char* script;
  int selected;
};
void PrintTo(const MoveCase& c, std::ostream* out) {
  *out << c.name;
}

class MainMenuMoves : public testing::TestWithParam<MoveCase> {};

TEST_P(MainMenuMoves, HighlightFollowsTheLastKeyByte) {
  IssueFolder folder;
  const HeadlessResult result = RunMagazine(folder, GetParam().script);
  EXPECT_FALSE(result.programEnded);
  EXPECT_EQ(MainSelection, GetParam().selected);
  // The main screen has not been redrawn since the intro: only the entries
  // that were left were put back plain.
  EXPECT_EQ(CompareScreen(MainScreen(GetParam().selected, MainScreenKind::AfterIntro), 30, 199),
            "");
  EXPECT_EQ(CompareScreen(TitleBarInStepWithWave(), 0, 29), "");
  // These two CRTC registers hold the high and low bytes of the display start address, so both
  // must be zero.
  EXPECT_EQ(VgaCrtcRegister(0x0C), 0);  // page 0 on display
  EXPECT_EQ(VgaCrtcRegister(0x0D), 0);
  EXPECT_EQ(HeapBlocksInUse(), 0u);
}

// Entries count from 1 and do not wrap: of five Downs, four reach entry 5 and the last changes
// nothing. Capital P and H have the same byte values as the scan codes of Down and Up, so P, P, H
// goes 2, 3, 2, while lower-case letters do not match. The case of ignored keys starts from entry
// 2, where a wrong move either way would show.
INSTANTIATE_TEST_SUITE_P(
    Keys, MainMenuMoves,
    testing::Values(
        MoveCase{"IntroEndsWithEntryOneAndTheWave", "idle", 1},
        MoveCase{"KeyTypedDuringIntroActsAfterIt", "key down\nidle", 2},
        MoveCase{"TwoKeysInOneWaveStepActOnce", "idle\nkey down down\nidle", 2},
        MoveCase{"UpOnEntryOneDoesNothing", "idle\nkey up\nidle", 1},
        MoveCase{"DownAndUp", "idle\nkey down\nidle\nkey down\nidle\nkey up\nidle", 2},
        MoveCase{"DownOnEntryFiveDoesNothing",
                 "idle\nkey down\nidle\nkey down\nidle\nkey down\nidle\nkey down\nidle\n"
                 "key down\nidle",
                 5},
        MoveCase{"CapitalPAndHMoveLikeArrows", "idle\nkey P\nidle\nkey P\nidle\nkey H\nidle", 2},
        MoveCase{"EscLeftAndLettersDoNothing",
                 "idle\nkey down\nidle\nkey esc\nidle\nkey left\nidle\nkey p\nidle\nkey h\nidle",
                 2}),
    [](const testing::TestParamInfo<MoveCase>& info) { return info.param.name; });

// The parameter is the script's name for the key that activates the exit entry; Enter and Ctrl+M
// both produce a carriage return.
class MainMenuExit : public testing::TestWithParam<const char*> {};

TEST_P(MainMenuExit, LastEntryRestoresTextModeAndWritesTheIssueLine) {
  IssueFolder folder;
  // Four Downs take the highlight from entry 1 to entry 5, the exit.
  const std::string script = std::string("idle\nkey down\nidle\nkey down\nidle\nkey down\nidle\n") +
                             "key down\nidle\nkey " + GetParam() + "\nidle\n";
  const HeadlessResult result = RunMagazine(folder, script);
  EXPECT_TRUE(result.programEnded);
  EXPECT_EQ(result.exitStatus, 0);
  // The farewell follows two line breaks and has none after it, so the comparison also catches a
  // stray trailing newline.
  EXPECT_EQ(ConsoleOutput(), "\r\n\r\n'Velmira #1' Luty'95");
  EXPECT_EQ(CurrentVideoMode(), 0x03);
}

INSTANTIATE_TEST_SUITE_P(EnterAndCtrlM, MainMenuExit, testing::Values("enter", "ctrl+m"));

TEST(MainMenu, ExitWritesTheFarewellTheIssueGives) {
  IssueFolder folder;
  StartParameters start;
  start.farewell = "'Velmira #2' Marzec'95 \u2014 do zobaczenia";  // UTF-8 as given
  const HeadlessResult result =
      RunMagazine(folder,
                  "idle\nkey down\nidle\nkey down\nidle\nkey down\nidle\nkey down\nidle\n"
                  "key enter\nidle\n",
                  start);
  EXPECT_TRUE(result.programEnded);
  // The bytes must come out exactly as given, including the multi-byte dash, with no conversion to
  // another character set.
  EXPECT_EQ(ConsoleOutput(), "\r\n\r\n" + start.farewell);
}

TEST(MainMenu, ArticleFromEntryThreeComesBackWithEntryThreeAndTheSameTitleBar) {
  IssueFolder folder;
  folder.Write("odr.vel", NumberedArticle(3));
  const std::string toArticle = "idle\nkey down\nidle\nkey down\nidle\nkey enter\nidle\n";

  // This run stops with the article still open, so that its header and heap blocks can be checked
  // before the second run replays the same keys and leaves with Esc.
  RunMagazine(folder, toArticle);
  // The 11-character title starts at 322 - 7 * 11 = 245.
  EXPECT_EQ(TextAt(245, 3, 11, 10, 0), "OD REDAKCJI");
  EXPECT_EQ(HeapBlocksInUse(), 2u);  // the saved title bar and the marquee

  const HeadlessResult result = RunMagazine(folder, toArticle + "key esc\nidle\n");
  EXPECT_FALSE(result.programEnded);
  EXPECT_EQ(MainSelection, 3);
  // The article covered the menu, so the expected picture is that of a full redraw, not the one
  // the intro leaves.
  EXPECT_EQ(CompareScreen(MainScreen(3, MainScreenKind::Redrawn), 30, 199), "");
  EXPECT_EQ(CompareScreen(TitleBarInStepWithWave(), 0, 29), "");
  EXPECT_EQ(HeapBlocksInUse(), 0u);
}

TEST(MainMenu, ArticleFromEntryFourComesBackWithEntryFour) {
  IssueFolder folder;
  // One line makes a single page, so the Right key in the script has no page to turn to before
  // Esc.
  folder.Write("now.vel", NumberedArticle(1));
  const HeadlessResult result =
      RunMagazine(folder,
                  "idle\nkey down\nidle\nkey down\nidle\nkey down\nidle\nkey enter\nidle\n"
                  "key right\nidle\nkey esc\nidle\nkey up\nidle\n");
  EXPECT_FALSE(result.programEnded);
  // Up after the return moves from 4 to 3 over the redrawn screen.
  EXPECT_EQ(MainSelection, 3);
  EXPECT_EQ(CompareScreen(MainScreen(3, MainScreenKind::Redrawn), 30, 199), "");
  EXPECT_EQ(CompareScreen(TitleBarInStepWithWave(), 0, 29), "");
}

struct BrokenPictureCase {
  const char* name;
  const char* file;
  std::vector<uint8_t> contents;  // empty: the file is missing
  // Whether the images taken from the first picture are expected black; the next field says the
  // same of the second.
  bool page1Black;
  bool page2Black;
};
void PrintTo(const BrokenPictureCase& c, std::ostream* out) {
  *out << c.name;
}

class BrokenPicture : public testing::TestWithParam<BrokenPictureCase> {};

TEST_P(BrokenPicture, ItsImagesAreBlackAndTheProgramGoesOn) {
  IssueFolder folder;
  const BrokenPictureCase& broken = GetParam();
  // An empty vector stands for a missing file here, so this table cannot describe a file that
  // exists with zero length.
  if (broken.contents.empty()) {
    folder.Remove(broken.file);
  } else {
    folder.Write(broken.file, broken.contents);
  }
  const HeadlessResult result = RunMagazine(folder, "idle\nkey down\nidle\n");
  EXPECT_FALSE(result.programEnded);
  EXPECT_EQ(
      CompareScreen(MainScreen(2, MainScreenKind::AfterIntro, broken.page1Black, broken.page2Black),
                    30, 199),
      "");
  // The title bar depends on the first picture alone, so a broken second picture must leave it
  // intact.
  EXPECT_EQ(CompareScreen(TitleBarInStepWithWave(broken.page1Black), 0, 29), "");
}

// Works on its own copy of the bytes, which must not be empty.
std::vector<uint8_t> WithoutLastByte(std::vector<uint8_t> bytes) {
  bytes.pop_back();
  return bytes;
}

// Changes only the first three bytes and keeps the length, so a rejection can come only from a
// case-sensitive signature check. The input needs at least three bytes.
std::vector<uint8_t> WithLowerCaseMagic(std::vector<uint8_t> bytes) {
  bytes[0] = 'p';
  bytes[1] = 'i';
  bytes[2] = 'c';
  return bytes;
}

// A file short by a single byte blacks out its whole picture, not just the last pixel, and the
// other picture stays usable.
INSTANTIATE_TEST_SUITE_P(
    Pictures, BrokenPicture,
    testing::Values(BrokenPictureCase{"FirstMissing", "file001.dat", {}, true, false},
                    BrokenPictureCase{"SecondMissing", "file002.dat", {}, false, true},
                    BrokenPictureCase{"FirstOneByteShort", "file001.dat",
                                      WithoutLastByte(PictureFile(1)), true, false},
                    BrokenPictureCase{"SecondWithLowerCaseSignature", "file002.dat",
                                      WithLowerCaseMagic(PictureFile(2)), false, true}),
    [](const testing::TestParamInfo<BrokenPictureCase>& info) { return info.param.name; });

}  // namespace
