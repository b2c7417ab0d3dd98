// What tests of the running machine share: the video mode set through the
// BIOS, the pixels and glyph cells of the planar pages, and video memory
// copied whole.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/bios.h"
#include "platform/machine.h"
#include "platform/vga.h"
#include "screen/screen.h"

// Sets mode through int 10h, as a program does.
inline void SetVideoMode(uint8_t mode) {
  velmira::platform::BiosRegisters registers;
  registers.ax = mode;
  velmira::platform::CallVideoBios(registers);
}

// A machine powered on afresh with config, in mode 13h.
inline void StartMachineInMode13h(
    const velmira::platform::MachineConfig& config = velmira::platform::MachineConfig{}) {
  velmira::platform::ResetMachine(config);
  SetVideoMode(0x13);
}

// The pixel at x, y of an unchained page (16000 bytes of each plane a page).
inline uint8_t PagePixel(int page, int x, int y) {
  return velmira::platform::VgaPlane(x & 3)[page * 16000 + y * 80 + x / 4];
}

// Whether the font's glyph code shows at x, y of page 0, in fg on bg: all
// 6 x 6 pixels of its cell.
inline bool CellShows(int x, int y, int code, uint8_t fg, uint8_t bg) {
  for (int r = 0; r < 6; ++r) {
    for (int k = 0; k < 6; ++k) {
      const bool set = (velmira::screen::Font[6 * code + r] & velmira::screen::BitMasks[k]) != 0;
      if (PagePixel(0, x + k, y + r) != (set ? fg : bg)) return false;
    }
  }
  return true;
}

// All four planes as one copy, plane 0 first.
inline std::vector<uint8_t> CaptureVideoMemory() {
  std::vector<uint8_t> bytes(4 * velmira::platform::kPlaneSize);
  for (int plane = 0; plane < 4; ++plane) {
    std::memcpy(bytes.data() + plane * velmira::platform::kPlaneSize,
                velmira::platform::VgaPlane(plane), velmira::platform::kPlaneSize);
  }
  return bytes;
}
