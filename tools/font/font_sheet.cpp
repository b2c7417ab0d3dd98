#include "tools/font/font_sheet.h"

#include <string_view>

#include "screen/screen.h"

namespace {

// An RGB picture and its width, so one set of drawing steps serves both sheets.
struct Canvas {
  std::vector<uint8_t>& rgb;
  int width;
};

void FillRect(Canvas canvas, int left, int top, int width, int height, SheetColour colour) {
  for (int y = top; y < top + height; ++y) {
    for (int x = left; x < left + width; ++x) {
      uint8_t* pixel = &canvas.rgb[(static_cast<size_t>(y) * canvas.width + x) * 3];
      pixel[0] = colour.red;
      pixel[1] = colour.green;
      pixel[2] = colour.blue;
    }
  }
}

// The set pixels of glyph `code`, each as a scale x scale square.
void DrawGlyph(Canvas rgb, int code, int left, int top, int scale, SheetColour ink) {
  for (int row = 0; row < 6; ++row) {
    const uint8_t bits = Font[code * 6 + row];
    for (int column = 0; column < 6; ++column) {
      if (bits & (0x80 >> column)) {
        FillRect(rgb, left + column * scale, top + row * scale, scale, scale, ink);
      }
    }
  }
}

}  // namespace

std::vector<uint8_t> DrawFontSheet() {
  std::vector<uint8_t> pixels(static_cast<size_t>(kSheetWidth) * kSheetHeight * 3);
  const Canvas rgb = {pixels, kSheetWidth};
  FillRect(rgb, 0, 0, kSheetWidth, kSheetHeight, kSheetGrid);
  const char* const hexDigits = "0123456789ABCDEF";
  const int labelWidth = 2 * 6 * kSheetLabelScale;
  for (int code = 0; code < 256; ++code) {
    const int cellLeft = 1 + (code % 16) * (kSheetCellWidth + 1);
    const int cellTop = 1 + (code / 16) * (kSheetCellHeight + 1);
    FillRect(rgb, cellLeft, cellTop, kSheetCellWidth, kSheetCellHeight, kSheetBackground);
    const int labelLeft = cellLeft + (kSheetCellWidth - labelWidth) / 2;
    const int labelTop = cellTop + kSheetPad;
    DrawGlyph(rgb, hexDigits[code / 16], labelLeft, labelTop, kSheetLabelScale, kSheetLabel);
    DrawGlyph(rgb, hexDigits[code % 16], labelLeft + 6 * kSheetLabelScale, labelTop,
              kSheetLabelScale, kSheetLabel);
    const int left = SheetGlyphLeft(code);
    const int top = SheetGlyphTop(code);
    FillRect(rgb, left, top, kSheetGlyphSize, kSheetGlyphSize, kSheetPaper);
    DrawGlyph(rgb, code, left, top, kSheetGlyphScale, kSheetInk);
  }
  return pixels;
}

std::vector<uint8_t> DrawPolishSheet() {
  std::vector<uint8_t> pixels(static_cast<size_t>(kPolishSheetWidth) * kPolishSheetHeight * 3);
  const Canvas rgb = {pixels, kPolishSheetWidth};
  FillRect(rgb, 0, 0, kPolishSheetWidth, kPolishSheetHeight, kPolishSheetPaper);
  for (const int scale : {3, 1}) {
    int line = 0;
    for (const std::string_view text : kPolishSheetLines) {
      const int top = PolishSheetLineTop(line++, scale);
      int left = PolishSheetLineLeft();
      for (const char c : text) {
        DrawGlyph(rgb, static_cast<unsigned char>(c), left, top, scale, kPolishSheetInk);
        left += 6 * scale;
      }
    }
  }
  return pixels;
}
