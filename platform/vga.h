// The emulated VGA adapter: four 64 KB planes behind the A000h window, the
// Sequencer, Graphics Controller, CRTC, Miscellaneous Output, Input Status 1
// and the DAC. The program reaches it through port I/O and the video memory
// window; front ends read the picture it shows.
//
// Not emulated, as the magazine needs none of it: write modes other than 0,
// the Bit Mask (writes act as with FFh), Set/Reset, Data Rotate and its
// logical functions, the latches, read mode 1, odd/even addressing, the
// Attribute Controller (the picture goes straight to the DAC), split screen,
// panning and the CRTC's timing registers. Ports without an emulated register
// drop writes and read FFh. A debug build says on standard error, once a process
// of each, when a program uses another write mode, another Bit Mask or such a
// port.
#pragma once

#include <cstdint>

namespace velmira::platform {

constexpr uint16_t kVideoSegment = 0xA000;
constexpr uint32_t kPlaneSize = 65536;
constexpr int kDisplayWidth = 320;
constexpr int kDisplayHeight = 200;

// Port input and output. A 16-bit write sends the low byte to port and the
// high byte to port + 1, as OUT DX, AX does on the VGA's index/data pairs.
void PortOut8(uint16_t port, uint8_t value);
void PortOut16(uint16_t port, uint16_t value);
uint8_t PortIn8(uint16_t port);

// The video memory window, addressed as real-mode segment:offset. Addresses
// outside A000:0000 to A000:FFFF are not video memory: writes are dropped and
// reads give FFh. Offsets wrap within the segment as string moves do.
void VideoWrite8(uint16_t segment, uint16_t offset, uint8_t value);
uint8_t VideoRead8(uint16_t segment, uint16_t offset);
// String moves: count bytes in one call (rep movsb / movsw), through the Map
// Mask on the way in and Read Map Select on the way out.
void VideoStoreBytes(uint16_t segment, uint16_t offset, const uint8_t* source, uint32_t count);
void VideoLoadBytes(uint8_t* destination, uint16_t segment, uint16_t offset, uint32_t count);
void VideoFill(uint16_t segment, uint16_t offset, uint8_t value, uint32_t count);

// The picture the adapter shows now, as 320 x 200 colour indices, read out of
// the planes the way the CRTC addresses them. Text mode shows black.
void RenderDisplayIndices(uint8_t* indices /* 320 * 200 */);
// The same picture through the DAC, 3 bytes (R, G, B) a pixel, 8 bits each.
void RenderDisplayRgb(uint8_t* rgb /* 320 * 200 * 3 */);
// One row y (0 to 199) of that picture.
void RenderDisplayRow(int y, uint8_t* row /* 320 */);

// What a front end last saw of video memory, so that it redraws only what
// changed: kept by the front end, brought up to date by DisplayRowsWritten.
struct DisplayWatch {
  uint32_t stamp = 0;  // 0: nothing seen yet
  uint32_t layout = 0;
};
// Sets rows[y] for each display row whose video memory may have been written
// since watch was last passed here, every row the first time, after a reset
// or when the CRTC now reads the planes otherwise; clears the others. A row
// set may still show what it showed: the test is by 80-byte plane line.
void DisplayRowsWritten(DisplayWatch& watch, bool* rows /* 200 */);

// DAC entry as 8-bit components, 0 -> 0 and 63 -> 255.
void DacColourRgb(uint8_t index, uint8_t* rgb /* 3 */);
// A count that moves on with every change of the DAC's colours (a write, a
// reset): a front end that saw the same count needs to read none of them.
uint32_t DacChanges();

// A read-only view of a plane for front ends and tests; no cost, no side
// effects. Writes go through the video memory window, which keeps the row
// tracking; tests that must write straight in use WritableVgaPlane (testing.h).
const uint8_t* VgaPlane(int plane);

// Loads the register values and DAC of a BIOS mode; used by the BIOS mode set.
void VgaLoadModeRegisters(uint8_t mode);
void VgaClearMemory();

void ResetVga();

}  // namespace velmira::platform
