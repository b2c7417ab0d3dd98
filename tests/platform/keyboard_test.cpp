/*
 * Checks keyboard input at two levels: keystrokes put straight into the buffer, and key presses
 * reported by scan code, which are translated using the modifiers and locks in force. Both end in
 * the same buffer, which KeyWaiting polls and ReadKeyByte empties one byte at a time. Front-end
 * hooks observe the polling or supply keys during a wait, and PassKeyTime drives the repeat of a
 * held key. The fixture resets the machine before each test and detaches the front end afterwards.
 */
#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/clock.h"
#include "platform/machine.h"
#include "platform/testing.h"
#include "tests/support/hook_front_end.h"

using namespace velmira::platform;

namespace {

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMachine(MachineConfig{});
    checks.clear();
    counts.clear();
  }
  void TearDown() override { DetachFrontEnd(); }

  // Static, so the hook lambdas can record into them without a capture. They outlive a single test
  // for the same reason, hence the clearing in SetUp.
  static inline std::vector<bool> checks;
  static inline std::vector<uint32_t> counts;
};

TEST_F(KeyboardTest, BufferHoldsFifteenKeystrokesInOrder) {
  for (int i = 0; i < kKeyBufferCapacity; ++i) {
    EXPECT_TRUE(PutKeystroke(static_cast<uint8_t>(30 + i), static_cast<uint8_t>('a' + i)));
  }
  // The newest key is the one lost: the reads below still start at 'a' and end at 'o'.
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
  // The first read already takes the keystroke out of the buffer and holds its scan code aside, so
  // only Enter is counted here. The held byte must come out before Enter's 13.
  EXPECT_EQ(KeystrokesBuffered(), 1);
  EXPECT_TRUE(KeyWaiting()) << "the pending scan code is waiting";
  EXPECT_EQ(ReadKeyByte(), kScanDown);
  EXPECT_EQ(ReadKeyByte(), 13);
  EXPECT_FALSE(KeyWaiting());
}

