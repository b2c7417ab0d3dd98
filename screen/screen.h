// The planar screen library: VGA 320 x 200 x 256 with the four planes
// unchained, four pages, image blocks, pixels, lines and bitmap text. It
// reports failures through ScreenError only.
#pragma once

#include <cstdint>

#include "screen/short_string.h"

namespace velmira::screen {

// ---- Constant tables ----
extern const uint16_t PageOffsets[4];   // CRTC start address of each page
extern const uint16_t PageSegments[4];  // segment of each page's first byte
extern const uint8_t PlaneMasks[4];     // Map Mask enabling one plane
extern const uint16_t RowOffsets[200];  // offset of row y within a page
extern const uint8_t BitMasks[8];       // bit of glyph column 0 .. 7
extern const ShortString PictureMagic;  // "PIC"
extern const uint8_t DefaultPalette[768];
extern const uint8_t Font[1536];  // 256 glyphs of 6 rows, bit 80h = column 0

// ---- Library state its users read and write ----
// The rest of the state (palette, shade table, ports, saved mode) is the
// library's own, in screen/library_state.h.
extern uint8_t ScreenError;
extern uint8_t TextColor;       // written by the shell, read by DrawText
extern uint8_t TextBackground;  // written by the shell, read by DrawText
extern uint8_t LineColor;       // written by the shell, read by DrawLine

// The page rule of the library. Pages 0 to 3 exist; the operations that draw
// or load (LoadPicture, GrabBlock, PutBlock, DrawLine, DrawText) take pages
// 0 to 2 only and set kScreenBadPage for any other, ClearPage takes 0 to 3,
// ShowPage takes every value by its low two bits. PutPixel makes no test of
// its own: its caller passes a drawing page, and a page that does not exist
// draws nothing.
constexpr uint8_t kLastPage = 3;
constexpr uint8_t kLastDrawingPage = 2;
inline bool IsPage(uint8_t page) {
  return page <= kLastPage;
}
inline bool IsDrawingPage(uint8_t page) {
  return page <= kLastDrawingPage;
}

// ScreenError codes.
constexpr uint8_t kScreenOk = 0;
constexpr uint8_t kScreenNoHeap = 1;
constexpr uint8_t kScreenFileFailed = 2;
constexpr uint8_t kScreenBadPage = 5;
constexpr uint8_t kScreenNoVga = 6;
constexpr uint8_t kScreenNotPicture = 7;
constexpr uint8_t kScreenBadPercent = 8;

// Puts the state back to its values at program load (TextColor and
// TextBackground 15, ShadePercent 70, ...), as a fresh start of the program.
void ResetScreenLibraryState();

// ---- Screen core ----
void InitScreenLibrary();
void SetPlanarMode();
void ShowPage(uint8_t page);
void ClearPage(uint8_t page, uint8_t colour);
void RestoreTextMode();
void SetPalette(const uint8_t* palette /* 768 bytes */, bool rebuildShade);
void BuildShadeTable(uint8_t percent);
void LoadPicture(const ShortString& name, uint8_t page);

// ---- Image blocks ----
// A block is one heap allocation: width and height (16-bit, low byte first),
// then the pixels in four slices by column mod 4.
using Block = uint8_t;
Block* GrabBlock(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t page);
void PutBlock(int16_t x, int16_t y, const Block* block, uint8_t page);
void FreeBlock(Block* block);

// ---- Pixels, lines, text ----
void PutPixel(int16_t x, int16_t y, uint8_t colour, uint8_t page);
void DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t page);
void DrawText(int16_t x, int16_t y, uint8_t page, const ShortString& text);

}  // namespace velmira::screen
