/*
 * Answers int 10h calls from a small state that holds the chosen adapter and the current mode. A
 * recognised mode set goes through SetMode, which ResetBios also uses, so the VGA registers and
 * the recorded mode change together; the queries copy that state back into the caller's registers.
 * Time is charged last, once the call has taken effect.
 */
#include "platform/bios.h"

#include "platform/clock.h"
#include "platform/testing.h"
#include "platform/vga.h"

namespace velmira::platform {

namespace {

constexpr uint8_t kModeText = 0x03;
constexpr uint8_t kModeGraphics = 0x13;
constexpr uint8_t kModeKeepMemory = 0x80;    // AL bit 7 of a mode set
constexpr uint8_t kDisplayVgaColour = 0x08;  // display combination code
constexpr uint8_t kDccSupported = 0x1A;

struct BiosState {
  Adapter adapter = Adapter::Vga;
  uint8_t mode = kModeText;
};

BiosState bios;

uint8_t High(uint16_t word) {
  return static_cast<uint8_t>(word >> 8);
}
uint8_t Low(uint16_t word) {
  return static_cast<uint8_t>(word & 0xFF);
}
uint16_t Word(uint8_t high, uint8_t low) {
  return static_cast<uint16_t>((high << 8) | low);
}

bool KnownMode(uint8_t mode) {
  return mode == kModeText || mode == kModeGraphics;
}

void SetMode(uint8_t mode, bool clearMemory) {
  VgaLoadModeRegisters(mode);
  if (clearMemory) VgaClearMemory();
  bios.mode = mode;
}

}  // namespace

void CallVideoBios(BiosRegisters& registers) {
  uint8_t function = High(registers.ax);
  if (function == 0x00) {
    // Bit 7 is split off before the lookup: AL 93h selects mode 13h and keeps video memory, AL 13h
    // selects it and clears memory.
    uint8_t mode = Low(registers.ax) & static_cast<uint8_t>(~kModeKeepMemory);
    if (KnownMode(mode)) {
      SetMode(mode, (Low(registers.ax) & kModeKeepMemory) == 0);
      ChargeCost(Cost::BiosModeSet);
      return;
    }
  } else if (function == 0x0F) {
    uint8_t columns = bios.mode == kModeGraphics ? 40 : 80;
    registers.ax = Word(columns, bios.mode);
    registers.bx = Word(0, Low(registers.bx));
  } else if (registers.ax == 0x1A00 && bios.adapter == Adapter::Vga) {
    registers.ax = Word(High(registers.ax), kDccSupported);
    registers.bx = Word(0, kDisplayVgaColour);
  }
  // Anything else is not supported here and leaves the registers as they were.
  ChargeCost(Cost::BiosVideoCall);
}

uint8_t CurrentVideoMode() {
  return bios.mode;
}

void SetAdapter(Adapter adapter) {
  bios.adapter = adapter;
}

void ResetBios() {
  // Going straight to SetMode means a reset charges no emulated time.
  SetMode(kModeText, true);
}

}  // namespace velmira::platform
