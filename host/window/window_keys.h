// Host key events as the BIOS of a US keyboard reports them, and the
// keyboard's typematic repeat of a held key.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/clock.h"

// A keystroke as int 16h function 00h returns it in AX: scan code in the high
// byte, character code in the low byte. 0 stands for none.
using BiosKeystroke = uint16_t;

// What the BIOS gives for key pressed with modifiers (SDL_Keymod), Shift,
// Ctrl, Alt, Caps Lock and Num Lock applied as the BIOS applies them; 0 when
// the BIOS would put nothing in its buffer.
BiosKeystroke BiosKeystrokeFor(SDL_Scancode key, uint16_t modifiers);

// Puts keystroke in the emulated keyboard buffer; none is ignored.
void PutBiosKeystroke(BiosKeystroke keystroke);

// The keyboard repeats the last key pressed while it is held: first after
// kTypematicDelay, then every kTypematicPeriod, on the keyboard's clock
// (KeyboardClock, window_pacing.h). The host's own repeat is not used.
constexpr EmulatedTime kTypematicDelay = 500 * kPicosecondsPerMillisecond;
constexpr EmulatedTime kTypematicPeriod = 100 * kPicosecondsPerMillisecond;

// A new key held down; it takes over the repeat (a key without a keystroke,
// such as Shift, ends the repeat of the key before it, as on a PC keyboard).
void StartTypematic(SDL_Scancode key, BiosKeystroke keystroke, EmulatedTime now);
// A key let go; ends the repeat when it is the repeating key.
void ReleaseTypematic(SDL_Scancode key);
// Ends any repeat (the window lost the keyboard, so no release will come).
void StopTypematic();
// Puts the repeats that are due by now.
void PutTypematicRepeats(EmulatedTime now);
