// What a front end must send again of the display: every row when the DAC
// changed since the last picture, else the band from the first to the last
// row whose colour indices differ from those shown. Shared by the window and
// the web page, which keep their own copies of what they last showed.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/vga.h"

namespace velmira::host {

// Reads the 256 DAC colours into dac (768 bytes) and says whether they differ
// from shownDac; seen is the DAC's count of changes when dac was last read,
// and while it stands dac is not read again.
inline bool ReadDacChanged(uint8_t* dac, const uint8_t* shownDac, uint32_t& seen) {
  if (seen == platform::DacChanges()) return std::memcmp(dac, shownDac, 256 * 3) != 0;
  seen = platform::DacChanges();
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

// The columns [left, right] of one display row (kDisplayWidth bytes) that
// hold every difference between now and was; false when there is none.
// Sixteen columns are compared at a time where the processor allows: this
// runs for every written row of every frame.
inline bool FindChangedRowColumns(const uint8_t* now, const uint8_t* was, int& left, int& right) {
  constexpr int kWidth = platform::kDisplayWidth;
#if defined(__SSE2__)
  static_assert(kWidth % 16 == 0);
  // Bit i of the mask: column at + i differs.
  auto changedMask = [&](int at) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(now + at));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(was + at));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b))) ^ 0xFFFFu;
  };
  int at = 0;
  unsigned mask = 0;
  while (at < kWidth && (mask = changedMask(at)) == 0) at += 16;
  if (at == kWidth) return false;
  left = at + __builtin_ctz(mask);
  at = kWidth - 16;
  while ((mask = changedMask(at)) == 0) at -= 16;
  right = at + 31 - __builtin_clz(mask);
  return true;
#else
  int x = 0;
  while (x < kWidth && now[x] == was[x]) ++x;
  if (x == kWidth) return false;
  left = x;
  x = kWidth - 1;
  while (now[x] == was[x]) --x;
  right = x;
  return true;
#endif
}

}  // namespace velmira::host
