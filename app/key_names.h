// The keys a script can name, as the BIOS keystrokes (scan code, character
// code) a US keyboard gives for them.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

using Keystroke = std::pair<uint8_t, uint8_t>;  // (scan code, character code)

// A printable ASCII character (32 to 126) as typed on a US keyboard; false
// for any other character.
bool KeystrokeOfCharacter(char character, Keystroke& keystroke);

// A key name of the scripts: up, down, left, right, enter, esc, ctrl+LETTER
// (those in any case), one character (H, m) or one quoted character ('M',
// ' '). False when the name is none of these.
bool KeystrokeOfName(std::string_view name, Keystroke& keystroke);
