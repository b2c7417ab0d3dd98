#include "frontends/window/window_pacing.h"

#include <poll.h>

#include <chrono>
#include <ctime>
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
  RealClock::time_point lastMillisecond{};
};

Pacing pacing;

RealClock::duration RealDuration(EmulatedTime picoseconds) {
  return std::chrono::duration_cast<RealClock::duration>(
      std::chrono::nanoseconds(picoseconds / 1000));
}

}  // namespace

void StartPacing(EmulatedTime now, bool unpaced) {
  pacing.unpaced = unpaced;
  pacing.realBase = RealClock::now();
  pacing.emulatedBase = now;
  SetDisplayRate(0);
}

void SetDisplayRate(int displayHz) {
  pacing.displayPeriod = std::chrono::duration_cast<RealClock::duration>(
      std::chrono::duration<double>(1.0 / (displayHz > 0 ? displayHz : 60)));
  pacing.lastPicture = RealClock::now() - pacing.displayPeriod;
}

bool WaitForRealTimeOrInput(EmulatedTime now, int inputFd) {
  if (pacing.unpaced) return false;
  RealClock::time_point due = pacing.realBase + RealDuration(now - pacing.emulatedBase);
  RealClock::time_point real = RealClock::now();
  if (due > real) {
    if (inputFd < 0) {
      std::this_thread::sleep_until(due);
      return false;
    }
    auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(due - real).count();
    timespec timeout{static_cast<time_t>(wait / 1'000'000'000),
                     static_cast<long>(wait % 1'000'000'000)};
    pollfd input{inputFd, POLLIN, 0};
    return ppoll(&input, 1, &timeout, nullptr) > 0;
  }
  if (real - due > RealDuration(kMostPacingLag)) {
    // The host stalled (or is too slow): going on at the machine's pace from
    // here beats racing to make up the lost time.
    pacing.realBase = real;
    pacing.emulatedBase = now;
  }
  return false;
}

bool RealMillisecondPassed() {
  RealClock::time_point real = RealClock::now();
  if (real - pacing.lastMillisecond < std::chrono::milliseconds(1)) return false;
  pacing.lastMillisecond = real;
  return true;
}

bool PictureDue() {
  if (!pacing.unpaced) return true;
  RealClock::time_point real = RealClock::now();
  if (real - pacing.lastPicture < pacing.displayPeriod) return false;
  pacing.lastPicture = real;
  return true;
}

EmulatedTime KeyboardClock(EmulatedTime now) {
  if (!pacing.unpaced) return now;
  auto real =
      std::chrono::duration_cast<std::chrono::nanoseconds>(RealClock::now() - pacing.realBase);
  return static_cast<EmulatedTime>(real.count()) * 1000;
}
