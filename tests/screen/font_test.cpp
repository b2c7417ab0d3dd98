// The built-in font: the glyphs the character map fixes, the layout rules of
// the cell, and the font sheet that velmira-font writes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "host/png/png_image.h"
#include "host/text/font_characters.h"
#include "host/text/utf8.h"
#include "screen/screen.h"
#include "tools/font/font_sheet.h"

using namespace velmira::screen;
using namespace velmira::host;
using namespace velmira::tools;

namespace {

using Rows = std::array<uint8_t, 6>;

Rows GlyphRows(int code) {
  Rows rows{};
  for (int r = 0; r < 6; ++r) rows[r] = Font[6 * code + r];
  return rows;
}

bool PixelSet(int code, int column, int row) {
  return (Font[6 * code + row] & (0x80 >> column)) != 0;
}

TEST(Font, GlyphsWrittenOutAreExact) {
  struct Case {
    int code;
    Rows rows;
  };
  const Case cases[] = {
      {0x30, {0x00, 0x70, 0x98, 0xA8, 0xC8, 0x70}},  // 0
      {0x41, {0x00, 0x70, 0xC8, 0xF8, 0xC8, 0xC8}},  // A
      {0x4F, {0x00, 0x70, 0xC8, 0xC8, 0xC8, 0x70}},  // O
      {0x53, {0x00, 0xF8, 0xC0, 0xF8, 0x18, 0xF8}},  // S
      {0xB1, {0xFC, 0xFC, 0xFC, 0xFC, 0xFC, 0xFC}},  // solid block
      {0xC4, {0x00, 0x00, 0x00, 0xFC, 0x00, 0x00}},  // ─
  };
  for (const Case& c : cases) EXPECT_EQ(GlyphRows(c.code), c.rows) << "code " << c.code;
}

// The Polish capitals stand as tall as their base capitals, so that a page
// of them reads as capitals: Ć Ń Ó Ś Ź Ż are their base letters unchanged in
// rows 1-5 under a mark in row 0, an acute of two pixels or more or Ż's
// one-pixel dot; Ą and Ę are theirs with the ogonek merged into row 5 on the
// letter's right, nothing above; Ł is the whole of L with a stroke added
// across the stem.
TEST(Font, PolishCapitalsAreTheirBaseCapitalsWithTheirMarks) {
  auto pixels = [](uint8_t row) { return std::popcount(row); };
  struct Case {
    char polish, base;
    int firstSameRow, lastSameRow;  // rows equal to the base letter's
  };
  const Case cases[] = {{'c', 'C', 1, 5}, {'n', 'N', 1, 5}, {'o', 'O', 1, 5}, {'s', 'S', 1, 5},
                        {'x', 'Z', 1, 5}, {'z', 'Z', 1, 5}, {'a', 'A', 0, 4}, {'e', 'E', 0, 4}};
  for (const Case& c : cases) {
    for (int r = c.firstSameRow; r <= c.lastSameRow; ++r) {
      EXPECT_EQ(Font[6 * c.polish + r], Font[6 * c.base + r]) << c.polish << " row " << r;
    }
  }
  for (const char acute : std::string("cnosx")) {
    EXPECT_GE(pixels(Font[6 * acute]), 2) << acute << ": the acute";
  }
  EXPECT_EQ(pixels(Font[6 * 'z']), 1) << "the dot of Ż";
  for (const auto& [polish, base] : {std::pair{'a', 'A'}, std::pair{'e', 'E'}}) {
    const int ogonek = Font[6 * polish + 5] ^ Font[6 * base + 5];
    EXPECT_NE(ogonek, 0) << polish << " has no ogonek";
    EXPECT_EQ(ogonek & 0xC0, 0) << polish << ": the ogonek reaches the letter's left edge";
  }
  // Ł: rows 0, 1 and 5 are L's, and the stroke leaves the stem in the
  // middle rows, keeping every pixel of L.
  bool stroke = false;
  for (int r = 0; r < 6; ++r) {
    const uint8_t l = Font[6 * 'l' + r];
    const uint8_t base = Font[6 * 'L' + r];
    EXPECT_EQ(l & base, base) << "Ł lacks a pixel of L in row " << r;
    if (r < 2 || r == 5) {
      EXPECT_EQ(l, base) << "Ł row " << r;
    }
    stroke = stroke || l != base;
  }
  EXPECT_TRUE(stroke) << "Ł has no stroke";
  for (const char polish : std::string("acelnosxz")) {
    for (const char base : std::string("ACELNOSZ")) {
      EXPECT_NE(GlyphRows(polish), GlyphRows(base)) << polish << " " << base;
    }
  }
}

// Codes whose glyphs the character map fixes.
TEST(Font, GlyphsFixedByTheCharacterMap) {
  struct Case {
    int code;
    Rows rows;
  };
  const Rows blank = {0, 0, 0, 0, 0, 0};
  const Case cases[] = {
      {0, blank},
      {32, blank},
      {255, blank},
      {176, {0x54, 0xA8, 0x54, 0xA8, 0x54, 0xA8}},  // light shade
      {178, {0xA8, 0x54, 0xA8, 0x54, 0xA8, 0x54}},  // dark shade, the other phase
      {219, {0xFC, 0xFC, 0xFC, 0xFC, 0xFC, 0xFC}},  // full block
      {220, {0x00, 0x00, 0x00, 0xFC, 0xFC, 0xFC}},  // lower half
      {221, {0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0}},  // left bar
      {222, {0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C}},  // right bar
      {223, {0xFC, 0xFC, 0xFC, 0x00, 0x00, 0x00}},  // upper half
  };
  for (const Case& c : cases) EXPECT_EQ(GlyphRows(c.code), c.rows) << "code " << c.code;

  // Codes that share a bitmap.
  EXPECT_EQ(GlyphRows(177), GlyphRows(219));
  EXPECT_EQ(GlyphRows('g'), GlyphRows('9'));
  EXPECT_EQ(GlyphRows(153), GlyphRows(148));
  // ä and ï carry a one-row tilde shape above instead of two dots.
  EXPECT_EQ(Font[6 * 132], 0x68);
  EXPECT_EQ(Font[6 * 139], 0x68);
}

TEST(Font, EveryOtherCodeShowsItsOwnGlyph) {
  for (int code = 0; code < 256; ++code) {
    const bool blank = code == 0 || code == 32 || code == 255;
    EXPECT_EQ(GlyphRows(code) == Rows{}, blank) << "code " << code;
  }
  // Apart from the twins above and the blanks, no two codes look alike: a
  // glyph copied and not redrawn shows up here.
  const std::vector<std::array<int, 2>> twins = {{177, 219}, {'9', 'g'}, {148, 153}};
  for (int a = 0; a < 256; ++a) {
    for (int b = a + 1; b < 256; ++b) {
      if (GlyphRows(a) != GlyphRows(b) || GlyphRows(a) == Rows{}) continue;
      const bool twin =
          std::find(twins.begin(), twins.end(), std::array<int, 2>{a, b}) != twins.end();
      EXPECT_TRUE(twin) << "codes " << a << " and " << b << " share a bitmap";
    }
  }
}

TEST(Font, LowTwoBitsAreClearEverywhere) {
  for (int i = 0; i < 1536; ++i) EXPECT_EQ(Font[i] & 0x03, 0) << "byte " << i;
}

TEST(Font, LettersAndDigitsLeaveTheSpacingRowAndColumnFree) {
  std::string plain = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZbdfghijkmpqrtuvwy";
  for (char c : plain) {
    const int code = static_cast<unsigned char>(c);
    EXPECT_EQ(Font[6 * code], 0) << c << " uses row 0";
    for (int r = 0; r < 6; ++r) EXPECT_FALSE(PixelSet(code, 5, r)) << c << " uses column 5";
  }
  // The Polish capitals carry their marks in row 0 but keep column 5 free.
  for (char c : std::string("acelnosxz")) {
    for (int r = 0; r < 6; ++r) EXPECT_FALSE(PixelSet(c, 5, r)) << c << " uses column 5";
  }
}

// Box-drawing pieces meet their neighbours: each arm ends on the cell's edge
// with one stroke (column or row 3) or two (columns or rows 2 and 4), and an
// edge without an arm stays empty.
TEST(Font, BoxPiecesJoinAtTheCellEdges) {
  struct Piece {
    int code;
    int up, down, left, right;  // 0 none, 1 single, 2 double
  };
  const Piece pieces[] = {
      {179, 1, 1, 0, 0}, {180, 1, 1, 1, 0}, {181, 1, 1, 2, 0}, {182, 2, 2, 1, 0}, {183, 0, 2, 1, 0},
      {184, 0, 1, 2, 0}, {185, 2, 2, 2, 0}, {186, 2, 2, 0, 0}, {187, 0, 2, 2, 0}, {188, 2, 0, 2, 0},
      {189, 2, 0, 1, 0}, {190, 1, 0, 2, 0}, {191, 0, 1, 1, 0}, {192, 1, 0, 0, 1}, {193, 1, 0, 1, 1},
      {194, 0, 1, 1, 1}, {195, 1, 1, 0, 1}, {196, 0, 0, 1, 1}, {197, 1, 1, 1, 1}, {198, 1, 1, 0, 2},
      {199, 2, 2, 0, 1}, {200, 2, 0, 0, 2}, {201, 0, 2, 0, 2}, {202, 2, 0, 2, 2}, {203, 0, 2, 2, 2},
      {204, 2, 2, 0, 2}, {205, 0, 0, 2, 2}, {206, 2, 2, 2, 2}, {207, 1, 0, 2, 2}, {208, 2, 0, 1, 1},
      {209, 0, 1, 2, 2}, {210, 0, 2, 1, 1}, {211, 2, 0, 0, 1}, {212, 1, 0, 0, 2}, {213, 0, 1, 0, 2},
      {214, 0, 2, 0, 1}, {215, 2, 2, 1, 1}, {216, 1, 1, 2, 2}, {217, 1, 0, 1, 0}, {218, 0, 1, 0, 1},
  };
  // The positions along an edge that an arm of each kind crosses.
  auto crossing = [](int kind, int position) {
    if (kind == 1) return position == 3;
    if (kind == 2) return position == 2 || position == 4;
    return false;
  };
  for (const Piece& p : pieces) {
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(PixelSet(p.code, i, 0), crossing(p.up, i)) << p.code << " top, column " << i;
      EXPECT_EQ(PixelSet(p.code, i, 5), crossing(p.down, i)) << p.code << " bottom, column " << i;
      EXPECT_EQ(PixelSet(p.code, 0, i), crossing(p.left, i)) << p.code << " left, row " << i;
      EXPECT_EQ(PixelSet(p.code, 5, i), crossing(p.right, i)) << p.code << " right, row " << i;
    }
  }
}

