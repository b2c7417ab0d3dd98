// The font sheet: all 256 glyphs of Font in 16 rows of 16 cells, each glyph
// enlarged, with its code in hexadecimal above it and a grid between cells.
#pragma once

#include <cstdint>
#include <vector>

constexpr int kSheetGlyphScale = 6;  // one font pixel as 6 x 6 sheet pixels
constexpr int kSheetLabelScale = 2;  // the code digits, drawn with Font too
constexpr int kSheetPad = 4;
constexpr int kSheetGlyphSize = 6 * kSheetGlyphScale;
constexpr int kSheetLabelHeight = 6 * kSheetLabelScale;
constexpr int kSheetCellWidth = kSheetPad + kSheetGlyphSize + kSheetPad;
constexpr int kSheetCellHeight =
    kSheetPad + kSheetLabelHeight + kSheetPad + kSheetGlyphSize + kSheetPad;
// A one-pixel grid line before every cell and after the last.
constexpr int kSheetWidth = 16 * (kSheetCellWidth + 1) + 1;
constexpr int kSheetHeight = 16 * (kSheetCellHeight + 1) + 1;

struct SheetColour {
  uint8_t red, green, blue;
};
constexpr SheetColour kSheetGrid = {110, 110, 110};
constexpr SheetColour kSheetBackground = {36, 36, 36};
constexpr SheetColour kSheetPaper = {16, 24, 88};  // the 6 x 6 cell of a glyph
constexpr SheetColour kSheetInk = {245, 245, 245};
constexpr SheetColour kSheetLabel = {240, 190, 40};

// Top-left sheet pixel of the enlarged 6 x 6 cell of glyph `code`.
constexpr int SheetGlyphLeft(int code) {
  return 1 + (code % 16) * (kSheetCellWidth + 1) + kSheetPad;
}
constexpr int SheetGlyphTop(int code) {
  return 1 + (code / 16) * (kSheetCellHeight + 1) + kSheetPad + kSheetLabelHeight + kSheetPad;
}

// The sheet as RGB, kSheetWidth x kSheetHeight, row by row.
std::vector<uint8_t> DrawFontSheet();
