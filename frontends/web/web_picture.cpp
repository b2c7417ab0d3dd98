#include "frontends/web/web_picture.h"

#include <emscripten.h>

#include <cstdint>
#include <cstring>

#include "host/display/changed_rows.h"
#include "platform/vga.h"

namespace {

constexpr int kPixels = kDisplayWidth * kDisplayHeight;
constexpr uint32_t kOpaqueBlack = 0xFF000000u;

struct CanvasPicture {
  uint8_t indices[kPixels] = {};
  uint8_t shown[kPixels] = {};  // the colour indices last sent
  uint8_t dac[256 * 3] = {};
  uint8_t shownDac[256 * 3] = {};
  uint32_t pixelOf[256] = {};   // each colour as an RGBA pixel (bytes R, G, B, A)
  uint32_t rgba[kPixels] = {};  // what the canvas holds once the band is sent
  bool everyRow = true;
  bool notBlack = false;  // a pixel that is not black was sent
};

CanvasPicture canvasPicture;

// The page copies rows first to first + count - 1 of the pixels into the
// canvas (putImageData with a dirty rectangle).
EM_JS(void, PutCanvasRows, (const uint32_t* pixels, int first, int count),
      { Module.page.putRows(pixels, first, count); });

}  // namespace

void InvalidateCanvas() {
  canvasPicture.everyRow = true;
  canvasPicture.notBlack = false;
}

bool ShownAnythingButBlack() {
  return canvasPicture.notBlack;
}

void PresentChangedRows() {
  CanvasPicture& picture = canvasPicture;
  RenderDisplayIndices(picture.indices);
  bool everyRow = ReadDacChanged(picture.dac, picture.shownDac) || picture.everyRow;
  int first = 0;
  int last = kDisplayHeight - 1;
  if (!everyRow) {
    if (!FindChangedRows(picture.indices, picture.shown, nullptr, first, last)) {
      return;  // nothing new to show
    }
  } else {
    for (int colour = 0; colour < 256; ++colour) {
      const uint8_t* rgb = picture.dac + colour * 3;
      picture.pixelOf[colour] = kOpaqueBlack | static_cast<uint32_t>(rgb[2]) << 16 |
                                static_cast<uint32_t>(rgb[1]) << 8 | rgb[0];
    }
  }
  const int begin = first * kDisplayWidth;
  const int end = (last + 1) * kDisplayWidth;
  for (int i = begin; i < end; ++i) picture.rgba[i] = picture.pixelOf[picture.indices[i]];
  for (int i = begin; i < end && !picture.notBlack; ++i) {
    picture.notBlack = picture.rgba[i] != kOpaqueBlack;
  }
  PutCanvasRows(picture.rgba, first, last - first + 1);
  std::memcpy(picture.shown + begin, picture.indices + begin, static_cast<size_t>(end - begin));
  std::memcpy(picture.shownDac, picture.dac, sizeof picture.dac);
  picture.everyRow = false;
}
