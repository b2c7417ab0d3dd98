// What only tests (and the benchmarks) use: views into the devices' state
// that no program has, and faults injected into the devices. The devices
// define these; the front ends, the screen library and the magazine never
// include this header.
#pragma once

#include <cstdint>

#include "platform/files.h"

namespace velmira::platform {

// The VGA's registers as last written; no cost, no side effects.
uint8_t VgaSequencerRegister(uint8_t index);
uint8_t VgaGraphicsRegister(uint8_t index);
uint8_t VgaCrtcRegister(uint8_t index);
uint8_t VgaMiscOutput();
uint8_t VgaDacComponent(uint16_t index /* 0 .. 767 */);
// A plane to write straight into, as no program can. The whole plane counts
// as written for the front ends' row tracking (DisplayRowsWritten), so write
// before the next look at the display.
uint8_t* WritableVgaPlane(int plane);

// The video mode the BIOS set last.
uint8_t CurrentVideoMode();

// Heap allocations not yet released, and the free bytes in all.
uint32_t HeapBlocksInUse();
uint32_t HeapFree();

// Files the program has open.
int OpenFileCount();
// The nth call (1 = the next one) of op fails with error and does nothing
// else. One fault per operation kind is armed at a time.
void InjectFileFault(FileOp op, uint32_t nth, DosError error);
void ClearFileFaults();

// Puts a keystroke in the buffer, as the BIOS keyboard interrupt does; a
// full buffer drops the key (false).
bool PutKeystroke(uint8_t scanCode, uint8_t characterCode);
int KeystrokesBuffered();

bool InterruptsEnabled();

}  // namespace velmira::platform
