// Keeps real time in step with emulated time: the window sleeps until the
// host clock reaches the emulated time of the frame it is about to show.
#pragma once

#include <chrono>

#include "platform/clock.h"

namespace velmira::window {

// The host may fall this far behind before the pacing gives up catching up
// and starts counting afresh from now.
constexpr platform::EmulatedTime kMostPacingLag = 100 * platform::kPicosecondsPerMillisecond;

class Pacing {
 public:
  using RealClock = std::chrono::steady_clock;
  // Reads real time: the host's steady clock, or a test's own.
  using ReadClock = RealClock::time_point (*)();

  explicit Pacing(ReadClock readClock = &HostNow) : readClock_(readClock) {}

  // Starts counting real time from now, at emulated time now: called as the
  // machine starts, so that the time taken to open the window is caught up at
  // once. unpaced runs as fast as the host goes.
  void Start(platform::EmulatedTime now, bool unpaced);
  // When unpaced, at most displayHz pictures a second are shown (60 when 0).
  void SetDisplayRate(int displayHz);
  // Sleeps (never spins) until real time has caught up with emulated time now,
  // or until inputFd (when not -1) has something to read, which gives true;
  // returns false at once when unpaced.
  bool WaitForRealTimeOrInput(platform::EmulatedTime now, int inputFd);
  // Real time has moved on by at least a millisecond since the last call that
  // said so, or since EventsRead; reads the clock and nothing else.
  bool RealMillisecondPassed();
  // The host's events were read just now: the program's next key check
  // within a millisecond need not read them again.
  void EventsRead();
  // Whether a picture should be shown now: always when paced; when unpaced,
  // once a display refresh has passed since the last picture shown.
  bool PictureDue();
  // The clock of the keyboard's repeat: emulated time when paced; real time
  // when unpaced, where a second of emulated time can pass in a millisecond
  // and every key would repeat before it is let go.
  platform::EmulatedTime KeyboardClock(platform::EmulatedTime now) const;

 private:
  static RealClock::time_point HostNow() { return RealClock::now(); }

  ReadClock readClock_;
  bool unpaced_ = false;
  RealClock::duration displayPeriod_{};
  // Real time that corresponds to emulated time emulatedBase_.
  RealClock::time_point realBase_{};
  platform::EmulatedTime emulatedBase_ = 0;
  RealClock::time_point lastPicture_{};
  RealClock::time_point lastMillisecond_{};
};

}  // namespace velmira::window
