#include "formats/article.h"
#include "formats/issue_check.h"
#include "formats/typography.h"
#include "host/text/code_page_437.h"
#include "host/text/format.h"
#include "host/text/translation.h"
#include "host/text/utf8.h"

namespace velmira::formats {

using namespace velmira::platform;
using namespace velmira::host;

namespace {

// How a glyph code is written: only outside backquotes (the nine Polish
// capitals), only inside them (lower-case letters), or alike in both.
enum class Writing { Outside, Inside, Either };

Writing WritingOf(uint8_t code) {
  if (code == 0 || code == '`') return Writing::Either;
  const char32_t shown = ShownCharacterOf(code);
  if (shown != CodePage437[code]) return Writing::Outside;
  // The no-break space would become a space in running text.
  if (!TypographicStandIn(shown).empty()) return Writing::Inside;
  if (ArticleCodeOf(shown, false) == code) return Writing::Either;
  return Writing::Inside;
}

// Whether the next code after i that is not written alike both ways must be
// written inside backquotes: then a run of spaces or signs stays inside too.
bool NextNeedsBackquotes(const uint8_t* codes, size_t i, size_t length) {
  for (size_t k = i + 1; k < length; ++k) {
    const Writing writing = WritingOf(codes[k]);
    if (writing != Writing::Either) return writing == Writing::Inside;
  }
  return false;
}

// Whether a backquote character at i outside a span can be written as one
// backquote: nothing after it on the line would close it as a span (an
// apostrophe comes first, or no backquote follows).
bool SingleBackquoteIsOrdinary(const uint8_t* codes, size_t i, size_t length) {
  for (size_t k = i + 1; k < length; ++k) {
    if (codes[k] == '\'') return true;
    if (codes[k] == '`' || WritingOf(codes[k]) == Writing::Inside) return false;
  }
  return true;
}

std::string LineText(const uint8_t* codes, size_t length, size_t lineNumber,
                     std::vector<std::string>& warnings) {
  std::string text;
  bool inside = false;
  for (size_t i = 0; i < length; ++i) {
    const uint8_t code = codes[i];
    const Writing writing = WritingOf(code);
    if (writing == Writing::Inside && !inside) {
      text += '`';
      inside = true;
    } else if (inside && (writing == Writing::Outside ||
                          // A backquote character stays inside, doubled: after
                          // the closing backquote it would read as a doubled one.
                          (writing == Writing::Either && code != '`' &&
                           // An apostrophe inside would keep the span from opening.
                           (code == '\'' || !NextNeedsBackquotes(codes, i, length))))) {
      text += '`';
      inside = false;
    }
    if (code == '`') {
      text += inside || !SingleBackquoteIsOrdinary(codes, i, length) ? "``" : "`";
    } else if (code == 0) {
      // Code 0 shows the same blank cell as a space, and text has no other way to say it.
      text += ' ';
      warnings.push_back(Format(Tr("line %zu, column %zu: code 0 (a blank) written as a space"),
                                lineNumber, i + 1));
    } else {
      AppendUtf8(text, ShownCharacterOf(code));
    }
  }
  if (inside) text += '`';
  return text;
}

}  // namespace

std::string ArticleToText(const std::vector<uint8_t>& file, std::vector<std::string>& warnings) {
  warnings = ArticleProblems(file);
  std::string text;
  const size_t records = file.size() / kArticleRecordSize;
  for (size_t i = 0; i < records; ++i) {
    const uint8_t* record = &file[i * kArticleRecordSize];
    size_t length = record[0] > kArticleLineChars ? kArticleLineChars : record[0];
    // The blanks that fill a line to 50 characters are no part of its text.
    while (length > 0 && record[length] == ' ') --length;
    text += LineText(record + 1, length, i + 1, warnings);
    text += '\n';
  }
  return text;
}

}  // namespace velmira::formats
