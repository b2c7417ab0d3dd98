#include "frontends/window/window_screens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace velmira::window;

namespace {

// Row of screen as text (the tests' texts are ASCII), blanks at its end cut.
std::string RowText(const TextScreen& screen, int row) {
  std::string text;
  for (int column = 0; column < screen.Columns(); ++column) {
    text += static_cast<char>(screen.At(column, row).c);
  }
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The problems fill the screen under its heading, a long one wrapped; when
// more come than fit, the last row says so, unless the last one fits there.
TEST(WindowScreensTest, ProblemsFillTheScreenAndSayWhenMoreDidNotFit) {
  struct Case {
    int problems;
    std::string lastRow;
  };
  const Case cases[] = {{23, "  problem 23"}, {24, "..."}, {40, "..."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problems);
    std::vector<std::string> problems;
    for (int i = 1; i <= c.problems; ++i) problems.push_back("problem " + std::to_string(i));
    const TextScreen screen = ProblemsScreen(problems);
    ASSERT_EQ(screen.Rows(), kTextRows + 1);
    EXPECT_EQ(screen.At(0, 0).colour, kWhite);
    EXPECT_EQ(RowText(screen, 2), "  problem 1");
    EXPECT_EQ(RowText(screen, kTextRows - 2), "  problem 22");
    EXPECT_EQ(RowText(screen, kTextRows - 1), c.lastRow);
    EXPECT_EQ(RowText(screen, kTextRows), " Press any key to start the magazine");
    EXPECT_EQ(screen.At(kTextColumns - 1, kTextRows).colour, kHostLine);
  }

  const TextScreen wrapped = ProblemsScreen({std::string(100, 'x')});
  EXPECT_EQ(RowText(wrapped, 2), "  " + std::string(kTextColumns - 2, 'x'));
  EXPECT_EQ(RowText(wrapped, 3), "  " + std::string(100 - (kTextColumns - 2), 'x'));

  // One last problem of more lines than the rows left: its first line on the
  // last row would hide the rest.
  std::vector<std::string> problems(22, "short");
  problems.push_back(std::string(100, 'y'));
  EXPECT_EQ(RowText(ProblemsScreen(problems), kTextRows - 1), "...");
}

// What the reader will see comes first, in yellow and wrapped, then the
// problems under it.
TEST(WindowScreensTest, ProblemsUnderWhatTheReaderWillSee) {
  const TextScreen screen = ProblemsScreen({"x.vel: missing"}, {std::string(90, 'o'), "black"});
  EXPECT_EQ(RowText(screen, 2), std::string(kTextColumns, 'o'));
  EXPECT_EQ(RowText(screen, 3), std::string(10, 'o'));
  EXPECT_EQ(RowText(screen, 4), "black");
  EXPECT_EQ(screen.At(0, 4).colour, kYellow);
  EXPECT_EQ(RowText(screen, 5), "");
  EXPECT_EQ(RowText(screen, 6), "  x.vel: missing");
}

TEST(WindowScreensTest, GoodbyeShowsTheConsoleAndTheStatus) {
  const TextScreen screen = GoodbyeScreen("\r\n\r\nBye\r\n", "", 3, "");
  ASSERT_EQ(screen.Rows(), kTextRows + 1);
  EXPECT_EQ(RowText(screen, 2), "Bye");
  EXPECT_EQ(RowText(screen, 3), "");
  EXPECT_EQ(RowText(screen, kTextRows), " Enter: read the magazine again   Esc: end (status 3)");
  // The farewell in its own letters.
  const TextScreen polish = GoodbyeScreen("\r\n\r\nżółw", "żółw", 0, "");
  EXPECT_EQ(polish.At(0, 2).c, U'ż');
  EXPECT_EQ(polish.At(3, 2).c, U'w');
}

// A runtime error's line, and under it what it means.
TEST(WindowScreensTest, GoodbyeExplainsARuntimeErrorUnderItsLine) {
  const std::string words = "out of memory: " + std::string(80, 'x');
  const TextScreen screen = GoodbyeScreen("Runtime error 203 at 0000:0000.\r\n", "", 203, words);
  EXPECT_EQ(RowText(screen, 0), "Runtime error 203 at 0000:0000.");
  EXPECT_EQ(RowText(screen, 1), "out of memory:");
  EXPECT_EQ(RowText(screen, 2), std::string(kTextColumns, 'x'));
  EXPECT_EQ(screen.At(0, 1).colour, kYellow);
  EXPECT_EQ(RowText(screen, kTextRows), " Enter: read the magazine again   Esc: end (status 203)");
}

// Messages at the foot (the newest three), a build's problems under their
// heading, and in the middle the host keys, which cover the pause.
TEST(WindowScreensTest, OverlayBoxesInTheirOrder) {
  WindowOverlay overlay;
  EXPECT_TRUE(overlay.Boxes().empty());
  EXPECT_FALSE(overlay.ShowMessage(""));
  for (const char* text : {"one", "two", "three", "four"}) EXPECT_TRUE(overlay.ShowMessage(text));
  overlay.ForgetMessage("three");
  overlay.buildProblems = {"odr.txt: line 3: too long"};
  overlay.paused = true;

  std::vector<OverlayBox> boxes = overlay.Boxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].texts, (std::vector<std::string>{"two", "four"}));
  EXPECT_FALSE(boxes[0].centred);
  ASSERT_EQ(boxes[1].texts.size(), 2u);
  EXPECT_EQ(boxes[1].texts[1], "odr.txt: line 3: too long");
  EXPECT_EQ(boxes[2].texts, (std::vector<std::string>{"Paused: press Pause to go on"}));
  EXPECT_TRUE(boxes[2].centred);

  overlay.helpShown = true;
  overlay.ClearMessages();
  overlay.buildProblems.clear();
  boxes = overlay.Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].centred);
  EXPECT_EQ(boxes[0].texts.front(), "The window's own keys; the magazine never sees them:");
}

}  // namespace
