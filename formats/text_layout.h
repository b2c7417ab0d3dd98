// The layout of an article's text: how its text lines become the article's
// screen lines of at most 50 characters, once each text line is glyph codes
// (formats/text_to_article.cpp maps the characters and writes the file).
//
// - Every line is wrapped at spaces and goes on under its indent, or under
//   the text of a term set apart by a tab or two spaces (a hanging column:
//   -a  Oznaczenie); an indent that leaves the first word no room is cut to
//   fit, and a word longer than a line is broken after a / - . ; or ,.
// - Text lines keep every text line a line of the article, and tell when
//   most of them wrap inside their paragraphs.
// - Flowing text joins a paragraph's lines and fills them, a one-letter
//   Polish word never ending a line and a dialogue's dash never opening
//   one; indented lines, fenced blocks, list items (with the lines indented
//   under their text), dialogue, tables and lists of keys keep their lines.
//
// Apart from the mapping of characters so that what a character is stored as
// and where a line breaks are each decided in one place: the layout reads
// the text only for what opens a line (its indent, a list mark, a dash, a |,
// a fence), and the codes only for spaces. A no-break space is mapped to a
// code that is no space, so no line breaks at it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/article.h"

namespace velmira::formats {

// A tab moves on to the next multiple of 8 columns, both where the mapping
// stores it as spaces and where the layout measures an indent.
inline constexpr size_t kTabWidth = 8;

// One line of the text without its line end; its number counts from 1.
struct TextLine {
  std::string_view text;
  size_t number;
};

// A line's glyph codes (platform/file_formats.h): ' ' is a space, where the
// line may break; any other code is part of a word.
using GlyphCodes = std::vector<uint8_t>;

// What the mapping made of one text line: its codes, and where the first tab
// after some text of it ended (a term's column), 0 for none.
struct MappedLine {
  GlyphCodes codes;
  size_t tabAfterText = 0;
};

// Maps one text line; false when some character of it cannot be stored (the
// mapping says why).
using LineMapping = std::function<bool(const TextLine& line, MappedLine& mapped)>;

// The article's lines from the text's, in mode, each of at most
// kArticleLineChars codes; warnings tell of a cut indent, a broken word and
// text lines mostly wrapped. False when some text line could not be mapped;
// it is left out.
bool LayOutArticleLines(const std::vector<TextLine>& text, ArticleTextMode mode,
                        const LineMapping& map, std::vector<GlyphCodes>& lines,
                        std::vector<std::string>& warnings);

}  // namespace velmira::formats
