#include "frontends/window/window_pacing.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>

using namespace velmira::platform;
using namespace velmira::window;
using namespace std::chrono_literals;

namespace {

// Real time as the test sets it: the pacing never reads the host's clock here.
Pacing::RealClock::time_point realNow{};
Pacing::RealClock::time_point ReadTestClock() {
  return realNow;
}

constexpr EmulatedTime kMs = kPicosecondsPerMillisecond;

// A descriptor with something to read, so that a wait for real time that
// would sleep ends at once and says so.
class ReadyInput {
 public:
  ReadyInput() {
    EXPECT_EQ(pipe(fds_), 0);
    EXPECT_EQ(write(fds_[1], "k", 1), 1);
  }
  ~ReadyInput() {
    close(fds_[0]);
    close(fds_[1]);
  }
  ReadyInput(const ReadyInput&) = delete;
  ReadyInput& operator=(const ReadyInput&) = delete;
  int Fd() const { return fds_[0]; }

 private:
  int fds_[2] = {-1, -1};
};

// Whether the pacing would sleep for emulated time now: a wait that would
// is ended by the ready input and gives true.
bool WouldSleep(Pacing& pacing, EmulatedTime now, const ReadyInput& input) {
  return pacing.WaitForRealTimeOrInput(now, input.Fd());
}

TEST(PacingTest, PacedRealTimeFollowsEmulatedTimeFromTheStart) {
  ReadyInput input;
  realNow = Pacing::RealClock::time_point{} + 1h;
  Pacing pacing(ReadTestClock);
  pacing.Start(500 * kMs, false);
  // The frame at the start is due now; one 14 ms on waits until real time
  // gets there, and not once it has.
  EXPECT_FALSE(WouldSleep(pacing, 500 * kMs, input));
  EXPECT_TRUE(WouldSleep(pacing, 514 * kMs, input));
  realNow += 13ms;
  EXPECT_TRUE(WouldSleep(pacing, 514 * kMs, input));
  realNow += 1ms;
  EXPECT_FALSE(WouldSleep(pacing, 514 * kMs, input));
  // Paced, the keyboard repeats on emulated time and every picture is shown.
  EXPECT_EQ(pacing.KeyboardClock(514 * kMs), 514 * kMs);
  EXPECT_TRUE(pacing.PictureDue());
  EXPECT_TRUE(pacing.PictureDue());
}

// Behind real time the pacing catches up at once, unless it fell further
// behind than it may: then it counts afresh from where it stands.
TEST(PacingTest, FallingTooFarBehindCountsAfresh) {
  struct Case {
    std::chrono::milliseconds behind;
    bool nextFrameWaits;  // 10 ms of emulated time after the late frame
  };
  const Case cases[] = {
      {50ms, false},   // still catching up: the next frame is already late
      {100ms, false},  // as far behind as it may fall
      {101ms, true},   // past it: real time restarts at the late frame
      {3s, true},
  };
  ReadyInput input;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.behind.count());
    realNow = Pacing::RealClock::time_point{} + 1h;
    Pacing pacing(ReadTestClock);
    pacing.Start(0, false);
    realNow += 20ms + c.behind;
    EXPECT_FALSE(WouldSleep(pacing, 20 * kMs, input));
    EXPECT_EQ(WouldSleep(pacing, 30 * kMs, input), c.nextFrameWaits);
  }
}

TEST(PacingTest, UnpacedNeverWaitsAndShowsAPictureADisplayRefresh) {
  struct Case {
    int displayHz;
    std::chrono::microseconds period;
  };
  const Case cases[] = {{0, 16'667us}, {60, 16'667us}, {144, 6'945us}};
  ReadyInput input;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.displayHz);
    realNow = Pacing::RealClock::time_point{} + 1h;
    Pacing pacing(ReadTestClock);
    pacing.Start(0, true);
    pacing.SetDisplayRate(c.displayHz);
    EXPECT_FALSE(WouldSleep(pacing, 10'000 * kMs, input));
    EXPECT_TRUE(pacing.PictureDue());
    EXPECT_FALSE(pacing.PictureDue());
    realNow += c.period - 2us;
    EXPECT_FALSE(pacing.PictureDue());
    realNow += 2us;
    EXPECT_TRUE(pacing.PictureDue());
    EXPECT_FALSE(pacing.PictureDue());
  }
}

// Unpaced, a second of emulated time can pass in a millisecond: the keyboard
// repeats on real time since the start instead.
TEST(PacingTest, UnpacedKeyboardClockIsRealTimeSinceTheStart) {
  realNow = Pacing::RealClock::time_point{} + 1h;
  Pacing pacing(ReadTestClock);
  pacing.Start(7'000 * kMs, true);
  EXPECT_EQ(pacing.KeyboardClock(9'000 * kMs), 0u);
  realNow += 5ms;
  EXPECT_EQ(pacing.KeyboardClock(9'000 * kMs), 5 * kMs);
}

TEST(PacingTest, RealMillisecondPassedOncePerMillisecond) {
  realNow = Pacing::RealClock::time_point{} + 1h;
  Pacing pacing(ReadTestClock);
  pacing.Start(0, false);
  EXPECT_TRUE(pacing.RealMillisecondPassed());
  realNow += 999us;
  EXPECT_FALSE(pacing.RealMillisecondPassed());
  realNow += 1us;
  EXPECT_TRUE(pacing.RealMillisecondPassed());
  realNow += 1us;
  EXPECT_FALSE(pacing.RealMillisecondPassed());
}

}  // namespace
