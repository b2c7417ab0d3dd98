// The article viewer, opened from main-menu entry 3 ("odr.vel").
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/heap.h"
#include "tests/shell/shell_fixture.h"

using namespace velmira::platform;
using namespace velmira::screen;
using namespace velmira::shell;
using namespace velmira::host;
using namespace velmira::headless;

namespace {

// From the first menu entry, two steps down reach entry 3 and enter opens it.
const std::string kToArticle = "idle\nkey down\nidle\nkey down\nidle\nkey enter\nidle\n";
const std::string kHelpLine = "STEROWANIE  - KURSORY : LEWO/PRAWO  ; ESC-WYJsCIE";
const std::string kBlank(50, ' ');

// The text must not be longer than 50 characters: the subtraction is unsigned, and a longer one
// would ask for a gigantic string.
std::string Padded(const std::string& text) {
  return text + std::string(50 - text.size(), ' ');
}

// Rows count from 1 and lie 8 pixels apart: row 1 is at y = 19 and row 20 at y = 171. All 50 cells
// are read, so leftovers behind a short line are seen too.
std::string ArticleRow(int k) {
  return TextAt(10, 8 * k + 11, 50, 15, 0);
}

// The frame, the help line, the title and the name, and black wherever
// nothing is drawn: the margins around the lines and the band under them.
void ExpectViewerLayout() {
  // Four horizontal lines and, below, the two side edges, all in colour 10.
  for (int x = 0; x < 320; ++x) {
    for (int y : {0, 13, 185, 199})
      ASSERT_EQ(ScreenPixel(x, y), 10) << "(" << x << ", " << y << ")";
  }
  for (int y = 0; y < 200; ++y) {
    for (int x : {0, 319}) ASSERT_EQ(ScreenPixel(x, y), 10) << "(" << x << ", " << y << ")";
  }
  for (int y = 14; y <= 184; ++y) {
    for (int x = 1; x <= 318; ++x) {
      // Bounds of the text area: 50 cells of 6 pixels from x = 10 end before 310, and row 20 with
      // its 6 pixel rows ends before 177. ArticleRow looks at what is inside.
      const bool inLines = x >= 10 && x < 310 && y >= 19 && y < 177;
      if (inLines) continue;
      ASSERT_EQ(ScreenPixel(x, y), 0) << "(" << x << ", " << y << ")";
    }
  }
  EXPECT_EQ(TextAt(12, 189, static_cast<int>(kHelpLine.size()), 10, 0), kHelpLine);
  EXPECT_EQ(TextAt(245, 3, 11, 10, 0), "OD REDAKCJI");
  // 95 is the leftmost place of the moving name, so this check suits scripts without wait steps,
  // as its callers use.
  EXPECT_EQ(TextAt(95, 3, 9, 4, 0), "\"VELMIRA\"");
}

struct PageCase {
  const char* name;
  int lineCount;
  std::vector<const char*> keys;  // one key group, then idle, each
  const char* header;
  int firstLine;  // from 0
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PageCase; failures then show the case's name.
void PrintTo(const PageCase& c, std::ostream* out) {
  *out << c.name;
}

class ArticlePages : public testing::TestWithParam<PageCase> {};

TEST_P(ArticlePages, ShowTwentyLinesFromTheFirstLineOfThePage) {
  IssueFolder folder;
  const PageCase& page = GetParam();
  folder.Write("odr.vel", NumberedArticle(page.lineCount));
  std::string script = kToArticle;
  // Each entry becomes one key line, so "esc right" sends two keys with no idle between them.
  for (const char* keys : page.keys) script += std::string("key ") + keys + "\nidle\n";
  const HeadlessResult result = RunMagazine(folder, script);
  ASSERT_FALSE(result.programEnded);

  EXPECT_EQ(TextAt(6, 3, 14, 10, 0), page.header);
  for (int k = 1; k <= 20; ++k) {
    const int line = page.firstLine + k - 1;
    EXPECT_EQ(ArticleRow(k), line < page.lineCount ? Padded(NumberedLine(line + 1)) : kBlank)
        << "row " << k;
  }
  ExpectViewerLayout();
}

// Twenty lines make a page and an empty article still has one: 20 lines give 1 page, 21 give 2, 41
// give 3. Capital M and K act like right and left, so M, M, K goes to pages 2, 3 and back to 2,
// while a small m does nothing. The names become test names and must be unique, of letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(
    Counts, ArticlePages,
    testing::Values(
        PageCase{"EmptyIsOnePageOfBlankLines", 0, {}, "STRONA 01 / 01", 0},
        PageCase{"EmptyIgnoresRightAndLeft", 0, {"right", "left"}, "STRONA 01 / 01", 0},
        PageCase{"TwentyIsOnePage", 20, {"right"}, "STRONA 01 / 01", 0},
        PageCase{"TwentyOneHasASecondPageOfOneLine", 21, {"right"}, "STRONA 02 / 02", 20},
        PageCase{"LeftGoesBack", 21, {"right", "left"}, "STRONA 01 / 02", 0},
        PageCase{"FortyIsTwoFullPages", 40, {"right", "right"}, "STRONA 02 / 02", 20},
        PageCase{"FortyOneHasAThirdPage", 41, {"right", "right"}, "STRONA 03 / 03", 40},
        PageCase{
            "RightOnTheLastPageDoesNothing", 41, {"right", "right", "right"}, "STRONA 03 / 03", 40},
        PageCase{"LeftOnTheFirstPageDoesNothing", 41, {"left"}, "STRONA 01 / 03", 0},
        PageCase{"CapitalMAndKTurnPages", 41, {"M", "M", "K"}, "STRONA 02 / 03", 20},
        PageCase{"OtherKeysAreIgnored", 41, {"up", "enter", "x", "m"}, "STRONA 01 / 03", 0},
        PageCase{"EscFollowedAtOnceByRightTurnsThePage", 41, {"esc right"}, "STRONA 02 / 03", 20}),
    [](const testing::TestParamInfo<PageCase>& info) { return info.param.name; });

TEST(ArticleViewer, PageNumbersOfOneHundredPagesAndMoreKeepTwoCells) {
  IssueFolder folder;
  folder.Write("odr.vel", NumberedArticle(2460));  // 123 pages
  RunMagazine(folder, kToArticle);
  // The tens of 123 are drawn whole ("12") and the units cover their "2".
  EXPECT_EQ(TextAt(6, 3, 14, 10, 0), "STRONA 01 / 13");

  std::string script = kToArticle;
  // Starting on page 1, 104 turns lead to page 105. Its tens are drawn as "10" and the 5 covers
  // the "0", which leaves "15"; its first line is 104 * 20 + 1 = 2081.
  for (int turn = 0; turn < 104; ++turn) script += "key right\nidle\n";
  RunMagazine(folder, script);
  EXPECT_EQ(TextAt(6, 3, 14, 10, 0), "STRONA 15 / 13");  // page 105
  EXPECT_EQ(ArticleRow(1), Padded(NumberedLine(2081)));
  EXPECT_EQ(ArticleRow(20), Padded(NumberedLine(2100)));
}

TEST(ArticleViewer, RecordsShowAsTheirLengthByteSaysAndATrailingPartRecordNever) {
  IssueFolder folder;
  const std::string longLine = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFGHIJKLMN";
  const std::string shortLine = "012345678901234567890123456789";
  // The second value overrides the length byte that is stored in front of the text; where it is
  // absent, the record gets the length of its text.
  std::vector<ArticleLine> lines = {
      {longLine},
      {"HIDDEN", 0},                // length 0: nothing shown
      {std::string(50, 'W'), 200},  // beyond the format: the 50 it holds
      {"TEN CHARS.", 4},            // only the first 4
  };
  // Fills page 1 up to 20 records, so that the short line, the 21st, opens page 2.
  for (int i = 5; i <= 20; ++i) lines.push_back({NumberedLine(i)});
  lines.push_back({shortLine});
  std::vector<uint8_t> bytes = ArticleFile(lines);
  // 40 bytes of a record that is not whole: never read, never shown.
  bytes.push_back(30);
  // With the length byte these make 40 bytes. Had they been taken for a record, row 2 of page 2
  // would show X characters instead of being blank.
  bytes.insert(bytes.end(), 39, 'X');
  folder.Write("odr.vel", bytes);

  RunMagazine(folder, kToArticle);
  EXPECT_EQ(TextAt(6, 3, 14, 10, 0), "STRONA 01 / 02");
  EXPECT_EQ(ArticleRow(1), longLine);
  EXPECT_EQ(ArticleRow(2), kBlank);
  // Row 3 is at y = 8 * 3 + 11 = 35. One cell more than the line holds is read, to see that a
  // length byte of 200 draws nothing past the 50th character.
  EXPECT_EQ(TextAt(10, 35, 51, 15, 0), std::string(50, 'W') + " ");
  EXPECT_EQ(ArticleRow(4), Padded("TEN "));

  RunMagazine(folder, kToArticle + "key right\nidle\n");
  EXPECT_EQ(TextAt(6, 3, 14, 10, 0), "STRONA 02 / 02");
  EXPECT_EQ(ArticleRow(1), Padded(shortLine));
  for (int k = 2; k <= 20; ++k) EXPECT_EQ(ArticleRow(k), kBlank) << "row " << k;
}

// Every row is painted whole on every page, so a page turn leaves nothing of
// the page shown before: long lines on page 1, short and empty ones on page 2.
TEST(ArticleViewer, PageTurnsBothWaysLeaveNothingOfThePreviousPage) {
  IssueFolder folder;
  std::vector<ArticleLine> lines;
  // Each line is one letter repeated over the full width, from B to U, so anything left behind on
  // page 2 would be noticed and its row recognised.
  for (int i = 1; i <= 20; ++i) lines.push_back({std::string(50, static_cast<char>('A' + i))});
  // Only 15 records, which leaves rows 16 to 20 of page 2 without any; those must be wiped as
  // well.
  for (int i = 1; i <= 15; ++i) {
    // Short, empty, and length 0 over stored characters, in turn.
    if (i % 3 == 1) lines.push_back({std::string(static_cast<size_t>(i), 'Q')});
    if (i % 3 == 2) lines.push_back({""});
    if (i % 3 == 0) lines.push_back({std::string(50, 'Z'), 0});
  }
  folder.Write("odr.vel", ArticleFile(lines));

  const auto expectRows = [&](int firstLine, const std::string& when) {
    for (int k = 1; k <= 20; ++k) {
      const size_t line = static_cast<size_t>(firstLine + k - 1);
      std::string text;
      if (line < lines.size()) {
        const ArticleLine& record = lines[line];
        // A negative lengthByte stands for the text's own length. Rows past the last record keep
        // the empty string, which Padded turns into 50 blanks.
        text = record.text.substr(
            0, record.lengthByte < 0 ? record.text.size() : size_t(record.lengthByte));
      }
      EXPECT_EQ(ArticleRow(k), Padded(text)) << when << ", row " << k;
    }
  };
  RunMagazine(folder, kToArticle);
  expectRows(0, "page 1");
  RunMagazine(folder, kToArticle + "key right\nidle\n");
  EXPECT_EQ(TextAt(6, 3, 14, 10, 0), "STRONA 02 / 02");
  expectRows(20, "page 2 after right");
  ExpectViewerLayout();
  // Each run replays the whole script from the start, so this one covers both turns.
  RunMagazine(folder, kToArticle + "key right\nidle\nkey left\nidle\n");
  EXPECT_EQ(TextAt(6, 3, 14, 10, 0), "STRONA 01 / 02");
  expectRows(0, "page 1 after right, left");
  ExpectViewerLayout();
}

TEST(ArticleViewer, MarqueeGlidesBetweenItsTurningPointsWithoutTouchingTheHeader) {
  IssueFolder folder;
  folder.Write("odr.vel", NumberedArticle(5));
  const int samples = 60;
  std::string script = kToArticle;
  std::vector<std::filesystem::path> files;
  for (int i = 0; i < samples; ++i) {
    // All samples come from one run, 50 ms apart and 3 seconds in total; they are written to files
    // during the run and examined afterwards.
    files.push_back(folder.Path("sample" + std::to_string(i) + ".vram"));
    script += "wait 50ms\nvram " + files.back().string() + "\n";
  }
  RunMagazine(folder, script);

  // "OD REDAKCJI" has 11 characters: the block turns at 263 - 77 = 186, so
  // the name (one column into the block) stands between 95 and 187.
  std::vector<int> positions;
  for (const std::filesystem::path& file : files) {
    LoadVideoMemory(file);
    int at = -1;
    // Searches a little beyond the allowed 95 to 187, so a name that went too far is reported with
    // its position; -1 means it was not found at all.
    for (int x = 94; x <= 200 && at < 0; ++x) {
      if (TextAt(x, 3, 9, 4, 0) == "\"VELMIRA\"") at = x;
    }
    ASSERT_GE(at, 95) << file;
    ASSERT_LE(at, 187) << file;
    positions.push_back(at);
    EXPECT_EQ(TextAt(6, 3, 14, 10, 0), "STRONA 01 / 01") << file;
    EXPECT_EQ(TextAt(245, 3, 11, 10, 0), "OD REDAKCJI") << file;
    // The block's margins wipe the trail on both sides.
    for (int y = 3; y <= 9; ++y) {
      for (int x = 90; x < 245; ++x) {
        // The name covers 9 cells of 6 pixels, 54 columns, in rows 3 to 8. Row 9 and everything
        // beside the name must be black.
        if (x >= at && x < at + 54 && y < 9) continue;
        ASSERT_EQ(ScreenPixel(x, y), 0) << file << " (" << x << ", " << y << ")";
      }
    }
  }
  // It went out to the right and came back.
  const auto farthest = std::max_element(positions.begin(), positions.end());
  // Samples can miss the exact turning point at 187, so 170 is far enough.
  EXPECT_GE(*farthest, 170);
  // Looks only at samples from the farthest one on: a smaller position among them means that the
  // name had turned back before the run ended.
  EXPECT_LT(*std::min_element(farthest, positions.end()), *farthest);
}

}  // namespace
