// Setting the display up and down: the VGA check, the unchained 320 x 200
// mode, which page is shown, and whole-page fills.
#include <cstring>

#include "platform/bios.h"
#include "platform/interrupts.h"
#include "screen/library_state.h"
#include "screen/screen.h"
#include "screen/vga_ports.h"

namespace velmira::screen {

using namespace velmira::platform;

namespace {

constexpr uint8_t kDisplayVgaMono = 0x07;
constexpr uint8_t kDisplayVgaColour = 0x08;
constexpr uint8_t kMiscColourPorts = 0x01;

uint8_t Low(uint16_t word) {
  return static_cast<uint8_t>(word & 0xFF);
}

// Read display combination code: supported, and an analog display on a VGA.
bool IsVga() {
  BiosRegisters registers;
  registers.ax = 0x1A00;
  CallVideoBios(registers);
  uint8_t display = Low(registers.bx);
  return Low(registers.ax) == 0x1A && (display == kDisplayVgaMono || display == kDisplayVgaColour);
}

// Read-modify-write of one indexed register: clear the bits of clear, set those of set.
void ChangeIndexedRegister(uint16_t indexPort, uint8_t index, uint8_t clear, uint8_t set) {
  PortOut8(indexPort, index);
  uint16_t dataPort = static_cast<uint16_t>(indexPort + 1);
  uint8_t value = PortIn8(dataPort);
  PortOut8(dataPort, static_cast<uint8_t>((value & ~clear) | set));
}

}  // namespace

void InitScreenLibrary() {
  ScreenError = IsVga() ? kScreenOk : kScreenNoVga;
  ActivePage = 0;
  LineColor = 15;
  BiosRegisters registers;
  registers.ax = 0x0F00;  // get video mode
  CallVideoBios(registers);
  SavedVideoMode = Low(registers.ax);
  std::memcpy(CurrentPalette, DefaultPalette, sizeof CurrentPalette);
  // Miscellaneous Output bit 0 says where the CRTC answers: colour or mono ports.
  CrtcPort = (PortIn8(kMiscOutputReadPort) & kMiscColourPorts) != 0 ? 0x3D4 : 0x3B4;
  StatusPort = static_cast<uint16_t>(CrtcPort + 6);
}

void SetPlanarMode() {
  BiosRegisters registers;
  registers.ax = 0x0013;  // set mode 13h
  CallVideoBios(registers);
  // Memory Mode: chain 4 off (bit 3), odd/even off (bit 2), so each plane is addressed alone.
  ChangeIndexedRegister(kSequencerIndexPort, kMemoryModeIndex, 0x08, 0x04);
  // Map Mask: all four planes, to clear them at once.
  SelectPlanesForWriting(kAllPlanes);
  VideoFill(kVideoSegment, 0, 0, 65536);
  // Underline Location: double-word addressing off.
  ChangeIndexedRegister(CrtcPort, kUnderlineIndex, 0x40, 0x00);
  // Mode Control: byte addressing, 80 bytes of each plane per row.
  ChangeIndexedRegister(CrtcPort, kModeControlIndex, 0x00, 0x40);
  ShowPage(static_cast<uint8_t>(1 - ActivePage));
  SetPalette(DefaultPalette, false);
}

void ShowPage(uint8_t page) {
  uint16_t start = PageOffsets[page & 3];
  uint16_t dataPort = static_cast<uint16_t>(CrtcPort + 1);
  DisableInterrupts();
  PortOut8(CrtcPort, kStartLowIndex);  // Start Address Low
  PortOut8(dataPort, static_cast<uint8_t>(start & 0xFF));
  PortOut8(CrtcPort, kStartHighIndex);  // Start Address High
  PortOut8(dataPort, static_cast<uint8_t>(start >> 8));
  EnableInterrupts();
}

void ClearPage(uint8_t page, uint8_t colour) {
  if (!IsPage(page)) {
    ScreenError = kScreenBadPage;
    return;
  }
  // Map Mask: all four planes, four pixels a byte.
  SelectPlanesForWriting(kAllPlanes);
  VideoFill(PageSegments[page], 0, colour, 16000);
}

void RestoreTextMode() {
  BiosRegisters registers;
  registers.ax = SavedVideoMode;  // AH = 0: set mode
  CallVideoBios(registers);
}

}  // namespace velmira::screen
