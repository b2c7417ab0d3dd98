// Bitmap text in the built-in 6 x 6 font, one PutPixel per pixel, so every
// cell is clipped to the page pixel by pixel.
#include "screen/screen.h"

namespace velmira::screen {

namespace {
constexpr int kCellSize = 6;
}

void DrawText(int16_t x, int16_t y, uint8_t page, const ShortString& text) {
  if (!IsDrawingPage(page)) {
    ScreenError = kScreenBadPage;
    return;
  }
  // A background equal to the foreground leaves the page showing through.
  const bool opaque = TextColor != TextBackground;
  for (uint8_t i = 0; i < text.length; ++i) {
    const uint8_t* glyph = Font + kCellSize * static_cast<uint8_t>(text.chars[i]);
    for (int row = 0; row < kCellSize; ++row) {
      auto pixelY = static_cast<int16_t>(y + row);
      for (int column = 0; column < kCellSize; ++column) {
        auto pixelX = static_cast<int16_t>(x + column);
        if ((glyph[row] & BitMasks[column]) != 0) {
          PutPixel(pixelX, pixelY, TextColor, page);
        } else if (opaque) {
          PutPixel(pixelX, pixelY, TextBackground, page);
        }
      }
    }
    x = static_cast<int16_t>(x + kCellSize);
  }
}

}  // namespace velmira::screen
