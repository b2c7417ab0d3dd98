// The BIOS keyboard: a type-ahead buffer of 15 keystrokes, each a scan code and
// a character code, read a byte at a time as a DOS program's runtime does.
#pragma once

#include <cstdint>

constexpr int kKeyBufferCapacity = 15;

// Scan codes of the keys the magazine knows.
constexpr uint8_t kScanUp = 72;
constexpr uint8_t kScanDown = 80;
constexpr uint8_t kScanLeft = 75;
constexpr uint8_t kScanRight = 77;
constexpr uint8_t kScanEnter = 28;
constexpr uint8_t kScanEscape = 1;

// Is a byte waiting? Does not consume it. An extended key's pending scan code
// counts as waiting.
bool KeyWaiting();
// The next byte: an ordinary key gives its character code; an extended key
// (character code 0) gives 0, then its scan code on the next call. With
// nothing waiting it waits, letting emulated time run.
uint8_t ReadKeyByte();

// Front ends put keystrokes in; a full buffer drops the key as the BIOS does
// and the call says false.
bool PutKeystroke(uint8_t scanCode, uint8_t characterCode);

// Keyboard checks in a row that found nothing, with no key read and none put
// in since; the script runner's "idle" waits for two.
uint32_t EmptyKeyChecksInARow();

int KeystrokesBuffered();
void ResetKeyboard();
