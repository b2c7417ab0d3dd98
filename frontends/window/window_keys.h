// Host keys by their place on the keyboard (SDL scancodes) as the keys of the
// emulated PC keyboard (keyboard.h), which does the rest.
#pragma once

#include <SDL.h>

#include "platform/keyboard.h"

namespace velmira::window {

// The PC key at the place of key; 0 for a key the PC keyboard does not have.
platform::ScanCode PcKeyOf(SDL_Scancode key);

}  // namespace velmira::window
