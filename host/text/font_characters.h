// Characters of the built-in font as Unicode: which glyph code stands for a
// character in article text, and which character a glyph shows (code page
// 437, with a c e l n o s x z drawn as the Polish capitals).
#pragma once

#include <cstdint>

namespace velmira::host {

// The glyph code that stands for character c outside backquotes (verbatim
// false), or that shows it exactly as typed inside them; -1 when there is
// none. Typographic stand-ins are not applied here.
int ArticleCodeOf(char32_t c, bool verbatim);

// The character the font shows for a glyph code (Ą for a, ☺ for 1, ...).
char32_t ShownCharacterOf(uint8_t code);

}  // namespace velmira::host
