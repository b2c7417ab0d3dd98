#include "frontends/web/web_picture.h"

#include <emscripten.h>

#include <cstdint>
#include <cstring>

#include "host/display/changed_rows.h"
#include "platform/vga.h"

namespace velmira::web {

using namespace velmira::platform;
using namespace velmira::host;

namespace {

constexpr uint32_t kOpaqueBlack = 0xFF000000u;

// The page copies rows first to first + count - 1 of the pixels into the
// canvas (putImageData with a dirty rectangle).
EM_JS(void, PutCanvasRows, (const uint32_t* pixels, int first, int count),
      { Module.page.putRows(pixels, first, count); });

}  // namespace

void CanvasPicture::PresentChangedRows() {
  // Only the rows whose video memory was written are read again: at each of
  // the 70 retraces a second, a waving menu writes a tenth of them.
  DisplayRowsWritten(watch_, rowsWritten_);
  for (int y = 0; y < kDisplayHeight; ++y) {
    if (rowsWritten_[y]) RenderDisplayRow(y, indices_ + y * kDisplayWidth);
  }
  bool everyRow = ReadDacChanged(dac_, shownDac_, dacSeen_) || everyRow_;
  int first = 0;
  int last = kDisplayHeight - 1;
  if (!everyRow) {
    if (!FindChangedRows(indices_, shown_, rowsWritten_, first, last)) {
      return;  // nothing new to show
    }
  } else {
    for (int colour = 0; colour < 256; ++colour) {
      const uint8_t* rgb = dac_ + colour * 3;
      pixelOf_[colour] = kOpaqueBlack | static_cast<uint32_t>(rgb[2]) << 16 |
                         static_cast<uint32_t>(rgb[1]) << 8 | rgb[0];
    }
  }
  const int begin = first * kDisplayWidth;
  const int end = (last + 1) * kDisplayWidth;
  for (int i = begin; i < end; ++i) rgba_[i] = pixelOf_[indices_[i]];
  for (int i = begin; i < end && !notBlack_; ++i) {
    notBlack_ = rgba_[i] != kOpaqueBlack;
  }
  PutCanvasRows(rgba_, first, last - first + 1);
  std::memcpy(shown_ + begin, indices_ + begin, static_cast<size_t>(end - begin));
  std::memcpy(shownDac_, dac_, sizeof dac_);
  everyRow_ = false;
}

}  // namespace velmira::web
