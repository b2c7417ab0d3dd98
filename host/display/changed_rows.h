// What a front end must send again of the display: every row when the DAC
// changed since the last picture, else the band from the first to the last
// row whose colour indices differ from those shown. Shared by the window and
// the web page, which keep their own copies of what they last showed.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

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

// The columns [left, right] that hold every difference between indices and
// shown in rows [first, last], which FindChangedRows found to differ. Eight
// columns are compared at a time: this runs at every frame.
inline void FindChangedColumns(const uint8_t* indices, const uint8_t* shown, int first, int last,
                               int& left, int& right) {
  constexpr int kWords = platform::kDisplayWidth / 8;
  auto differs = [](const uint8_t* a, const uint8_t* b, int word) {
    uint64_t x = 0;
    uint64_t y = 0;
    std::memcpy(&x, a + word * 8, 8);
    std::memcpy(&y, b + word * 8, 8);
    return x != y;
  };
  int leftWord = kWords;  // the first word that differs in any row so far
  int rightWord = -1;     // the last
  for (int row = first; row <= last; ++row) {
    const uint8_t* now = indices + row * platform::kDisplayWidth;
    const uint8_t* was = shown + row * platform::kDisplayWidth;
    // Only words outside [leftWord, rightWord] so far can widen it.
    int word = 0;
    while (word < leftWord && !differs(now, was, word)) ++word;
    if (word == kWords) continue;  // the row is as shown
    leftWord = word;
    word = kWords - 1;
    while (word > rightWord && !differs(now, was, word)) --word;
    rightWord = std::max(rightWord, word);
  }
  if (rightWord < 0) {  // no difference after all
    left = 0;
    right = platform::kDisplayWidth - 1;
    return;
  }
  // Down to the column within the end words.
  left = leftWord * 8 + 7;
  right = rightWord * 8;
  for (int row = first; row <= last; ++row) {
    const uint8_t* now = indices + row * platform::kDisplayWidth;
    const uint8_t* was = shown + row * platform::kDisplayWidth;
    for (int x = leftWord * 8; x < left; ++x) {
      if (now[x] != was[x]) left = x;
    }
    for (int x = rightWord * 8 + 7; x > right; --x) {
      if (now[x] != was[x]) right = x;
    }
  }
  left = std::min(left, right);
}

}  // namespace velmira::host
