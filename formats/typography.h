// Stand-ins for characters that Polish (and other) writers type and the font
// lacks: typographic quotes, dashes, the ellipsis, spaces of other widths,
// signs such as (C), and letters of other Latin alphabets, which lose their
// marks (the s of Skoda). The stand-ins are plain ASCII.
#pragma once

#include <string_view>

namespace velmira::formats {

// The stand-in for typographic character c (quotes, dashes, ellipsis, spaces,
// signs), or empty. The no-break space is in code page 437 too; running text
// takes the stand-in, text between backquotes keeps the character.
std::string_view TypographicStandIn(char32_t c);

// The base letters of a letter that neither the font nor code page 437 has
// (Š -> S, ř -> r, ő -> o, Œ -> OE), or empty.
std::string_view BaseLettersOf(char32_t c);

// The nearest glyph of the font for a sign that neither it nor code page 437
// has, as UTF-8 of characters it has: brackets of other shapes (⟨ ⟩ as < >),
// the pieces of tall brackets (⎪ as |), arrows (⇒ as →), the heavy, rounded
// and dashed box-drawing pieces as the single ones, block elements, and
// marks such as ◈ and ★ (as *). Empty when there is none.
std::string_view NearestGlyphOf(char32_t c);

bool IsCombiningMark(char32_t c);

// The Polish letter that a letter and a combining mark written after it make
// (e and U+0328 the ogonek: ę), or 0: text in decomposed form.
char32_t PolishLetterComposedOf(char32_t letter, char32_t mark);

}  // namespace velmira::formats