TEST_F(KeyboardTest, EmptyChecksCountUntilAKeyIsPutOrRead) {
  HookFrontEnd frontEnd;
  frontEnd.keyboardCheck = [](bool waiting) { checks.push_back(waiting); };
  AttachFrontEnd(frontEnd);

  EmulatedTime before = EmulatedNow();
  EXPECT_FALSE(KeyWaiting());
  EXPECT_EQ(EmulatedNow() - before, CostOf(Cost::KeyboardCheck));
  EXPECT_FALSE(KeyWaiting());
  EXPECT_EQ(EmptyKeyChecksInARow(), 2u);
  EXPECT_EQ(checks, (std::vector<bool>{false, false}));

  EXPECT_TRUE(PutKeystroke(30, 'a'));
  // The put itself clears the count, before any check has seen the key.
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
  HookFrontEnd frontEnd;
  // The front end types a key at the third refresh.
  frontEnd.refresh = [] {
    // An extended key, so one put serves two reads: the first waits and returns 0, the last one in
    // the test gets the scan code without waiting.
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
  // The counts run 1, 2, 3 and so on, so nothing resets the counter during the wait.
  for (size_t i = 0; i < counts.size(); ++i) EXPECT_EQ(counts[i], i + 1);
  EXPECT_EQ(EmptyKeyChecksInARow(), 0u);
  EXPECT_EQ(ReadKeyByte(), kScanRight);
}

// What the program reads from the buffer as it stands.
std::vector<uint8_t> BytesWaiting() {
  // Asking KeyWaiting before each read means ReadKeyByte is never entered with nothing to give,
  // where it would wait. An extended key adds two bytes.
  std::vector<uint8_t> bytes;
  while (KeyWaiting()) bytes.push_back(ReadKeyByte());
  return bytes;
}

// Press and release carry the same time, so the key is not left down to repeat.
void Tap(ScanCode key, KeyTime time = 0) {
  ReportKey(key, true, time);
  ReportKey(key, false, time);
}

constexpr ScanCode kKeyA = 0x1E;
constexpr ScanCode kKeyM = 0x32;
constexpr ScanCode kKeypad2 = 0x50;
constexpr ScanCode kKeyF11 = 0x57;

TEST_F(KeyboardTest, PressesTranslateWithTheShiftStateAsTheBiosDoes) {
  // The held keys go down in the listed order and stay down while the key is tapped. Empty bytes
  // mean that the tap leaves nothing to read.
  struct Case {
    const char* what;
    std::vector<ScanCode> held;
    bool capsLock;
    bool numLock;
    ScanCode key;
    std::vector<uint8_t> bytes;
  };
  // Caps Lock and Shift cancel out on a letter, and Shift cancels Num Lock on the keypad. With
  // Ctrl and Alt both down Alt decides, giving 0 and the scan code instead of a control character.
  // The grey cursor key ignores Num Lock.
  const Case cases[] = {
      {"plain letter", {}, false, false, kKeyA, {'a'}},
      {"left Shift", {kPcKeyLeftShift}, false, false, kKeyA, {'A'}},
      {"right Shift", {kPcKeyRightShift}, false, false, kKeyA, {'A'}},
      {"Caps Lock", {}, true, false, kKeyA, {'A'}},
      {"Caps Lock and Shift", {kPcKeyLeftShift}, true, false, kKeyA, {'a'}},
      {"Caps Lock leaves digits", {}, true, false, 0x02, {'1'}},
      {"Shift on a digit", {kPcKeyLeftShift}, false, false, 0x02, {'!'}},
      {"Ctrl+M is a carriage return", {kPcKeyLeftCtrl}, false, false, kKeyM, {13}},
      {"right Ctrl", {kExtendedKey | kPcKeyLeftCtrl}, false, false, kKeyM, {13}},
      {"Alt before Ctrl", {kPcKeyLeftCtrl, kPcKeyLeftAlt}, false, false, kKeyA, {0, 0x1E}},
      {"grey Down", {}, false, false, kPcKeyDown, {0, kScanDown}},
      {"grey Down under Num Lock", {}, false, true, kPcKeyDown, {0, kScanDown}},
      {"keypad 2", {}, false, false, kKeypad2, {0, kScanDown}},
      {"keypad 2 under Num Lock", {}, false, true, kKeypad2, {'2'}},
      {"keypad 2 with Shift under Num Lock",
       {kPcKeyLeftShift},
       false,
       true,
       kKeypad2,
       {0, kScanDown}},
      {"keypad Enter", {}, false, false, kExtendedKey | kPcKeyEnter, {13}},
      {"Esc", {}, false, false, kPcKeyEscape, {27}},
      {"F11 gives nothing to function 00h", {}, false, false, kKeyF11, {}},
      {"a key the keyboard lacks", {}, false, false, 0x7F, {}},
  };
  for (const Case& c : cases) {
    // The held keys are never released, so each row needs a fresh machine to start without them.
    ResetMachine(MachineConfig{});
    SetLockKeys(c.capsLock, c.numLock);
    for (ScanCode key : c.held) ReportKey(key, true, 0);
    Tap(c.key);
    EXPECT_EQ(BytesWaiting(), c.bytes) << c.what;
  }
}

TEST_F(KeyboardTest, LockKeysToggleAndModifiersEndWithTheirRelease) {
  Tap(kPcKeyCapsLock);
  Tap(kKeyA);
  Tap(kPcKeyCapsLock);
  Tap(kKeyA);
  ReportKey(kPcKeyLeftShift, true, 0);
  Tap(kKeyA);
  ReportKey(kPcKeyLeftShift, false, 0);
  Tap(kKeyA);
  ReportKey(kPcKeyLeftShift, true, 0);
  ReleaseAllKeys();  // the window lost the keyboard with Shift down
  Tap(kKeyA);
  // In order: Caps Lock on, Caps Lock off, Shift down, Shift up, and Shift dropped by
  // ReleaseAllKeys.
  EXPECT_EQ(BytesWaiting(), (std::vector<uint8_t>{'A', 'a', 'A', 'a', 'a'}));
}

TEST_F(KeyboardTest, EveryPrintableCharacterTypesItself) {
  for (char c = ' '; c <= '~'; ++c) {
    ScanCode key = 0;
    bool shifted = false;
    ASSERT_TRUE(KeyOfCharacter(c, key, shifted)) << c;
    if (shifted) ReportKey(kPcKeyLeftShift, true, 0);
    Tap(key);
    if (shifted) ReportKey(kPcKeyLeftShift, false, 0);
    // Exactly one byte must arrive, so the Shift press and release around the key may add none.
    EXPECT_EQ(BytesWaiting(), (std::vector<uint8_t>{static_cast<uint8_t>(c)})) << c;
  }
  ScanCode key = 0;
  bool shifted = false;
  EXPECT_FALSE(KeyOfCharacter('\t', key, shifted));
  EXPECT_FALSE(KeyOfCharacter('\x7F', key, shifted));
}

TEST_F(KeyboardTest, HeldKeyRepeatsAfterTheDelayOncePerCallUntilLetGo) {
  // A millisecond is 10^9 units of KeyTime, which makes the unit a picosecond.
  constexpr KeyTime kMs = 1'000'000'000;
  ReportKey(kPcKeyDown, true, 1000 * kMs);
  EXPECT_EQ(KeystrokesBuffered(), 1);
  PassKeyTime(1000 * kMs + kTypematicDelay - 1);
  EXPECT_EQ(KeystrokesBuffered(), 1) << "no repeat before the delay";
  PassKeyTime(1000 * kMs + kTypematicDelay);
  EXPECT_EQ(KeystrokesBuffered(), 2);
  PassKeyTime(1000 * kMs + kTypematicDelay + kTypematicPeriod);
  EXPECT_EQ(KeystrokesBuffered(), 3);
  PassKeyTime(5000 * kMs);
  EXPECT_EQ(KeystrokesBuffered(), 4) << "a stall gives one repeat, not a burst";
  PassKeyTime(5000 * kMs + kTypematicPeriod);
  EXPECT_EQ(KeystrokesBuffered(), 5);
  // Shift pressed takes the repeat over and gives nothing.
  ReportKey(kPcKeyLeftShift, true, 5100 * kMs);
  // Down was never released, yet almost four seconds pass without a repeat: the latest key pressed
  // owns the repeat, even when it is a modifier.
  PassKeyTime(9000 * kMs);
  EXPECT_EQ(KeystrokesBuffered(), 5);
  ReportKey(kPcKeyLeftShift, false, 9000 * kMs);
  // A key let go stops repeating; the repeat is translated afresh each time.
  ReportKey(kKeyA, true, 9000 * kMs);
  ReportKey(kPcKeyLeftShift, true, 9000 * kMs);
  ReportKey(kKeyA, true, 9000 * kMs);  // pressed again after Shift: it repeats
  PassKeyTime(9000 * kMs + kTypematicDelay);
  ReportKey(kKeyA, false, 9000 * kMs + kTypematicDelay);
  PassKeyTime(20000 * kMs);
  std::vector<uint8_t> bytes = BytesWaiting();
  // Five Down keystrokes of two bytes each make 10. The other three are 'a' before Shift, 'A' from
  // the second press and 'A' from its one repeat; releasing the key stops any more.
  ASSERT_EQ(bytes.size(), 13u);
  EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 3, bytes.end()),
            (std::vector<uint8_t>{'a', 'A', 'A'}));
}

}  // namespace
