#include "platform/clock.h"

#include <cmath>

#include "platform/front_end.h"

namespace velmira::platform {

namespace {

// Costs of the standard machine, in picoseconds, chosen so that the program's
// three animations keep the pace of the period machine:
//   title-wave step: 30 rows x (8 port writes + 512 video bytes + 3 heap calls)
//     + 1 keyboard check = 30 x (12 + 179.2 + 5.4) us + 100 us ~ 6.0 ms;
//   page of article text: 36000 pixels x (1 port write + 1 video byte + CLI + STI)
//     = 36000 x 2.79 us ~ 100 ms;
//   marquee pass: 4 port writes + 406 video bytes + 1 keyboard check ~ 0.25 ms.
constexpr EmulatedTime kStandardCosts[] = {
    350'000,         // VideoByte: 350 ns
    1'500'000,       // PortAccess: 1.5 us
    470'000,         // InterruptMask: 470 ns
    100'000'000,     // KeyboardCheck: 100 us
    20'000'000,      // KeyboardRead: 20 us
    1'800'000,       // HeapCall: 1.8 us
    200'000'000,     // FileCall: 200 us
    50'000,          // FileByte: 50 ns
    50'000'000,      // BiosVideoCall: 50 us
    20'000'000'000,  // BiosModeSet: 20 ms
    100'000'000,     // ConsoleWrite: 100 us
};
static_assert(sizeof(kStandardCosts) / sizeof(kStandardCosts[0]) == kCostKinds);

// Start of line `line` within a frame, in picoseconds from the frame's start.
constexpr EmulatedTime LineStart(uint32_t line) {
  return static_cast<EmulatedTime>(line) * kFramePeriod / kLinesPerFrame;
}

constexpr EmulatedTime RetraceStartOfFrame(uint64_t frame) {
  return frame * kFramePeriod + LineStart(kRetraceFirstLine);
}

EmulatedTime PositionInFrame() {
  return clockState.now % kFramePeriod;
}

// Clears the re-entry guard however the refresh hook leaves (it may throw).
struct RefreshGuard {
  RefreshGuard() { clockState.inRefresh = true; }
  ~RefreshGuard() { clockState.inRefresh = false; }
  RefreshGuard(const RefreshGuard&) = delete;
  RefreshGuard& operator=(const RefreshGuard&) = delete;
};

}  // namespace

ClockState clockState = {.nextRetrace = RetraceStartOfFrame(0)};

void PassRetraces() {
  while (clockState.now >= clockState.nextRetrace) {
    ++clockState.frames;
    clockState.nextRetrace = RetraceStartOfFrame(clockState.frames);
    // Frames that pass while a refresh hook charges costs are counted but not
    // refreshed again, or a hook that costs more than a frame would never end.
    if (clockState.inRefresh) continue;
    RefreshGuard guard;
    NotifyRefresh();
  }
}

EmulatedTime EmulatedNow() {
  return clockState.now;
}

uint64_t FramesElapsed() {
  return clockState.frames;
}

bool InVerticalRetrace() {
  EmulatedTime position = PositionInFrame();
  return position >= LineStart(kRetraceFirstLine) &&
         position < LineStart(kRetraceFirstLine + kRetraceLines);
}

bool InDisplayBlank() {
  return PositionInFrame() >= LineStart(400);
}

void SetMachineSpeed(double factor) {
  // A factor that is not a positive number is refused by the command line;
  // here it falls back to the standard machine rather than dividing by it.
  if (!(factor > 0.0) || !std::isfinite(factor)) factor = 1.0;
  for (int kind = 0; kind < kCostKinds; ++kind) {
    double scaled = std::round(static_cast<double>(kStandardCosts[kind]) / factor);
    // Every operation takes some time, or a wait for a key could never end.
    clockState.costs[kind] = scaled < 1.0 ? 1 : static_cast<EmulatedTime>(scaled);
  }
}

EmulatedTime CostOf(Cost kind) {
  return clockState.costs[static_cast<int>(kind)];
}

void ResetClock() {
  clockState.now = 0;
  clockState.frames = 0;
  clockState.nextRetrace = RetraceStartOfFrame(0);
  clockState.inRefresh = false;
  SetMachineSpeed(1.0);
}

}  // namespace velmira::platform
