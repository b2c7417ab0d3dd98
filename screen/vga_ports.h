// The VGA ports and register indexes the library programs, and the plane
// selections every block, pixel and line operation starts with.
#pragma once

#include <cstdint>

#include "platform/vga.h"

namespace velmira::screen {

constexpr uint16_t kSequencerIndexPort = 0x3C4;
constexpr uint16_t kSequencerDataPort = 0x3C5;
constexpr uint16_t kGraphicsIndexPort = 0x3CE;
constexpr uint16_t kGraphicsDataPort = 0x3CF;
constexpr uint16_t kDacWriteIndexPort = 0x3C8;
constexpr uint16_t kDacDataPort = 0x3C9;
constexpr uint16_t kMiscOutputReadPort = 0x3CC;

constexpr uint8_t kMapMaskIndex = 0x02;        // Sequencer
constexpr uint8_t kMemoryModeIndex = 0x04;     // Sequencer
constexpr uint8_t kReadMapSelectIndex = 0x04;  // Graphics Controller
constexpr uint8_t kGraphicsModeIndex = 0x05;   // Graphics Controller
constexpr uint8_t kStartHighIndex = 0x0C;      // CRTC
constexpr uint8_t kStartLowIndex = 0x0D;       // CRTC
constexpr uint8_t kUnderlineIndex = 0x14;      // CRTC
constexpr uint8_t kModeControlIndex = 0x17;    // CRTC

constexpr uint8_t kAllPlanes = 0x0F;
constexpr uint8_t kVerticalRetraceBit = 0x08;  // Input Status 1

// One 16-bit write to an index port: index in the low byte, value in the high.
inline uint16_t IndexedValue(uint8_t index, uint8_t value) {
  return static_cast<uint16_t>((value << 8) | index);
}

// Map Mask: the planes the next video memory writes reach.
inline void SelectPlanesForWriting(uint8_t mask) {
  platform::PortOut16(kSequencerIndexPort, IndexedValue(kMapMaskIndex, mask));
}

// Read Map Select: the plane the next video memory reads come from.
inline void SelectPlaneForReading(uint8_t plane) {
  platform::PortOut16(kGraphicsIndexPort, IndexedValue(kReadMapSelectIndex, plane));
}

}  // namespace velmira::screen
