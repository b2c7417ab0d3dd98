// The font sheet: all 256 glyphs of Font in 16 rows of 16 cells, each glyph
// enlarged, with its code in hexadecimal above it and a grid between cells.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "tools/lib/rgb_canvas.h"

namespace velmira::tools {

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

using SheetColour = RgbColour;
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

// The review of the Polish capitals: each beside its base letter, then words
// with them and the same words without their marks, then a page of an
// article's worth of running text (twenty lines of up to 50 characters), in
// white on black as an article shows them, first three times enlarged, then
// at their own size. The text is UTF-8 in capitals, each character one glyph
// (PolishSheetLines gives the glyph codes).
constexpr std::string_view kPolishSheetText[] = {
    "A Ą   C Ć   E Ę   L Ł   N Ń   O Ó   S Ś   Z Ź Ż",
    "HERBATĄ  ZIĘBA  ŁÓDŹ  ŻÓŁĆ  GĘŚLĄ JAŹŃ",
    "HERBATA  ZIEBA  LODZ  ZOLC  GESLA JAZN",
    "",
    "ZANIM SPRÓBUJECIE PODNIEŚĆ KLAPKĘ STACJI DYSKÓW,",
    "WYŁĄCZCIE KOMPUTER I ODŁÓŻCIE GORĄCĄ KAWĘ.",
    "NAJWIĘKSZĄ KRZYWDĘ DYSKIETCE ROBI MAGNES, SŁOŃCE I",
    "ŹLE ZAMKNIĘTA SZUFLADA. ŻÓŁĆ NAS ZALEWA, GDY KTOŚ",
    "KOPIUJE PLIKI POJEDYNCZO, A POTEM PYTA, DLACZEGO",
    "NIC NIE DZIAŁA. ŁATWO TO NAPRAWIĆ: SKOPIUJCIE CAŁĄ",
    "DYSKIETKĘ, WŁÓŻCIE JĄ DO STACJI I POCZEKAJCIE, AŻ",
    "ZGAŚNIE LAMPKA. ŹRÓDŁEM NASZYCH POMYSŁÓW SĄ WASZE",
    "LISTY, WIĘC PISZCIE ŚMIAŁO O GRACH, MUZYCE I O",
    "TYM, CO SIĘ DZIEJE NA GIEŁDZIE. ÓSMY RAZ CZYTAMY",
    "TE SAME ZDANIA I WCIĄŻ ZNAJDUJEMY BŁĘDY, ALE DRUGI",
    "NUMER BĘDZIE JESZCZE WIĘKSZY. ĆWICZCIE",
    "CIERPLIWOŚĆ: MODEM ŁĄCZY SIĘ TYLKO NOCĄ, BO W",
    "DZIEŃ TELEFON ZAJMUJE MAMA. ŚNIEG ZA OKNEM,",
    "HERBATA STYGNIE, A MY WCIĄŻ POPRAWIAMY OSTATNIĄ",
    "STRONĘ. NIE WOLNO WYŁĄCZYĆ KOMPUTERA, GDY ŚWIECI",
    "SIĘ LAMPKA, BO STRACICIE WSZYSTKO, CO ZDĄŻYLIŚCIE",
    "ZAPISAĆ. KOŃ, DŁOŃ, JAŹŃ I SŁOŃ KOŃCZĄ SIĘ NA Ń;",
    "ŹDŹBŁO, GŻEGŻÓŁKA I CHRZĄSZCZ BRZMIĄ W TRZCINIE.",
    "ZAŻÓŁĆ GĘŚLĄ JAŹŃ!",
};
constexpr int kPolishSheetLineCount = static_cast<int>(std::size(kPolishSheetText));
// Characters in a line of UTF-8: every byte but the continuation bytes.
constexpr int PolishSheetCharacters(std::string_view line) {
  int characters = 0;
  for (const char byte : line) characters += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  return characters;
}
constexpr int PolishSheetColumns() {
  int longest = 0;
  for (const std::string_view line : kPolishSheetText) {
    longest = std::max(longest, PolishSheetCharacters(line));
  }
  return longest;
}
constexpr int kPolishSheetColumns = PolishSheetColumns();
constexpr int kPolishSheetMargin = 8;
constexpr int kPolishSheetLinePitch = 8;  // rows from line to line, as in an article
constexpr int kPolishSheetWidth = 2 * kPolishSheetMargin + 3 * 6 * kPolishSheetColumns;
constexpr int kPolishSheetBlockHeight = kPolishSheetLineCount * kPolishSheetLinePitch;
constexpr int kPolishSheetHeight = 3 * kPolishSheetMargin + 4 * kPolishSheetBlockHeight;
constexpr SheetColour kPolishSheetPaper = {0, 0, 0};
constexpr SheetColour kPolishSheetInk = {255, 255, 255};

// The lines of kPolishSheetText in the font's glyph codes.
std::vector<std::string> PolishSheetLines();

// Top-left sheet pixel of the first cell of line `line` at `scale` (3 or 1).
constexpr int PolishSheetLineLeft() {
  return kPolishSheetMargin;
}
constexpr int PolishSheetLineTop(int line, int scale) {
  const int blockTop =
      scale == 3 ? kPolishSheetMargin : 2 * kPolishSheetMargin + 3 * kPolishSheetBlockHeight;
  return blockTop + line * kPolishSheetLinePitch * scale;
}

// kPolishSheetWidth x kPolishSheetHeight RGB.
std::vector<uint8_t> DrawPolishSheet();

}  // namespace velmira::tools
