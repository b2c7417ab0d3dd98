// The PC keyboard and the BIOS keyboard buffer, as the program sees them.
//
// Front ends report only what happens on the keyboard: a key going down or
// up, by its scan code, at a time on the front end's keyboard clock. From
// there the machine does what a PC's keyboard and BIOS do: it keeps the state
// of Shift, Ctrl, Alt, Caps Lock and Num Lock, translates each press into the
// two bytes of a BIOS keystroke (US layout), repeats the key held last
// (typematic), and puts the keystrokes in a type-ahead buffer of 15, which the
// program reads a byte at a time as a DOS program's runtime does.
//
// Not emulated: Alt+keypad character entry, Ctrl+Break, Pause, Print Screen,
// Scroll Lock, the keyboard's own ports, and the keys that only the extended
// BIOS functions report (F11, F12, Ctrl with cursor keys, ...).
#pragma once

#include <cstdint>

namespace velmira::platform {

constexpr int kKeyBufferCapacity = 15;

// A BIOS keystroke: scan code and character code, as int 16h function 00h
// returns them (character code 0 for an extended key such as an arrow).
struct BiosKeystroke {
  uint8_t scanCode = 0;
  uint8_t characterCode = 0;
};

// BIOS scan codes of the keys the magazine knows.
constexpr uint8_t kScanUp = 72;
constexpr uint8_t kScanDown = 80;
constexpr uint8_t kScanLeft = 75;
constexpr uint8_t kScanRight = 77;
constexpr uint8_t kScanEnter = 28;
constexpr uint8_t kScanEscape = 1;

// A key of the keyboard by the scan code it sends (set 1). The keys that send
// an E0 prefix first (the grey cursor block, keypad Enter and /, right Ctrl
// and Alt) have kExtendedKey added.
using ScanCode = uint16_t;
constexpr ScanCode kExtendedKey = 0xE000;
constexpr ScanCode kPcKeyLeftShift = 0x2A;
constexpr ScanCode kPcKeyRightShift = 0x36;
constexpr ScanCode kPcKeyLeftCtrl = 0x1D;
constexpr ScanCode kPcKeyLeftAlt = 0x38;
constexpr ScanCode kPcKeyCapsLock = 0x3A;
constexpr ScanCode kPcKeyNumLock = 0x45;
constexpr ScanCode kPcKeyEnter = kScanEnter;
constexpr ScanCode kPcKeyEscape = kScanEscape;
constexpr ScanCode kPcKeyUp = kExtendedKey | kScanUp;
constexpr ScanCode kPcKeyDown = kExtendedKey | kScanDown;
constexpr ScanCode kPcKeyLeft = kExtendedKey | kScanLeft;
constexpr ScanCode kPcKeyRight = kExtendedKey | kScanRight;

// Picoseconds on the front end's keyboard clock: any clock that never goes
// back, the same one for every call of a run (a script uses emulated time).
using KeyTime = uint64_t;

// The typematic repeat of the key held last: first after kTypematicDelay,
// then every kTypematicPeriod. A key that gives no keystroke (Shift) still
// takes the repeat over, so it ends the repeat of the key before it.
constexpr KeyTime kTypematicDelay = 500'000'000'000ull;   // 500 ms
constexpr KeyTime kTypematicPeriod = 100'000'000'000ull;  // 100 ms

// A key went down (down) or up at time. A press puts its keystroke in the
// buffer, if the key gives one with the shift state of the moment.
void ReportKey(ScanCode key, bool down, KeyTime time);
// The keyboard clock has reached time: puts the repeat that is due, one at
// most, so that after a stall the keyboard does not burst.
void PassKeyTime(KeyTime time);
// Every key is up at once: the front end lost the keyboard, and no releases
// will come.
void ReleaseAllKeys();
// The lock keys' state as the host keeps it: called as the keyboard comes to
// the machine (start, focus regained); presses of the lock keys toggle it.
void SetLockKeys(bool capsLock, bool numLock);

// The key and Shift state that type character (printable ASCII, 32 to 126) on
// the main keys; false for any other character.
bool KeyOfCharacter(char character, ScanCode& key, bool& shifted);

// Is a byte waiting? Does not consume it. An extended key's pending scan code
// counts as waiting.
bool KeyWaiting();
// The next byte: an ordinary key gives its character code; an extended key
// (character code 0) gives 0, then its scan code on the next call. With
// nothing waiting it waits, letting emulated time run.
uint8_t ReadKeyByte();

// Keyboard checks in a row that found nothing, with no key read and none put
// in since; the script runner's "idle" waits for two.
uint32_t EmptyKeyChecksInARow();

void ResetKeyboard();

}  // namespace velmira::platform
