// The video BIOS (interrupt 10h): set mode, get mode, display combination code.
#pragma once

#include <cstdint>

namespace velmira::platform {

struct BiosRegisters {
  uint16_t ax = 0;
  uint16_t bx = 0;
  uint16_t cx = 0;
  uint16_t dx = 0;
};

enum class Adapter : uint8_t { Vga, Ega };

// Runs one int 10h call with the registers in and out.
void CallVideoBios(BiosRegisters& registers);

// Chooses the adapter the BIOS reports; Ega answers no display combination
// code, so no VGA is found.
void SetAdapter(Adapter adapter);

// Back to power-on: adapter as chosen, text mode 03h.
void ResetBios();

}  // namespace velmira::platform
