// What a front end must send again of the display: every row when the DAC
// changed since the last picture, else the band from the first to the last
// row whose colour indices differ from those shown. Shared by the window and
// the web page, which keep their own copies of what they last showed.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/vga.h"

namespace velmira::host {

// Reads the 256 DAC colours into dac (768 bytes) and says whether they differ
// from shownDac.
inline bool ReadDacChanged(uint8_t* dac, const uint8_t* shownDac) {
  for (int colour = 0; colour < 256; ++colour) {
    platform::DacColourRgb(static_cast<uint8_t>(colour), dac + colour * 3);
  }
  return std::memcmp(dac, shownDac, 256 * 3) != 0;
}

// The band of rows [first, last] that differ between indices and shown;
// rowsWritten (when given) names the only rows that can differ. False when
// no row does.
inline bool FindChangedRows(const uint8_t* indices, const uint8_t* shown, const bool* rowsWritten,
                            int& first, int& last) {
  auto rowChanged = [&](int row) {
    return (rowsWritten == nullptr || rowsWritten[row]) &&
           std::memcmp(indices + row * platform::kDisplayWidth,
                       shown + row * platform::kDisplayWidth, platform::kDisplayWidth) != 0;
  };
  first = 0;
  last = platform::kDisplayHeight - 1;
  while (first <= last && !rowChanged(first)) ++first;
  if (first > last) return false;
  while (!rowChanged(last)) --last;
  return true;
}

// The columns [left, right] that hold every difference between indices and
// shown in rows [first, last], which FindChangedRows found to differ.
inline void FindChangedColumns(const uint8_t* indices, const uint8_t* shown, int first, int last,
                               int& left, int& right) {
  constexpr int kWidth = platform::kDisplayWidth;
  left = kWidth - 1;
  right = 0;
  for (int row = first; row <= last; ++row) {
    const uint8_t* now = indices + row * kWidth;
    const uint8_t* was = shown + row * kWidth;
    int x = 0;
    // Only columns outside [left, right] so far can widen it.
    while (x < left && now[x] == was[x]) ++x;
    left = x;
    x = kWidth - 1;
    while (x > right && now[x] == was[x]) --x;
    right = x;
  }
  if (left > right) {  // no difference after all
    left = 0;
    right = kWidth - 1;
  }
}

}  // namespace velmira::host
