/*
 * Keeps emulated time in step with the host's steady clock, or lets it run free when unpaced.
 * StartPacing comes first: it ties one emulated moment to one real moment, and the other functions
 * measure from that pair or from the last picture.
 */
#include "host/window/window_pacing.h"

#include <chrono>
#include <thread>

namespace {

using RealClock = std::chrono::steady_clock;

struct Pacing {
  bool unpaced = false;
  RealClock::duration displayPeriod{};
  // Real time that corresponds to emulated time emulatedBase.
  RealClock::time_point realBase{};
  EmulatedTime emulatedBase = 0;
  RealClock::time_point lastPicture{};
};

Pacing gPacing;

// Picoseconds to nanoseconds; the remainder is dropped.
RealClock::duration RealDuration(EmulatedTime picoseconds) {
  return std::chrono::duration_cast<RealClock::duration>(
      std::chrono::nanoseconds(picoseconds / 1000));
}

}  // namespace

void StartPacing(EmulatedTime now, bool unpaced) {
  gPacing.unpaced = unpaced;
  gPacing.realBase = RealClock::now();
  gPacing.emulatedBase = now;
  SetDisplayRate(0);
}

// A rate of 0 or less counts as 60 Hz. Setting lastPicture one period back makes a picture due at
// once.
void SetDisplayRate(int displayHz) {
  gPacing.displayPeriod = std::chrono::duration_cast<RealClock::duration>(
      std::chrono::duration<double>(1.0 / (displayHz > 0 ? displayHz : 60)));
  gPacing.lastPicture = RealClock::now() - gPacing.displayPeriod;
}

void WaitForRealTime(EmulatedTime now) {
  if (gPacing.unpaced) return;
  RealClock::time_point due = gPacing.realBase + RealDuration(now - gPacing.emulatedBase);
  RealClock::time_point real = RealClock::now();
  if (due > real) {
    std::this_thread::sleep_until(due);
  } else if (real - due > RealDuration(kMostPacingLag)) {
    // The host stalled (or is too slow): going on at the machine's pace from
    // here beats racing to make up the lost time.
    gPacing.realBase = real;
    // Both bases move together, so now is due at this very moment.
    gPacing.emulatedBase = now;
  }
}

// Limits pictures only when unpaced.
bool PictureDue() {
  if (!gPacing.unpaced) return true;
  RealClock::time_point real = RealClock::now();
  if (real - gPacing.lastPicture < gPacing.displayPeriod) return false;
  gPacing.lastPicture = real;
  return true;
}

// Unpaced emulated time may race, so key repeats follow real time since StartPacing.
EmulatedTime KeyboardClock(EmulatedTime now) {
  if (!gPacing.unpaced) return now;
  auto real =
      std::chrono::duration_cast<std::chrono::nanoseconds>(RealClock::now() - gPacing.realBase);
  return static_cast<EmulatedTime>(real.count()) * 1000;
}
