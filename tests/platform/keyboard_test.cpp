#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/clock.h"
#include "platform/machine.h"

namespace {

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMachine(MachineConfig{});
    checks.clear();
    counts.clear();
  }
  void TearDown() override { DetachFrontEnd(); }

  static inline std::vector<bool> checks;
  static inline std::vector<uint32_t> counts;
};

TEST_F(KeyboardTest, BufferHoldsFifteenKeystrokesInOrder) {
  for (int i = 0; i < kKeyBufferCapacity; ++i) {
    EXPECT_TRUE(PutKeystroke(static_cast<uint8_t>(30 + i), static_cast<uint8_t>('a' + i)));
  }
  EXPECT_FALSE(PutKeystroke(50, 'z')) << "a full buffer drops the key";
  EXPECT_EQ(KeystrokesBuffered(), kKeyBufferCapacity);
  for (int i = 0; i < kKeyBufferCapacity; ++i) EXPECT_EQ(ReadKeyByte(), 'a' + i);
  EXPECT_EQ(KeystrokesBuffered(), 0);
  EXPECT_FALSE(KeyWaiting());
  // The ring wraps: room for fifteen more.
  for (int i = 0; i < kKeyBufferCapacity; ++i) EXPECT_TRUE(PutKeystroke(1, 'x'));
}

TEST_F(KeyboardTest, ExtendedKeyGivesZeroThenItsScanCode) {
  PutKeystroke(kScanDown, 0);
  PutKeystroke(kScanEnter, 13);
  EXPECT_TRUE(KeyWaiting());
  EXPECT_EQ(ReadKeyByte(), 0);
  EXPECT_EQ(KeystrokesBuffered(), 1);
  EXPECT_TRUE(KeyWaiting()) << "the pending scan code is waiting";
  EXPECT_EQ(ReadKeyByte(), kScanDown);
  EXPECT_EQ(ReadKeyByte(), 13);
  EXPECT_FALSE(KeyWaiting());
}

TEST_F(KeyboardTest, EmptyChecksCountUntilAKeyIsPutOrRead) {
  FrontEnd frontEnd;
  frontEnd.keyboardCheck = [](bool waiting) { checks.push_back(waiting); };
  AttachFrontEnd(frontEnd);

  EmulatedTime before = EmulatedNow();
  EXPECT_FALSE(KeyWaiting());
  EXPECT_EQ(EmulatedNow() - before, CostOf(Cost::KeyboardCheck));
  EXPECT_FALSE(KeyWaiting());
  EXPECT_EQ(EmptyKeyChecksInARow(), 2u);
  EXPECT_EQ(checks, (std::vector<bool>{false, false}));

  EXPECT_TRUE(PutKeystroke(30, 'a'));
  EXPECT_EQ(EmptyKeyChecksInARow(), 0u);
  EXPECT_TRUE(KeyWaiting());
  EXPECT_EQ(EmptyKeyChecksInARow(), 0u);
  EXPECT_EQ(checks.back(), true);

  EXPECT_EQ(ReadKeyByte(), 'a');
  EXPECT_FALSE(KeyWaiting());
  EXPECT_EQ(EmptyKeyChecksInARow(), 1u);
  EXPECT_TRUE(PutKeystroke(31, 's'));
  EXPECT_EQ(EmptyKeyChecksInARow(), 0u) << "a key put in resets the count";
}

TEST_F(KeyboardTest, ReadWaitsWhileFrontEndsPutKeysIn) {
  FrontEnd frontEnd;
  // The front end types a key at the third refresh.
  frontEnd.refresh = [] {
    if (FramesElapsed() == 3) PutKeystroke(kScanRight, 0);
  };
  frontEnd.keyboardCheck = [](bool waiting) {
    if (!waiting) counts.push_back(EmptyKeyChecksInARow());
  };
  AttachFrontEnd(frontEnd);
  EXPECT_EQ(ReadKeyByte(), 0);
  EXPECT_EQ(FramesElapsed(), 3u);
  // The wait is a series of empty checks, seen by the front end as idle.
  ASSERT_GT(counts.size(), 2u);
  for (size_t i = 0; i < counts.size(); ++i) EXPECT_EQ(counts[i], i + 1);
  EXPECT_EQ(EmptyKeyChecksInARow(), 0u);
  EXPECT_EQ(ReadKeyByte(), kScanRight);
}

}  // namespace
