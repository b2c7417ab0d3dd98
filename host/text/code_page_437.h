// Code page 437, the character set of the font: each code's Unicode character.
#pragma once

#include <string>
#include <string_view>

namespace velmira::host {

extern const char32_t CodePage437[256];

// The code of character c in code page 437, or -1 when it has none.
int CodePage437CodeOf(char32_t c);

// The characters of what a program wrote to the DOS console: its bytes
// through code page 437, carriage return and line feed kept as themselves;
// when bytes end with utf8Tail (the farewell, written as given),
// that part is read as the UTF-8 it is.
std::u32string ConsoleCharacters(std::string_view bytes, std::string_view utf8Tail = {});

}  // namespace velmira::host
