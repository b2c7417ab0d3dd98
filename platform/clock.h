// The emulated clock: time advances only by the cost of what the program asks
// of the machine, so animations keep a period machine's pace and every run is
// reproducible.
#pragma once

#include <cstdint>

namespace velmira::platform {

// What a machine operation costs; the costs themselves live in clock.cpp.
enum class Cost : uint8_t {
  VideoByte,      // one byte of video memory read or written
  PortAccess,     // one IN or OUT, 8 or 16 bits
  InterruptMask,  // one CLI or STI
  KeyboardCheck,  // one "is a key waiting" test through the BIOS
  KeyboardRead,   // one byte taken from the keyboard
  HeapCall,       // one allocate, release or largest-free-block query
  FileCall,       // one open, read, size, position, seek or close
  FileByte,       // one byte moved by a file read
  BiosVideoCall,  // one int 10h service other than a mode set
  BiosModeSet,    // one int 10h mode set, memory clear included
  ConsoleWrite,   // one text written to the console
};

// Emulated time in picoseconds since the machine was reset.
using EmulatedTime = uint64_t;

constexpr EmulatedTime kPicosecondsPerSecond = 1'000'000'000'000ull;
constexpr EmulatedTime kPicosecondsPerMillisecond = 1'000'000'000ull;

// The VGA's 320 x 200 modes refresh at 70.086 Hz: 449 lines per frame, of
// which lines 412 and 413 are the vertical retrace.
constexpr EmulatedTime kFramePeriod = 14'268'184'799ull;  // 1e12 / 70.086
constexpr uint32_t kLinesPerFrame = 449;
constexpr uint32_t kRetraceFirstLine = 412;
constexpr uint32_t kRetraceLines = 2;

constexpr int kCostKinds = static_cast<int>(Cost::ConsoleWrite) + 1;

// The clock's state is visible here only so that ChargeCost's common path, an
// add and a compare, inlines into every device; nothing else touches it.
struct ClockState {
  EmulatedTime now = 0;
  EmulatedTime nextRetrace = 0;  // start of the retrace of frame `frames`
  uint64_t frames = 0;
  EmulatedTime costs[kCostKinds] = {};
  bool inRefresh = false;
};
extern ClockState clockState;

// Counts the frames whose retrace `now` has reached and refreshes.
void PassRetraces();

// Charges count times the cost of kind; reaching the next frame's retrace
// runs the attached front end's refresh hook (front_end.h).
inline void ChargeCost(Cost kind, uint32_t count = 1) {
  clockState.now += clockState.costs[static_cast<int>(kind)] * count;
  if (clockState.now >= clockState.nextRetrace) PassRetraces();
}

EmulatedTime EmulatedNow();

// Frames whose retrace has begun since the reset.
uint64_t FramesElapsed();

// True while the emulated beam is in the vertical retrace.
bool InVerticalRetrace();
// True while the beam is outside the displayed area (Input Status 1 bit 0).
bool InDisplayBlank();

// Divides every cost by factor (> 0); factor 0 is not allowed.
void SetMachineSpeed(double factor);

// Cost in picoseconds of one operation of kind at the current speed.
EmulatedTime CostOf(Cost kind);

void ResetClock();

}  // namespace velmira::platform
