/*
 * Frames, glyph pixels and text are all drawn as filled rectangles through Fill, which alone
 * writes the bytes and clips to the canvas, so the other methods need no bounds checks.
 */
#include "tools/lib/rgb_canvas.h"

#include <algorithm>

#include "screen/screen.h"

namespace velmira::tools {

using namespace velmira::screen;

RgbCanvas::RgbCanvas(int canvasWidth, int canvasHeight, RgbColour background)
    : width(canvasWidth),
      height(canvasHeight),
      rgb(static_cast<size_t>(canvasWidth) * canvasHeight * 3) {
  Fill(0, 0, width, height, background);
}

void RgbCanvas::Fill(int left, int top, int fillWidth, int fillHeight, RgbColour colour) {
  for (int y = std::max(top, 0); y < std::min(top + fillHeight, height); ++y) {
    for (int x = std::max(left, 0); x < std::min(left + fillWidth, width); ++x) {
      // On a canvas 10 wide, pixel (2, 1) starts at byte (1 * 10 + 2) * 3 = 36. The cast comes
      // first so that the product is made in size_t.
      uint8_t* pixel = &rgb[(static_cast<size_t>(y) * width + x) * 3];
      pixel[0] = colour.red;
      pixel[1] = colour.green;
      pixel[2] = colour.blue;
    }
  }
}

void RgbCanvas::Frame(int left, int top, int frameWidth, int frameHeight, RgbColour colour) {
  Fill(left, top, frameWidth, 1, colour);
  Fill(left, top + frameHeight - 1, frameWidth, 1, colour);
  Fill(left, top, 1, frameHeight, colour);
  Fill(left + frameWidth - 1, top, 1, frameHeight, colour);
}

void RgbCanvas::Glyph(uint8_t code, int left, int top, int scale, RgbColour ink) {
  for (int row = 0; row < 6; ++row) {
    const uint8_t bits = Font[code * 6 + row];
    for (int column = 0; column < 6; ++column) {
      // The top bit is the leftmost column and 0x04 the sixth; the two lowest bits are not read.
      if (bits & (0x80 >> column)) {
        Fill(left + column * scale, top + row * scale, scale, scale, ink);
      }
    }
  }
}

void RgbCanvas::Text(std::string_view codes, int left, int top, int scale, RgbColour ink) {
  for (const char code : codes) {
    Glyph(static_cast<uint8_t>(code), left, top, scale, ink);
    left += 6 * scale;
  }
}

}  // namespace velmira::tools
