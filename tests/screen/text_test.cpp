/*
 * Checks DrawText by working out from Font what each pixel of page 0 should become and comparing
 * all of video memory. ExpectText builds that image before it draws, because the image starts as a
 * copy of what is on the screen. Page 0 holds a pattern, so pixels that text must leave alone can
 * be told from painted ones. The tests vary the colours, the position and the page.
 */
#include <string>

#include "screen/screen.h"
#include "screen_fixture.h"

using namespace velmira::screen;

namespace {

class TextTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    FillPagePattern(0);
  }
};

bool GlyphBit(uint8_t code, int row, int column) {
  // Six bytes per glyph, one per row, with the leftmost pixel in bit 7: row 2 of "A" (65) is byte
  // 6 * 65 + 2 = 392.
  return (Font[6 * code + row] & (0x80 >> column)) != 0;
}

// What text at (x, y) of page 0 should leave, worked out from Font cell by cell.
VideoImage ExpectedText(int x, int y, const std::string& text) {
  VideoImage expected = CaptureVideo();
  for (size_t i = 0; i < text.size(); ++i) {
    auto code = static_cast<uint8_t>(text[i]);
    for (int row = 0; row < 6; ++row) {
      for (int column = 0; column < 6; ++column) {
        // Computed in int, so a cell past x = 32767 stays far to the right instead of wrapping
        // round to a negative column.
        int px = x + 6 * static_cast<int>(i) + column;
        int py = y + row;
        if (px < 0 || px > 319 || py < 0 || py > 199) continue;
        if (GlyphBit(code, row, column)) {
          expected.Pixel(0, px, py) = TextColor;
        } else if (TextColor != TextBackground) {
          expected.Pixel(0, px, py) = TextBackground;
        }
      }
    }
  }
  return expected;
}

void ExpectText(int16_t x, int16_t y, const std::string& text) {
  VideoImage expected = ExpectedText(x, y, text);
  DrawText(x, y, 0, MakeShortString(text));
  EXPECT_EQ(FirstVideoDifference(expected), "");
}

TEST_F(TextTest, EveryCodeDrawsItsFontGlyph) {
  TextColor = 14;
  TextBackground = 1;
  for (int line = 0; line < 6; ++line) {
    std::string text;
    // Fifty cells of 6 pixels fit beside the margin of 10; the sixth line holds only codes 250 to
    // 255.
    for (int code = line * 50; code < line * 50 + 50 && code < 256; ++code) {
      text += static_cast<char>(code);
    }
    SCOPED_TRACE("codes from " + std::to_string(line * 50));
    ExpectText(10, static_cast<int16_t>(20 + 8 * line), text);
  }
}

TEST_F(TextTest, PolishCapitalsAndTheirLatinNeighbours) {
  TextColor = 10;
  TextBackground = 0;
  ExpectText(0, 50, "acelnosxz ACELNOSXZ 9g \xB1\xDB");
}

TEST_F(TextTest, EqualColoursLeaveTheBackgroundShowing) {
  TextColor = TextBackground = 15;
  ExpectText(100, 100, "A B,1");
  VideoImage before = CaptureVideo();
  // With equal colours only set bits are painted, so spaces change nothing.
  DrawText(40, 40, 0, MakeShortString("   "));
  EXPECT_EQ(FirstVideoDifference(before), "");
}

TEST_F(TextTest, DifferentColoursPaintWholeCells) {
  TextColor = 2;
  TextBackground = 3;
  DrawText(60, 60, 0, MakeShortString("8"));
  // The expected image is captured with the 8 still there, so a pixel of it that survives is a
  // difference.
  ExpectText(60, 60, "1");  // replaces the 8 completely
  ExpectText(120, 70, " ");
  for (int y = 70; y < 76; ++y) {
    for (int x = 120; x < 126; ++x) EXPECT_EQ(PagePixel(0, x, y), 3);
  }
}

TEST_F(TextTest, CellsAreClippedPixelByPixel) {
  TextColor = 4;
  TextBackground = 5;
  // At x = -15 the first two cells are wholly off the page and the third, from -3 to 2, shows its
  // right half.
  const struct {
    int16_t x, y;
  } places[] = {{316, 50},  {10, 197}, {-3, 20},   {-15, 30},   {40, -4},
                {314, 196}, {-2, -2},  {32760, 0}, {-32768, 0}, {0, 32767}};
  for (const auto& place : places) {
    SCOPED_TRACE(std::to_string(place.x) + ", " + std::to_string(place.y));
    FillPagePattern(0);
    ExpectText(place.x, place.y, "0A\xDB\xB1");
  }
  EXPECT_EQ(ScreenError, 0);
}

TEST_F(TextTest, PageIsTestedBeforeTheLength) {
  VideoImage before = CaptureVideo();
  DrawText(0, 0, 0, MakeShortString(""));
  EXPECT_EQ(ScreenError, 0);
  // Even a text that would draw nothing reports the bad page.
  DrawText(0, 0, 3, MakeShortString(""));
  EXPECT_EQ(ScreenError, 5);
  ScreenError = 0;
  DrawText(0, 0, 3, MakeShortString("AB"));
  EXPECT_EQ(ScreenError, 5);
  EXPECT_EQ(FirstVideoDifference(before), "");
}

}  // namespace
