// The default palette, loading the DAC, and the shade table that maps every
// colour to the entry that best stands for it darkened.
#include <cstring>

#include "platform/interrupts.h"
#include "screen/library_state.h"
#include "screen/screen.h"
#include "screen/vga_ports.h"

namespace velmira::screen {

using namespace velmira::platform;

// What the VGA BIOS loads for mode 13h: red, green, blue of each entry.
// clang-format off
const uint8_t DefaultPalette[768] = {
    // 0-15: the sixteen colours of the text modes
    0, 0, 0, 0, 0, 42, 0, 42, 0, 0, 42, 42, 42, 0, 0, 42, 0, 42, 42, 21, 0, 42, 42, 42,
    21, 21, 21, 21, 21, 63, 21, 63, 21, 21, 63, 63, 63, 21, 21, 63, 21, 63, 63, 63, 21, 63, 63, 63,
    // 16-31: grey ramp
    0, 0, 0, 5, 5, 5, 8, 8, 8, 11, 11, 11, 14, 14, 14, 17, 17, 17, 20, 20, 20, 24, 24, 24,
    28, 28, 28, 32, 32, 32, 36, 36, 36, 40, 40, 40, 45, 45, 45, 50, 50, 50, 56, 56, 56, 63, 63, 63,
    // 32-55: hue wheel of levels 0, 16, 31, 47, 63
    0, 0, 63, 16, 0, 63, 31, 0, 63, 47, 0, 63, 63, 0, 63, 63, 0, 47, 63, 0, 31, 63, 0, 16,
    63, 0, 0, 63, 16, 0, 63, 31, 0, 63, 47, 0, 63, 63, 0, 47, 63, 0, 31, 63, 0, 16, 63, 0,
    0, 63, 0, 0, 63, 16, 0, 63, 31, 0, 63, 47, 0, 63, 63, 0, 47, 63, 0, 31, 63, 0, 16, 63,
    // 56-79: hue wheel of levels 31, 39, 47, 55, 63
    31, 31, 63, 39, 31, 63, 47, 31, 63, 55, 31, 63, 63, 31, 63, 63, 31, 55, 63, 31, 47, 63, 31, 39,
    63, 31, 31, 63, 39, 31, 63, 47, 31, 63, 55, 31, 63, 63, 31, 55, 63, 31, 47, 63, 31, 39, 63, 31,
    31, 63, 31, 31, 63, 39, 31, 63, 47, 31, 63, 55, 31, 63, 63, 31, 55, 63, 31, 47, 63, 31, 39, 63,
    // 80-103: hue wheel of levels 45, 49, 54, 58, 63
    45, 45, 63, 49, 45, 63, 54, 45, 63, 58, 45, 63, 63, 45, 63, 63, 45, 58, 63, 45, 54, 63, 45, 49,
    63, 45, 45, 63, 49, 45, 63, 54, 45, 63, 58, 45, 63, 63, 45, 58, 63, 45, 54, 63, 45, 49, 63, 45,
    45, 63, 45, 45, 63, 49, 45, 63, 54, 45, 63, 58, 45, 63, 63, 45, 58, 63, 45, 54, 63, 45, 49, 63,
    // 104-127: hue wheel of levels 0, 7, 14, 21, 28
    0, 0, 28, 7, 0, 28, 14, 0, 28, 21, 0, 28, 28, 0, 28, 28, 0, 21, 28, 0, 14, 28, 0, 7,
    28, 0, 0, 28, 7, 0, 28, 14, 0, 28, 21, 0, 28, 28, 0, 21, 28, 0, 14, 28, 0, 7, 28, 0,
    0, 28, 0, 0, 28, 7, 0, 28, 14, 0, 28, 21, 0, 28, 28, 0, 21, 28, 0, 14, 28, 0, 7, 28,
    // 128-151: hue wheel of levels 14, 17, 21, 24, 28
    14, 14, 28, 17, 14, 28, 21, 14, 28, 24, 14, 28, 28, 14, 28, 28, 14, 24, 28, 14, 21, 28, 14, 17,
    28, 14, 14, 28, 17, 14, 28, 21, 14, 28, 24, 14, 28, 28, 14, 24, 28, 14, 21, 28, 14, 17, 28, 14,
    14, 28, 14, 14, 28, 17, 14, 28, 21, 14, 28, 24, 14, 28, 28, 14, 24, 28, 14, 21, 28, 14, 17, 28,
    // 152-175: hue wheel of levels 20, 22, 24, 26, 28
    20, 20, 28, 22, 20, 28, 24, 20, 28, 26, 20, 28, 28, 20, 28, 28, 20, 26, 28, 20, 24, 28, 20, 22,
    28, 20, 20, 28, 22, 20, 28, 24, 20, 28, 26, 20, 28, 28, 20, 26, 28, 20, 24, 28, 20, 22, 28, 20,
    20, 28, 20, 20, 28, 22, 20, 28, 24, 20, 28, 26, 20, 28, 28, 20, 26, 28, 20, 24, 28, 20, 22, 28,
    // 176-199: hue wheel of levels 0, 4, 8, 12, 16
    0, 0, 16, 4, 0, 16, 8, 0, 16, 12, 0, 16, 16, 0, 16, 16, 0, 12, 16, 0, 8, 16, 0, 4,
    16, 0, 0, 16, 4, 0, 16, 8, 0, 16, 12, 0, 16, 16, 0, 12, 16, 0, 8, 16, 0, 4, 16, 0,
    0, 16, 0, 0, 16, 4, 0, 16, 8, 0, 16, 12, 0, 16, 16, 0, 12, 16, 0, 8, 16, 0, 4, 16,
    // 200-223: hue wheel of levels 8, 10, 12, 14, 16
    8, 8, 16, 10, 8, 16, 12, 8, 16, 14, 8, 16, 16, 8, 16, 16, 8, 14, 16, 8, 12, 16, 8, 10,
    16, 8, 8, 16, 10, 8, 16, 12, 8, 16, 14, 8, 16, 16, 8, 14, 16, 8, 12, 16, 8, 10, 16, 8,
    8, 16, 8, 8, 16, 10, 8, 16, 12, 8, 16, 14, 8, 16, 16, 8, 14, 16, 8, 12, 16, 8, 10, 16,
    // 224-247: hue wheel of levels 11, 12, 13, 15, 16
    11, 11, 16, 12, 11, 16, 13, 11, 16, 15, 11, 16, 16, 11, 16, 16, 11, 15, 16, 11, 13, 16, 11, 12,
    16, 11, 11, 16, 12, 11, 16, 13, 11, 16, 15, 11, 16, 16, 11, 15, 16, 11, 13, 16, 11, 12, 16, 11,
    11, 16, 11, 11, 16, 12, 11, 16, 13, 11, 16, 15, 11, 16, 16, 11, 15, 16, 11, 13, 16, 11, 12, 16,
    // 248-255: black
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};
// clang-format on

void SetPalette(const uint8_t* palette, bool rebuildShade) {
  std::memmove(CurrentPalette, palette, sizeof CurrentPalette);
  DisableInterrupts();
  // Start the DAC load with a retrace: let one in progress end, wait for the next.
  while ((PortIn8(StatusPort) & kVerticalRetraceBit) != 0) {
  }
  while ((PortIn8(StatusPort) & kVerticalRetraceBit) == 0) {
  }
  PortOut8(kDacWriteIndexPort, 0);  // DAC write index: from entry 0
  // DAC data: red, green, blue of each entry in turn.
  for (uint8_t component : CurrentPalette) PortOut8(kDacDataPort, component);
  EnableInterrupts();
  if (rebuildShade) BuildShadeTable(ShadePercent);
}

namespace {

constexpr uint16_t kNoDistance = 65535;
constexpr uint16_t kNoEntry = 256;

// The nearest entry that is in no component brighter than target, or kNoEntry.
uint16_t NearestNotBrighter(const uint8_t* target) {
  uint16_t best = kNoDistance;
  uint16_t chosen = kNoEntry;
  for (uint16_t j = 0; j < 256; ++j) {
    const uint8_t* entry = CurrentPalette + 3 * j;
    bool candidate = true;
    uint32_t distance = 0;
    for (int c = 0; c < 3; ++c) {
      if (static_cast<int8_t>(entry[c]) > static_cast<int8_t>(target[c])) candidate = false;
      uint32_t difference = static_cast<uint8_t>(target[c] - entry[c]);
      distance += difference * difference;
    }
    if (!candidate || distance >= best) continue;
    best = static_cast<uint16_t>(distance);
    chosen = j;
    if (distance == 0) break;
  }
  return chosen;
}

// The nearest entry of all, for a target darker than every entry.
uint16_t NearestOfAll(const uint8_t* target) {
  uint32_t best = kNoDistance;
  uint16_t chosen = 0;
  for (uint16_t j = 0; j < 256; ++j) {
    const uint8_t* entry = CurrentPalette + 3 * j;
    uint32_t distance = 0;
    for (int c = 0; c < 3; ++c) {
      int32_t difference = static_cast<int8_t>(static_cast<uint8_t>(entry[c] - target[c]));
      distance += static_cast<uint32_t>(difference * difference);
    }
    if (distance >= best) continue;
    best = distance;
    chosen = j;
  }
  return chosen;
}

}  // namespace

void BuildShadeTable(uint8_t percent) {
  if (percent > 100) {
    ScreenError = kScreenBadPercent;
    return;
  }
  uint8_t table[256];
  for (int i = 0; i < 256; ++i) {
    uint8_t target[3];
    for (int c = 0; c < 3; ++c) {
      target[c] = static_cast<uint8_t>(CurrentPalette[3 * i + c] * percent / 100);
    }
    uint16_t chosen = NearestNotBrighter(target);
    if (chosen == kNoEntry) chosen = NearestOfAll(target);
    table[i] = static_cast<uint8_t>(chosen);
  }
  std::memcpy(ShadeTable, table, sizeof ShadeTable);
  ShadePercent = percent;
}

}  // namespace velmira::screen
