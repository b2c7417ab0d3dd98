#include "frontends/window/window_pacing.h"

#include <poll.h>

#include <ctime>
#include <thread>

namespace velmira::window {

using namespace velmira::platform;

namespace {

std::chrono::steady_clock::duration RealDuration(EmulatedTime picoseconds) {
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::nanoseconds(picoseconds / 1000));
}

}  // namespace

void Pacing::Start(EmulatedTime now, bool unpaced) {
  unpaced_ = unpaced;
  realBase_ = readClock_();
  emulatedBase_ = now;
  SetDisplayRate(0);
}

void Pacing::SetDisplayRate(int displayHz) {
  displayPeriod_ = std::chrono::duration_cast<RealClock::duration>(
      std::chrono::duration<double>(1.0 / (displayHz > 0 ? displayHz : 60)));
  lastPicture_ = readClock_() - displayPeriod_;
}

bool Pacing::WaitForRealTimeOrInput(EmulatedTime now, int inputFd) {
  if (unpaced_) return false;
  RealClock::time_point due = realBase_ + RealDuration(now - emulatedBase_);
  RealClock::time_point real = readClock_();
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
    realBase_ = real;
    emulatedBase_ = now;
  }
  return false;
}

bool Pacing::RealMillisecondPassed() {
  RealClock::time_point real = readClock_();
  if (real - lastMillisecond_ < std::chrono::milliseconds(1)) return false;
  lastMillisecond_ = real;
  return true;
}

void Pacing::EventsRead() {
  lastMillisecond_ = RealClock::now();
}

bool Pacing::PictureDue() {
  if (!unpaced_) return true;
  RealClock::time_point real = readClock_();
  if (real - lastPicture_ < displayPeriod_) return false;
  lastPicture_ = real;
  return true;
}

EmulatedTime Pacing::KeyboardClock(EmulatedTime now) const {
  if (!unpaced_) return now;
  auto real = std::chrono::duration_cast<std::chrono::nanoseconds>(readClock_() - realBase_);
  return static_cast<EmulatedTime>(real.count()) * 1000;
}

}  // namespace velmira::window
