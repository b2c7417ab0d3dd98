// The keys a script can name, as the presses and releases of a US keyboard
// that give them.
#pragma once

#include <string_view>
#include <vector>

#include "frontends/headless/script_steps.h"

namespace velmira::app {

// Appends the changes that type a printable ASCII character (32 to 126), with
// Shift held where it needs it; false for any other character.
bool TypeCharacter(char character, std::vector<headless::KeyChange>& changes);

// Appends the changes that press the key of a script: up, down, left, right,
// enter, esc, ctrl+LETTER (those in any case), one character (H, m) or one
// quoted character ('M', ' '). False when the name is none of these.
bool PressNamedKey(std::string_view name, std::vector<headless::KeyChange>& changes);

}  // namespace velmira::app
