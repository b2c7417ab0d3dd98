#include "platform/keyboard.h"

#include "platform/clock.h"
#include "platform/front_end.h"

namespace {

struct Keystroke {
  uint8_t scanCode;
  uint8_t characterCode;
};

struct KeyboardState {
  Keystroke buffer[kKeyBufferCapacity];
  int head = 0;  // oldest keystroke
  int count = 0;
  bool scanCodePending = false;  // an extended key's second byte
  uint8_t pendingScanCode = 0;
  uint32_t emptyChecks = 0;
};

KeyboardState keyboard;

bool ByteWaiting() {
  return keyboard.scanCodePending || keyboard.count > 0;
}

// One BIOS check: time passes (front ends may put keys in meanwhile), then
// the buffer is looked at.
bool CheckOnce() {
  ChargeCost(Cost::KeyboardCheck);
  NotifyKeyInput();
  bool waiting = ByteWaiting();
  if (!waiting) ++keyboard.emptyChecks;
  NotifyKeyboardCheck(waiting);
  return waiting;
}

}  // namespace

bool KeyWaiting() {
  return CheckOnce();
}

uint8_t ReadKeyByte() {
  ChargeCost(Cost::KeyboardRead);
  keyboard.emptyChecks = 0;
  // Like the BIOS read, wait by checking again and again; each empty check
  // counts, so a front end sees a program blocked here as waiting for a key.
  while (!ByteWaiting()) CheckOnce();
  keyboard.emptyChecks = 0;
  if (keyboard.scanCodePending) {
    keyboard.scanCodePending = false;
    return keyboard.pendingScanCode;
  }
  Keystroke key = keyboard.buffer[keyboard.head];
  keyboard.head = (keyboard.head + 1) % kKeyBufferCapacity;
  --keyboard.count;
  if (key.characterCode == 0) {
    keyboard.scanCodePending = true;
    keyboard.pendingScanCode = key.scanCode;
  }
  return key.characterCode;
}

bool PutKeystroke(uint8_t scanCode, uint8_t characterCode) {
  if (keyboard.count == kKeyBufferCapacity) return false;
  keyboard.buffer[(keyboard.head + keyboard.count) % kKeyBufferCapacity] = {scanCode,
                                                                            characterCode};
  ++keyboard.count;
  keyboard.emptyChecks = 0;
  return true;
}

uint32_t EmptyKeyChecksInARow() {
  return keyboard.emptyChecks;
}

int KeystrokesBuffered() {
  return keyboard.count;
}

void ResetKeyboard() {
  keyboard = KeyboardState{};
}
