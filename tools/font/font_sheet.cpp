/*
 * Draws two RGB pictures of the built-in font for the font tool: a grid of all 256 glyphs and a
 * sheet of Polish text at two sizes. Both paint on an RgbCanvas and return its pixels, with the
 * layout taken from the constants and position functions of the header. The Polish text is first
 * turned from UTF-8 into glyph codes, one byte a glyph.
 */
#include "tools/font/font_sheet.h"

#include <string_view>

#include "host/text/font_characters.h"
#include "host/text/utf8.h"
#include "tools/lib/rgb_canvas.h"

namespace velmira::tools {

using namespace velmira::host;

std::vector<uint8_t> DrawFontSheet() {
  // The canvas starts in the grid colour and the cells are painted over it; the one-pixel gaps
  // left between them are the grid lines.
  RgbCanvas sheet(kSheetWidth, kSheetHeight, kSheetGrid);
  const char* const hexDigits = "0123456789ABCDEF";
  const int labelWidth = 2 * 6 * kSheetLabelScale;
  for (int code = 0; code < 256; ++code) {
    // Code 65 is column 1, row 4: left 1 + 1 * 45 = 46, top 1 + 4 * 61 = 245.
    const int cellLeft = 1 + (code % 16) * (kSheetCellWidth + 1);
    const int cellTop = 1 + (code / 16) * (kSheetCellHeight + 1);
    sheet.Fill(cellLeft, cellTop, kSheetCellWidth, kSheetCellHeight, kSheetBackground);
    const char label[] = {hexDigits[code / 16], hexDigits[code % 16]};
    // The label has no ending zero, so its length is given.
    sheet.Text(std::string_view(label, 2), cellLeft + (kSheetCellWidth - labelWidth) / 2,
               cellTop + kSheetPad, kSheetLabelScale, kSheetLabel);
    const int left = SheetGlyphLeft(code);
    const int top = SheetGlyphTop(code);
    sheet.Fill(left, top, kSheetGlyphSize, kSheetGlyphSize, kSheetPaper);
    sheet.Glyph(static_cast<uint8_t>(code), left, top, kSheetGlyphScale, kSheetInk);
  }
  return sheet.rgb;
}

std::vector<std::string> PolishSheetLines() {
  std::vector<std::string> lines;
  for (const std::string_view text : kPolishSheetText) {
    std::string codes;
    size_t pos = 0;
    char32_t c = 0;
    while (pos < text.size()) {
      // The text is ours and all in the font; a character that is not shows as '?'.
      const int code = ReadUtf8Character(text, pos, c) ? ArticleCodeOf(c, true) : -1;
      codes += static_cast<char>(code < 0 ? '?' : code);
    }
    lines.push_back(codes);
  }
  return lines;
}

std::vector<uint8_t> DrawPolishSheet() {
  RgbCanvas sheet(kPolishSheetWidth, kPolishSheetHeight, kPolishSheetPaper);
  for (const int scale : {3, 1}) {
    int line = 0;
    for (const std::string& text : PolishSheetLines()) {
      sheet.Text(text, PolishSheetLineLeft(), PolishSheetLineTop(line++, scale), scale,
                 kPolishSheetInk);
    }
  }
  return sheet.rgb;
}

}  // namespace velmira::tools
