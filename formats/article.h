// Article files and their UTF-8 text form.
//
// An article file (layout in platform/file_formats.h) is records of 51 bytes,
// one a screen line. Lines are written filled with spaces to 50 characters
// (length byte 50); the text form leaves out the blanks at the end of a line.
//
// Text form, one text line a line of the article:
// - Letters are written as capitals, as the font shows them: lower-case
//   letters become capitals; the Polish letters with diacritics (either case)
//   are stored as a c e l n o s x z, which the font draws as Ą Ć Ę Ł Ń Ó Ś Ź Ż.
// - Typographic characters the font lacks get stand-ins („ ” as ", – as -,
//   … as ...), and letters of other Latin alphabets their base letters.
// - Every other character goes through code page 437.
// - Text between backquotes shows as typed, lower-case letters included;
//   where the font cannot show it so (it has no lower-case a c e l n o s x
//   z), it is stored as running text, in capitals, with a warning. A doubled
//   backquote stands for one backquote character anywhere.
// - Tabs move to the next multiple of 8 columns. Lines longer than 50
//   characters are wrapped at spaces; a word longer than 50 is cut.
//   Characters with no stand-in are refused.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/text/font_characters.h"
#include "platform/file_formats.h"

// Converts text to an article file. False when the text cannot be stored,
// with one message per problem ("line 3, column 7: ..."); warnings tell of
// what was changed (a cut word, backquoted text put in capitals, and in one
// note at the end the characters given stand-ins).
bool TextToArticle(std::string_view text, std::vector<uint8_t>& file,
                   std::vector<std::string>& errors, std::vector<std::string>& warnings);

// The glyph codes of one line of running text that is not an article's,
// such as a title: characters as in an article line (capitals, stand-ins,
// backquotes), with no wrapping. False with one message per character that
// cannot be stored ("column 7: ...").
bool TextToLineCodes(std::string_view text, std::string& codes, std::vector<std::string>& errors);

// The text of an article file, one line per record, which TextToArticle turns
// into the same records again. Warnings tell of what the text cannot keep.
std::string ArticleToText(const std::vector<uint8_t>& file, std::vector<std::string>& warnings);
