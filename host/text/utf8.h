// UTF-8 text, one character at a time.
#pragma once

#include <string>
#include <string_view>

namespace velmira::host {

// Reads the character at text[pos] and moves pos past it. On a malformed,
// overlong or surrogate sequence it returns false and moves pos one byte on.
bool ReadUtf8Character(std::string_view text, size_t& pos, char32_t& c);

void AppendUtf8(std::string& text, char32_t c);

// text safe to write to a terminal: control characters (C0, DEL and C1,
// which start escape sequences) as \n, \t, \r or \xNN / \u0085, and bytes
// that are not UTF-8 as \xNN; a backslash itself stays as it is.
std::string WithControlsShown(std::string_view text);

}  // namespace velmira::host