// ---- velmira-font ----

const std::string kFontTool = std::string(VELMIRA_BINARY_DIR) + "/tools/font/velmira-font";

int RunFontTool(const std::string& arguments) {
  const std::string command = "'" + kFontTool + "' " + arguments + " >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class FontSheet : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(kFontTool)) << kFontTool << " is not built";
    folder_ = std::filesystem::temp_directory_path() /
              ("velmira-font-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // The sheet velmira-font writes with these options; empty on failure.
  PngImage WriteSheet(const std::string& options) {
    const std::string out = (folder_ / "sheet.png").string();
    PngImage image;
    std::string error;
    if (RunFontTool(options + " '" + out + "'") != 0) {
      ADD_FAILURE() << "velmira-font " << options << " failed";
    } else if (!ReadPng(out, image, error)) {
      ADD_FAILURE() << error;
    }
    return image;
  }
  std::filesystem::path folder_;
};

std::array<uint8_t, 3> ColourAt(const PngImage& image, int x, int y) {
  const uint8_t* p = &image.rgb[(static_cast<size_t>(y) * image.width + x) * 3];
  return {p[0], p[1], p[2]};
}

std::array<uint8_t, 3> Rgb(RgbColour colour) {
  return {colour.red, colour.green, colour.blue};
}

TEST_F(FontSheet, ShowsEveryGlyphEnlargedOnASheetOfTheExpectedSize) {
  const PngImage image = WriteSheet("");
  ASSERT_EQ(image.width, kSheetWidth);
  ASSERT_EQ(image.height, kSheetHeight);

  // The middle of every enlarged font pixel is ink exactly where the glyph
  // has its pixel, paper elsewhere.
  const std::array<uint8_t, 3> ink = Rgb(kSheetInk);
  const std::array<uint8_t, 3> paper = Rgb(kSheetPaper);
  std::vector<int> wrongCodes;
  for (int code = 0; code < 256; ++code) {
    bool right = true;
    for (int r = 0; r < 6; ++r) {
      for (int k = 0; k < 6; ++k) {
        const int x = SheetGlyphLeft(code) + k * kSheetGlyphScale + kSheetGlyphScale / 2;
        const int y = SheetGlyphTop(code) + r * kSheetGlyphScale + kSheetGlyphScale / 2;
        right = right && ColourAt(image, x, y) == (PixelSet(code, k, r) ? ink : paper);
      }
    }
    if (!right) wrongCodes.push_back(code);
  }
  EXPECT_EQ(wrongCodes, std::vector<int>{});
}

// The Polish review: every line of text at three times and at its own size,
// each pixel ink exactly where the glyph has one.
TEST_F(FontSheet, PolishReviewShowsItsLinesAtBothSizes) {
  const PngImage image = WriteSheet("--polish");
  ASSERT_EQ(image.width, kPolishSheetWidth);
  ASSERT_EQ(image.height, kPolishSheetHeight);
  auto inkAt = [&](int x, int y) { return ColourAt(image, x, y) == Rgb(kPolishSheetInk); };
  // The glyphs show the text as written, a Polish capital as itself.
  const std::vector<std::string> lines = PolishSheetLines();
  ASSERT_EQ(lines.size(), std::size(kPolishSheetText));
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string shown;
    for (const char code : lines[i])
      AppendUtf8(shown, ShownCharacterOf(static_cast<uint8_t>(code)));
    EXPECT_EQ(shown, kPolishSheetText[i]);
  }
  std::vector<std::string> wrong;
  for (const int scale : {3, 1}) {
    int line = 0;
    for (const std::string& text : lines) {
      const int top = PolishSheetLineTop(line++, scale);
      for (size_t i = 0; i < text.size(); ++i) {
        const int code = static_cast<unsigned char>(text[i]);
        const int left = PolishSheetLineLeft() + static_cast<int>(i) * 6 * scale;
        for (int r = 0; r < 6; ++r) {
          for (int k = 0; k < 6; ++k) {
            if (inkAt(left + k * scale + scale / 2, top + r * scale + scale / 2) !=
                PixelSet(code, k, r)) {
              wrong.push_back(std::string(1, text[i]) + " at " + std::to_string(scale) + "x");
            }
          }
        }
      }
    }
  }
  EXPECT_EQ(wrong, std::vector<std::string>{});
}

TEST_F(FontSheet, ExitStatusTellsUsageFromWriteFailure) {
  struct Case {
    std::string arguments;
    int status;
  };
  const auto quoted = [](const std::filesystem::path& path) {
    std::string text = "'";
    text += path.string();
    text += "'";
    return text;
  };
  const std::string a = quoted(folder_ / "a.png");
  const Case cases[] = {
      {"--help", 0},
      {"", 64},
      {a + " " + quoted(folder_ / "b.png"), 64},
      {"--no-such-option " + a, 64},
      {quoted(folder_ / "no-such-folder" / "font.png"), 1},
      {quoted(folder_), 1},  // a folder, not a file
  };
  for (const Case& c : cases) EXPECT_EQ(RunFontTool(c.arguments), c.status) << c.arguments;
  // Nothing is left behind by a refused or failed run.
  EXPECT_TRUE(std::filesystem::is_empty(folder_));
}

}  // namespace
