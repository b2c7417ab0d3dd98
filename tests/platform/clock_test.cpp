/*
 * Checks the emulated clock: what operations cost, how machine speed scales those costs, and how
 * passing time triggers the front end's refresh hook. Time moves when ChargeCost is called, and
 * each charge may cross one or more vertical retraces. The hooks count their calls in static
 * members, which the tests compare with FramesElapsed. Fixed reset state matters throughout, since
 * the retrace positions are measured from time zero.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include "platform/console.h"
#include "platform/machine.h"
#include "tests/support/hook_front_end.h"

using namespace velmira::platform;

namespace {

class ClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMachine(MachineConfig{});
    refreshes = 0;
    depth = 0;
    deepest = 0;
  }
  // Keeps this test's hook from running during the charges of a later one.
  void TearDown() override { DetachFrontEnd(); }

  // Static, so that the hook lambdas can reach the counters without capturing anything; SetUp
  // therefore has to zero them.
  static inline int refreshes = 0;
  static inline int depth = 0;
  static inline int deepest = 0;
};

double Milliseconds(EmulatedTime time) {
  return static_cast<double>(time) / static_cast<double>(kPicosecondsPerMillisecond);
}

// The costs must keep the three animations at the period machine's pace.
TEST_F(ClockTest, CostTableGivesThePeriodPaceOfTheAnimations) {
  // Each sum multiplies the operations in one animation step by their costs: 30 rows and a
  // keyboard check for a wave step, 36000 pixels for an article page. The bounds below allow ten
  // per cent either way.
  EmulatedTime waveRow =
      8 * CostOf(Cost::PortAccess) + 512 * CostOf(Cost::VideoByte) + 3 * CostOf(Cost::HeapCall);
  EmulatedTime waveStep = 30 * waveRow + CostOf(Cost::KeyboardCheck);
  EmulatedTime pixel =
      CostOf(Cost::PortAccess) + CostOf(Cost::VideoByte) + 2 * CostOf(Cost::InterruptMask);
  EmulatedTime articlePage = 36000 * pixel;
  EmulatedTime marquee =
      4 * CostOf(Cost::PortAccess) + 406 * CostOf(Cost::VideoByte) + CostOf(Cost::KeyboardCheck);

  EXPECT_NEAR(Milliseconds(waveStep), 6.0, 0.6);
  EXPECT_NEAR(Milliseconds(articlePage), 100.0, 10.0);
  EXPECT_NEAR(Milliseconds(marquee), 0.25, 0.025);
}

TEST_F(ClockTest, SpeedDividesEveryCostOnce) {
  EmulatedTime standard = CostOf(Cost::FileCall);
  SetMachineSpeed(4.0);
  EXPECT_EQ(CostOf(Cost::FileCall), standard / 4);
  ChargeCost(Cost::FileCall, 3);
  // The single cost is divided and rounded first and then multiplied, so three charges in one call
  // equal three separate ones.
  EXPECT_EQ(EmulatedNow(), 3 * (standard / 4));
  SetMachineSpeed(0.5);
  // Speed applies to the standard cost, not to the previous setting: 0.5 after 4.0 gives twice the
  // standard.
  EXPECT_EQ(CostOf(Cost::FileCall), standard * 2);
  SetMachineSpeed(1e30);
  EXPECT_GE(CostOf(Cost::VideoByte), 1u) << "time must still move";
}

TEST_F(ClockTest, RefreshRunsOncePerRetraceCrossed) {
  HookFrontEnd frontEnd;
  frontEnd.refresh = [] { ++refreshes; };
  AttachFrontEnd(frontEnd);

  // Frame k's retrace begins at k periods plus 412 of its 449 lines.
  EmulatedTime firstRetrace = kRetraceFirstLine * kFramePeriod / kLinesPerFrame;
  SetMachineSpeed(1.0);
  while (EmulatedNow() + CostOf(Cost::PortAccess) < firstRetrace) ChargeCost(Cost::PortAccess);
  // The loop stops less than one port access before the retrace, so the next charge is certain to
  // cross it.
  EXPECT_EQ(refreshes, 0);
  EXPECT_FALSE(InVerticalRetrace());
  ChargeCost(Cost::PortAccess);
  EXPECT_EQ(refreshes, 1);
  EXPECT_TRUE(InVerticalRetrace());
  EXPECT_TRUE(InDisplayBlank());

  // One long charge crossing many retraces refreshes once for each.
  EmulatedTime target = EmulatedNow() + CostOf(Cost::BiosModeSet) * 10;
  ChargeCost(Cost::BiosModeSet, 10);
  // The first retrace counts as one and each whole period after it adds another. A target 2.5
  // periods past the first would give 2 + 1 = 3.
  uint64_t expected = (target - firstRetrace) / kFramePeriod + 1;
  EXPECT_EQ(FramesElapsed(), expected);
  EXPECT_EQ(static_cast<uint64_t>(refreshes), expected);
}

TEST_F(ClockTest, ResetStartsTheFramesAfresh) {
  ChargeCost(Cost::BiosModeSet, 10);  // some 14 frames in
  ASSERT_GT(FramesElapsed(), 10u);
  // If the old frame count survived the reset, the early retraces would look as if they had
  // already been shown and the hook would stay silent.
  ResetMachine(MachineConfig{});
  HookFrontEnd frontEnd;
  frontEnd.refresh = [] { ++refreshes; };
  AttachFrontEnd(frontEnd);

  EmulatedTime firstRetrace = kRetraceFirstLine * kFramePeriod / kLinesPerFrame;
  while (EmulatedNow() + CostOf(Cost::PortAccess) < firstRetrace) ChargeCost(Cost::PortAccess);
  EXPECT_EQ(refreshes, 0);
  ChargeCost(Cost::PortAccess);
  EXPECT_EQ(refreshes, 1) << "the first retrace after a reset refreshes";
  EXPECT_EQ(FramesElapsed(), 1u);
}

TEST_F(ClockTest, RefreshHookThatChargesCostsDoesNotRecurse) {
  HookFrontEnd frontEnd;
  frontEnd.refresh = [] {
    ++refreshes;
    ++depth;
    if (depth > deepest) deepest = depth;
    // At VGA's 70 frames a second, retraces begin near 13, 27, 42 and 56 ms. The outer charge
    // reaches 20 ms and this one 60 ms, so four frames have passed though the hook ran once.
    ChargeCost(Cost::BiosModeSet, 2);  // crosses another retrace from inside the hook
    --depth;
  };
  AttachFrontEnd(frontEnd);
  ChargeCost(Cost::BiosModeSet);  // 20 ms: past the first retrace only
  EXPECT_EQ(deepest, 1);
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(FramesElapsed(), 4u) << "frames passed inside the hook still count";
  ChargeCost(Cost::BiosModeSet);  // 80 ms: past the fifth retrace
  EXPECT_EQ(refreshes, 2);
}

TEST_F(ClockTest, RefreshHookMayEndTheRun) {
  HookFrontEnd frontEnd;
  frontEnd.refresh = [] {
    ++refreshes;
    StopRun();
  };
  AttachFrontEnd(frontEnd);
  EXPECT_THROW(ChargeCost(Cost::BiosModeSet), ProgramEnded);
  // The exception leaves through ChargeCost while the hook is running. The mark that prevents
  // recursion must be cleared on that way out too, or the second charge would not call the hook.
  EXPECT_EQ(refreshes, 1);
  // The next frame still reaches the hook.
  EXPECT_THROW(ChargeCost(Cost::BiosModeSet), ProgramEnded);
  EXPECT_EQ(refreshes, 2);
}

}  // namespace
