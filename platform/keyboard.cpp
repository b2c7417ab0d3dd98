#include "platform/keyboard.h"

#include "platform/clock.h"
#include "platform/front_end.h"
#include "platform/testing.h"

namespace velmira::platform {

namespace {

// Which lock key turns the plain and shifted keystrokes round.
enum class KeyLock : uint8_t { None, Caps, Num };

// A BIOS keystroke as one word, scan code in the high byte: 0 stands for none.
using KeystrokeWord = uint16_t;

// One key of the US keyboard with what int 16h function 00h gives for it
// plain, with Shift, with Ctrl and with Alt. Combinations that only the
// extended functions report give 0. The main keys come first, so that a
// character is found on them before the keypad.
struct KeyRow {
  ScanCode key;
  KeystrokeWord plain;
  KeystrokeWord shifted;
  KeystrokeWord control;
  KeystrokeWord alternate;
  KeyLock lock;
};

constexpr KeyRow kKeyRows[] = {
    {0x1E, 0x1E61, 0x1E41, 0x1E01, 0x1E00, KeyLock::Caps},
    {0x30, 0x3062, 0x3042, 0x3002, 0x3000, KeyLock::Caps},
    {0x2E, 0x2E63, 0x2E43, 0x2E03, 0x2E00, KeyLock::Caps},
    {0x20, 0x2064, 0x2044, 0x2004, 0x2000, KeyLock::Caps},
    {0x12, 0x1265, 0x1245, 0x1205, 0x1200, KeyLock::Caps},
    {0x21, 0x2166, 0x2146, 0x2106, 0x2100, KeyLock::Caps},
    {0x22, 0x2267, 0x2247, 0x2207, 0x2200, KeyLock::Caps},
    {0x23, 0x2368, 0x2348, 0x2308, 0x2300, KeyLock::Caps},
    {0x17, 0x1769, 0x1749, 0x1709, 0x1700, KeyLock::Caps},
    {0x24, 0x246A, 0x244A, 0x240A, 0x2400, KeyLock::Caps},
    {0x25, 0x256B, 0x254B, 0x250B, 0x2500, KeyLock::Caps},
    {0x26, 0x266C, 0x264C, 0x260C, 0x2600, KeyLock::Caps},
    {0x32, 0x326D, 0x324D, 0x320D, 0x3200, KeyLock::Caps},
    {0x31, 0x316E, 0x314E, 0x310E, 0x3100, KeyLock::Caps},
    {0x18, 0x186F, 0x184F, 0x180F, 0x1800, KeyLock::Caps},
    {0x19, 0x1970, 0x1950, 0x1910, 0x1900, KeyLock::Caps},
    {0x10, 0x1071, 0x1051, 0x1011, 0x1000, KeyLock::Caps},
    {0x13, 0x1372, 0x1352, 0x1312, 0x1300, KeyLock::Caps},
    {0x1F, 0x1F73, 0x1F53, 0x1F13, 0x1F00, KeyLock::Caps},
    {0x14, 0x1474, 0x1454, 0x1414, 0x1400, KeyLock::Caps},
    {0x16, 0x1675, 0x1655, 0x1615, 0x1600, KeyLock::Caps},
    {0x2F, 0x2F76, 0x2F56, 0x2F16, 0x2F00, KeyLock::Caps},
    {0x11, 0x1177, 0x1157, 0x1117, 0x1100, KeyLock::Caps},
    {0x2D, 0x2D78, 0x2D58, 0x2D18, 0x2D00, KeyLock::Caps},
    {0x15, 0x1579, 0x1559, 0x1519, 0x1500, KeyLock::Caps},
    {0x2C, 0x2C7A, 0x2C5A, 0x2C1A, 0x2C00, KeyLock::Caps},

    {0x02, 0x0231, 0x0221, 0, 0x7800, KeyLock::None},
    {0x03, 0x0332, 0x0340, 0x0300, 0x7900, KeyLock::None},
    {0x04, 0x0433, 0x0423, 0, 0x7A00, KeyLock::None},
    {0x05, 0x0534, 0x0524, 0, 0x7B00, KeyLock::None},
    {0x06, 0x0635, 0x0625, 0, 0x7C00, KeyLock::None},
    {0x07, 0x0736, 0x075E, 0x071E, 0x7D00, KeyLock::None},
    {0x08, 0x0837, 0x0826, 0, 0x7E00, KeyLock::None},
    {0x09, 0x0938, 0x092A, 0, 0x7F00, KeyLock::None},
    {0x0A, 0x0A39, 0x0A28, 0, 0x8000, KeyLock::None},
    {0x0B, 0x0B30, 0x0B29, 0, 0x8100, KeyLock::None},
    {0x0C, 0x0C2D, 0x0C5F, 0x0C1F, 0x8200, KeyLock::None},
    {0x0D, 0x0D3D, 0x0D2B, 0, 0x8300, KeyLock::None},
    {0x1A, 0x1A5B, 0x1A7B, 0x1A1B, 0, KeyLock::None},
    {0x1B, 0x1B5D, 0x1B7D, 0x1B1D, 0, KeyLock::None},
    {0x27, 0x273B, 0x273A, 0, 0, KeyLock::None},
    {0x28, 0x2827, 0x2822, 0, 0, KeyLock::None},
    {0x29, 0x2960, 0x297E, 0, 0, KeyLock::None},
    {0x2B, 0x2B5C, 0x2B7C, 0x2B1C, 0, KeyLock::None},
    {0x33, 0x332C, 0x333C, 0, 0, KeyLock::None},
    {0x34, 0x342E, 0x343E, 0, 0, KeyLock::None},
    {0x35, 0x352F, 0x353F, 0, 0, KeyLock::None},
    {0x39, 0x3920, 0x3920, 0x3920, 0x3920, KeyLock::None},

    {kPcKeyEscape, 0x011B, 0x011B, 0x011B, 0, KeyLock::None},
    {0x0E, 0x0E08, 0x0E08, 0x0E7F, 0, KeyLock::None},
    {0x0F, 0x0F09, 0x0F00, 0, 0, KeyLock::None},
    {kPcKeyEnter, 0x1C0D, 0x1C0D, 0x1C0A, 0, KeyLock::None},
    {kExtendedKey | 0x1C, 0x1C0D, 0x1C0D, 0x1C0A, 0, KeyLock::None},

    {0x3B, 0x3B00, 0x5400, 0x5E00, 0x6800, KeyLock::None},
    {0x3C, 0x3C00, 0x5500, 0x5F00, 0x6900, KeyLock::None},
    {0x3D, 0x3D00, 0x5600, 0x6000, 0x6A00, KeyLock::None},
    {0x3E, 0x3E00, 0x5700, 0x6100, 0x6B00, KeyLock::None},
    {0x3F, 0x3F00, 0x5800, 0x6200, 0x6C00, KeyLock::None},
    {0x40, 0x4000, 0x5900, 0x6300, 0x6D00, KeyLock::None},
    {0x41, 0x4100, 0x5A00, 0x6400, 0x6E00, KeyLock::None},
    {0x42, 0x4200, 0x5B00, 0x6500, 0x6F00, KeyLock::None},
    {0x43, 0x4300, 0x5C00, 0x6600, 0x7000, KeyLock::None},
    {0x44, 0x4400, 0x5D00, 0x6700, 0x7100, KeyLock::None},

    {kPcKeyUp, 0x4800, 0x4800, 0, 0, KeyLock::None},
    {kPcKeyDown, 0x5000, 0x5000, 0, 0, KeyLock::None},
    {kPcKeyLeft, 0x4B00, 0x4B00, 0x7300, 0, KeyLock::None},
    {kPcKeyRight, 0x4D00, 0x4D00, 0x7400, 0, KeyLock::None},
    {kExtendedKey | 0x47, 0x4700, 0x4700, 0x7700, 0, KeyLock::None},
    {kExtendedKey | 0x4F, 0x4F00, 0x4F00, 0x7500, 0, KeyLock::None},
    {kExtendedKey | 0x49, 0x4900, 0x4900, 0x8400, 0, KeyLock::None},
    {kExtendedKey | 0x51, 0x5100, 0x5100, 0x7600, 0, KeyLock::None},
    {kExtendedKey | 0x52, 0x5200, 0x5200, 0, 0, KeyLock::None},
    {kExtendedKey | 0x53, 0x5300, 0x5300, 0, 0, KeyLock::None},

    // The keypad: cursor keys, digits under Num Lock or Shift.
    {0x47, 0x4700, 0x4737, 0x7700, 0, KeyLock::Num},
    {0x48, 0x4800, 0x4838, 0, 0, KeyLock::Num},
    {0x49, 0x4900, 0x4939, 0x8400, 0, KeyLock::Num},
    {0x4B, 0x4B00, 0x4B34, 0x7300, 0, KeyLock::Num},
    {0x4C, 0, 0x4C35, 0, 0, KeyLock::Num},
    {0x4D, 0x4D00, 0x4D36, 0x7400, 0, KeyLock::Num},
    {0x4F, 0x4F00, 0x4F31, 0x7500, 0, KeyLock::Num},
    {0x50, 0x5000, 0x5032, 0, 0, KeyLock::Num},
    {0x51, 0x5100, 0x5133, 0x7600, 0, KeyLock::Num},
    {0x52, 0x5200, 0x5230, 0, 0, KeyLock::Num},
    {0x53, 0x5300, 0x532E, 0, 0, KeyLock::Num},
    {kExtendedKey | 0x35, 0x352F, 0x352F, 0, 0, KeyLock::None},
    {0x37, 0x372A, 0x372A, 0, 0, KeyLock::None},
    {0x4A, 0x4A2D, 0x4A2D, 0, 0, KeyLock::None},
    {0x4E, 0x4E2B, 0x4E2B, 0, 0, KeyLock::None},
};

// Keys are counted down by their code with the E0 prefix folded into bit 8.
constexpr int kKeySlots = 512;

int KeySlot(ScanCode key) {
  return (key & 0xFF) | ((key & kExtendedKey) == kExtendedKey ? 0x100 : 0);
}

struct Typematic {
  bool active = false;
  ScanCode key = 0;
  KeyTime next = 0;
};

struct KeyboardState {
  BiosKeystroke buffer[kKeyBufferCapacity];
  int head = 0;  // oldest keystroke
  int count = 0;
  bool scanCodePending = false;  // an extended key's second byte
  uint8_t pendingScanCode = 0;
  uint32_t emptyChecks = 0;
  bool down[kKeySlots] = {};
  bool capsLock = false;
  bool numLock = false;
  Typematic typematic;
};

KeyboardState keyboard;

bool IsDown(ScanCode key) {
  return keyboard.down[KeySlot(key)];
}

const KeyRow* RowOf(ScanCode key) {
  for (const KeyRow& row : kKeyRows) {
    if (row.key == key) return &row;
  }
  return nullptr;
}

// What the BIOS makes of a press of key with the shift state of the moment;
// it looks at Alt first, then Ctrl, then Shift and the locks.
KeystrokeWord TranslatedKey(ScanCode key) {
  const KeyRow* row = RowOf(key);
  if (row == nullptr) return 0;
  if (IsDown(kPcKeyLeftAlt) || IsDown(kExtendedKey | kPcKeyLeftAlt)) return row->alternate;
  if (IsDown(kPcKeyLeftCtrl) || IsDown(kExtendedKey | kPcKeyLeftCtrl)) return row->control;
  bool shifted = IsDown(kPcKeyLeftShift) || IsDown(kPcKeyRightShift);
  if (row->lock == KeyLock::Caps && keyboard.capsLock) shifted = !shifted;
  if (row->lock == KeyLock::Num && keyboard.numLock) shifted = !shifted;
  return shifted ? row->shifted : row->plain;
}

void PutTranslatedKey(ScanCode key) {
  KeystrokeWord word = TranslatedKey(key);
  if (word == 0) return;
  PutKeystroke(static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word & 0xFF));
}

bool ByteWaiting() {
  return keyboard.scanCodePending || keyboard.count > 0;
}

// One BIOS check: time passes (front ends may report keys meanwhile), then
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

void ReportKey(ScanCode key, bool down, KeyTime time) {
  PassKeyTime(time);
  Typematic& typematic = keyboard.typematic;
  if (!down) {
    keyboard.down[KeySlot(key)] = false;
    if (typematic.key == key) typematic.active = false;
    return;
  }
  keyboard.down[KeySlot(key)] = true;
  if (key == kPcKeyCapsLock) keyboard.capsLock = !keyboard.capsLock;
  if (key == kPcKeyNumLock) keyboard.numLock = !keyboard.numLock;
  PutTranslatedKey(key);
  typematic = {true, key, time + kTypematicDelay};
}

void PassKeyTime(KeyTime time) {
  Typematic& typematic = keyboard.typematic;
  if (!typematic.active || time < typematic.next) return;
  // The keyboard repeats the key's make code; the BIOS translates it afresh.
  PutTranslatedKey(typematic.key);
  typematic.next += kTypematicPeriod;
  if (typematic.next <= time) typematic.next = time + kTypematicPeriod;
}

void ReleaseAllKeys() {
  for (bool& down : keyboard.down) down = false;
  keyboard.typematic.active = false;
}

void SetLockKeys(bool capsLock, bool numLock) {
  keyboard.capsLock = capsLock;
  keyboard.numLock = numLock;
}

bool KeyOfCharacter(char character, ScanCode& key, bool& shifted) {
  if (character < ' ' || character > '~') return false;
  auto code = static_cast<uint8_t>(character);
  for (const KeyRow& row : kKeyRows) {
    if (row.lock == KeyLock::Num) continue;  // the keypad's digits need Num Lock
    if ((row.plain & 0xFF) == code) {
      key = row.key;
      shifted = false;
      return true;
    }
    if ((row.shifted & 0xFF) == code) {
      key = row.key;
      shifted = true;
      return true;
    }
  }
  return false;
}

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
  BiosKeystroke key = keyboard.buffer[keyboard.head];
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

}  // namespace velmira::platform
