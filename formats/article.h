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
// - Every other character goes through code page 437; a small letter it has
//   no capital of (ì ú) takes its base capital.
// - Text between backquotes shows as typed, lower-case letters included;
//   where the font cannot show it so (it has no lower-case a c e l n o s x
//   z), it is stored as running text, in capitals, with a warning, and
//   keeps its backquotes, as a span that shows the same either way does
//   (`README.TXT`: backquotes a reader reads as quotes). A
//   backquote opens such a span only when another one follows on its line
//   with no apostrophe between (the `quote' style stays as written); any
//   other backquote is an ordinary character, and a doubled backquote stands
//   for one backquote character anywhere. Markup never removes text.
// - Signs the font lacks get its nearest glyph (⟨ ⟩ as < >, ⎪ as |, ⇒ as →),
//   letters of other scripts their Latin letters when a transliteration is
//   given (Ж as ZH), and what is left a ? with a warning naming its line and
//   column; strict refuses such characters instead.
// - Tabs move to the next multiple of 8 columns. Lines longer than 50
//   characters are wrapped at spaces and go on under their indent, or under
//   the text of a term set apart by a tab or two spaces (-a  Oznaczenie);
//   indentation is never part of a word, and one wider than the line leaves
//   room for is cut to fit. A word longer than 50 (a URL) is broken after a
//   / - . ; or , where it can, else at 50. No-break spaces (U+00A0, U+202F,
//   U+2007) bind the words they join and are stored as spaces. Text lines
//   mostly wrapped inside their paragraphs are told of (flowing text would
//   fill them).
// - Text lines (the default) keep every text line a line of the article.
//   Flowing text joins the lines of a paragraph (a run of lines ended by an
//   empty line) and fills them to 50 columns, a one-letter Polish word
//   (A I O U W Z) never ending a line; lines that begin with a space,
//   a tab or a list mark (- * » • 1.) and lines between two lines of three
//   backticks (which are left out) are kept as lines; a list item takes
//   the lines indented under its text, filled with a hanging indent. A line
//   of dialogue (opening with — or –) is a paragraph of its own; lines of a
//   table or a list of keys (opening with |, a term set apart by a tab or
//   two spaces, g - wybierz) stay lines, a term taking the lines under its
//   text as a list item does; a dash never opens a filled line.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/text/font_characters.h"
#include "platform/file_formats.h"

namespace velmira::formats {

enum class ArticleTextMode { Lines, Flow };

struct ArticleTextOptions {
  ArticleTextMode mode = ArticleTextMode::Lines;
  bool strict = false;  // refuse characters with no stand-in instead of a ?
  // Latin letters for a character no table has (printable ASCII, or empty);
  // the tools give ICU's (formats/transliteration.h).
  std::function<std::string(char32_t)> transliterate;
};

// Converts text to an article file. False when the text cannot be stored,
// with one message per problem ("line 3, column 7: ..."); warnings tell of
// what was changed (a ? and where, a broken word, a cut indent, backquoted
// text put in capitals, and in one note at the end every character given a
// stand-in, with its count).
bool TextToArticle(std::string_view text, std::vector<uint8_t>& file,
                   std::vector<std::string>& errors, std::vector<std::string>& warnings,
                   const ArticleTextOptions& options = {});

// The glyph codes of one line of running text that is not an article's,
// such as a title: characters as in an article line (capitals, stand-ins,
// backquotes, a ? for a character with none), with no wrapping. False with
// a warning for each character stored as ? ("column 7: ...; stored as ?")
// and each backquoted span stored in capitals.
bool TextToLineCodes(std::string_view text, std::string& codes, std::vector<std::string>& warnings);

// The text of an article file, one line per record, which TextToArticle turns
// into the same records again. Warnings tell of what the text cannot keep.
std::string ArticleToText(const std::vector<uint8_t>& file, std::vector<std::string>& warnings);

}  // namespace velmira::formats
