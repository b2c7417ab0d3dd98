// The emulated display in the page's canvas: 320 x 200 RGBA pixels, sent to
// the canvas a band of changed rows at a time, and nothing when nothing
// changed. The page scales the canvas to 4:3 with nearest-neighbour pixels.
#pragma once

#include <cstdint>

#include "platform/vga.h"

namespace velmira::web {

// The page's one picture, which remembers what the canvas holds.
class CanvasPicture {
 public:
  // Sends the rows that changed since the last call (all of them after
  // Invalidate or a palette change) to the canvas.
  void PresentChangedRows();
  // Whether any picture sent since Invalidate had a pixel that is not black.
  bool ShownAnythingButBlack() const { return notBlack_; }
  // The next PresentChangedRows sends every row.
  void Invalidate() {
    everyRow_ = true;
    notBlack_ = false;
    watch_ = platform::DisplayWatch{};
  }

 private:
  static constexpr int kPixels = platform::kDisplayWidth * platform::kDisplayHeight;

  platform::DisplayWatch watch_;  // what of video memory indices_ holds
  bool rowsWritten_[platform::kDisplayHeight] = {};
  uint8_t indices_[kPixels] = {};
  uint8_t shown_[kPixels] = {};  // the colour indices last sent
  uint8_t dac_[256 * 3] = {};
  uint32_t dacSeen_ = 0;  // the DAC's count of changes when dac_ was read
  uint8_t shownDac_[256 * 3] = {};
  uint32_t pixelOf_[256] = {};   // each colour as an RGBA pixel (bytes R, G, B, A)
  uint32_t rgba_[kPixels] = {};  // what the canvas holds once the band is sent
  bool everyRow_ = true;
  bool notBlack_ = false;  // a pixel that is not black was sent
};

}  // namespace velmira::web
