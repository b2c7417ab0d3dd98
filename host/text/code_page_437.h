// Code page 437, the character set of the font: each code's Unicode character.
#pragma once

namespace velmira::host {

extern const char32_t CodePage437[256];

// The code of character c in code page 437, or -1 when it has none.
int CodePage437CodeOf(char32_t c);

}  // namespace velmira::host
