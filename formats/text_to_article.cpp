// Article files from text: each character mapped to the glyph codes that
// show it (capitals, stand-ins, backquoted spans shown as typed), the lines
// laid out by formats/text_layout.h, and the records written.
#include <algorithm>
#include <cstdio>

#include "formats/article.h"
#include "formats/text_layout.h"
#include "formats/typography.h"
#include "host/text/format.h"
#include "host/text/translation.h"
#include "host/text/utf8.h"

namespace velmira::formats {

using namespace velmira::platform;
using namespace velmira::host;

namespace {

// A message about one character: line 0 is a text of one line (a title),
// named by its column only.
std::string At(size_t line, size_t column, const std::string& what) {
  if (line == 0) return Format(Tr("column %zu: %s"), column, what.c_str());
  return Format(Tr("line %zu, column %zu: %s"), line, column, what.c_str());
}

std::string StoredAsQuestionMark(const std::string& why) {
  return Format(Tr("%s; stored as ?"), why.c_str());
}

std::string CodePointName(char32_t c) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
  return name;
}

// The name of a character that shows as nothing or as a blank, for the
// messages that would otherwise show it as itself; empty for another.
std::string_view InvisibleName(char32_t c) {
  struct Named {
    char32_t c;
    std::string_view name;
  };
  constexpr Named kNames[] = {
      {U'\u00A0', "NO-BREAK SPACE"},
      {U'\u00AD', "SOFT HYPHEN"},
      {U'\u2000', "EN QUAD"},
      {U'\u2001', "EM QUAD"},
      {U'\u2002', "EN SPACE"},
      {U'\u2003', "EM SPACE"},
      {U'\u2004', "THREE-PER-EM SPACE"},
      {U'\u2005', "FOUR-PER-EM SPACE"},
      {U'\u2006', "SIX-PER-EM SPACE"},
      {U'\u2007', "FIGURE SPACE"},
      {U'\u2008', "PUNCTUATION SPACE"},
      {U'\u2009', "THIN SPACE"},
      {U'\u200A', "HAIR SPACE"},
      {U'\u200B', "ZERO WIDTH SPACE"},
      {U'\u200C', "ZERO WIDTH NON-JOINER"},
      {U'\u200D', "ZERO WIDTH JOINER"},
      {U'\u2060', "WORD JOINER"},
      {U'\u202F', "NARROW NO-BREAK SPACE"},
      {U'\u205F', "MEDIUM MATHEMATICAL SPACE"},
      {U'\u3000', "IDEOGRAPHIC SPACE"},
      {U'\uFEFF', "ZERO WIDTH NO-BREAK SPACE"},
  };
  for (const Named& named : kNames) {
    if (named.c == c) return named.name;
  }
  return {};
}

std::string WhyNotStored(char32_t c) {
  const std::string name = CodePointName(c);
  if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return Format(Tr("control character %s"), name.c_str());
  std::string shown;
  AppendUtf8(shown, c);
  if (IsCombiningMark(c)) {
    return Format(Tr("combining mark %s with no letter before it"), name.c_str());
  }
  if (const std::string_view invisible = InvisibleName(c); !invisible.empty()) {
    // TRANSLATORS: a character that shows as nothing, by code point and name.
    return Format(Tr("%s %s is not in the font"), name.c_str(), std::string(invisible).c_str());
  }
  return Format(Tr("'%s' (%s) is not in the font"), shown.c_str(), name.c_str());
}

// ---- Characters the font lacks, and tabs ----

// Characters given a stand-in, by character in the order first met, for the
// one note that tells the writer what was replaced.
struct Replacement {
  char32_t from;
  std::string to;
  size_t count;
};
using Replacements = std::vector<Replacement>;

void CountReplacement(Replacements& replaced, char32_t from, std::string_view to, size_t count) {
  for (Replacement& r : replaced) {
    if (r.from == from) {
      r.count += count;
      return;
    }
  }
  replaced.push_back({from, std::string(to), count});
}

std::string ReplacementNote(const Replacements& replaced) {
  size_t total = 0;
  std::string list;
  for (const Replacement& r : replaced) {
    total += r.count;
    if (!list.empty()) list += ", ";
    if (IsCombiningMark(r.from) && r.to.empty()) {
      list += Format(Tr("mark %s left out"), CodePointName(r.from).c_str());
    } else {
      std::string from;
      if (r.from < 0x20 || (r.from >= 0x7F && r.from < 0xA0)) {
        from = CodePointName(r.from);
      } else if (const std::string_view name = InvisibleName(r.from); !name.empty()) {
        from = CodePointName(r.from) + " " + std::string(name);
      } else {
        AppendUtf8(from, r.from);
      }
      // TRANSLATORS: one replacement of the list, as "… as ...".
      list += Format(Tr("%s as %s"), from.c_str(), r.to == " " ? Tr("a space") : r.to.c_str());
    }
    if (r.count > 1) list += Joined({" (", std::to_string(r.count), ")"});
  }
  return Format(TrPlural("%zu character the font lacks given as what it has: %s",
                         "%zu characters the font lacks given as what it has: %s", total),
                total, list.c_str());
}

// What converting one text runs with: the options and where its messages go.
struct Conversion {
  const ArticleTextOptions& options;
  std::vector<std::string>& errors;
  std::vector<std::string>& warnings;
  Replacements replaced;
  // Where the first tab after some text of the last line converted ends (a
  // term's column), 0 for none.
  size_t tabAfterText = 0;
};

// A space that binds the words it joins (no-break, narrow no-break and
// figure space): held in a line as this code, which no character is stored
// as, until the line is wrapped; then stored as a space.
constexpr uint8_t kBindingSpace = 0;

bool IsBindingSpace(char32_t c) {
  return c == U'\u00A0' || c == U'\u202F' || c == U'\u2007';
}

// Running text stores letters as capitals and typographic characters as
// their stand-ins; text between backquotes shows as typed.
enum class Mode { RunningText, AsTyped };

// Appends the codes of a stand-in (UTF-8 of characters the font has).
bool AppendStandIn(char32_t c, std::string_view standIn, Mode mode, GlyphCodes& codes,
                   Replacements& replaced) {
  const size_t start = codes.size();
  size_t pos = 0;
  while (pos < standIn.size()) {
    char32_t part = 0;
    const int code =
        ReadUtf8Character(standIn, pos, part) ? ArticleCodeOf(part, mode == Mode::AsTyped) : -1;
    if (code < 0) {
      codes.resize(start);
      return false;
    }
    codes.push_back(static_cast<uint8_t>(code));
  }
  CountReplacement(replaced, c, standIn, 1);
  return true;
}

// Appends the codes that show c; false when this mode has none for it. A tab
// moves on to the next multiple of 8 columns of the line.
bool AppendCharacter(char32_t c, Mode mode, GlyphCodes& codes, Conversion& conversion,
                     Replacements& replaced) {
  if (c == U'\t') {
    const bool afterText = !codes.empty() && codes.back() != ' ';
    do {
      codes.push_back(' ');
    } while (codes.size() % kTabWidth != 0);
    if (afterText && conversion.tabAfterText == 0) conversion.tabAfterText = codes.size();
    return true;
  }
  if (mode == Mode::RunningText && IsBindingSpace(c)) {
    codes.push_back(kBindingSpace);
    CountReplacement(replaced, c, " ", 1);
    return true;
  }
  const std::string_view typographic = TypographicStandIn(c);
  if (mode == Mode::RunningText && !typographic.empty()) {
    return AppendStandIn(c, typographic, mode, codes, replaced);
  }
  if (const int code = ArticleCodeOf(c, mode == Mode::AsTyped); code >= 0) {
    codes.push_back(static_cast<uint8_t>(code));
    return true;
  }
  for (const std::string_view standIn : {typographic, BaseLettersOf(c), NearestGlyphOf(c)}) {
    if (!standIn.empty()) return AppendStandIn(c, standIn, mode, codes, replaced);
  }
  if (conversion.options.transliterate && c >= 0xA0) {
    const std::string latin = conversion.options.transliterate(c);
    if (!latin.empty()) return AppendStandIn(c, latin, mode, codes, replaced);
  }
  return false;
}

// Where the backquote at or after pos that is not doubled lies; a doubled
// backquote stands for one backquote character and is passed over.
size_t FindSingleBackquote(std::string_view text, size_t pos) {
  for (pos = text.find('`', pos); pos != std::string_view::npos; pos = text.find('`', pos + 2)) {
    if (pos + 1 >= text.size() || text[pos + 1] != '`') return pos;
  }
  return std::string_view::npos;
}

// Whether the single backquote at open opens a span, and where it closes:
// another one must follow on the line with no apostrophe between, so that
// the `quote' style is ordinary text.
bool SpanAt(std::string_view text, size_t open, size_t& close) {
  close = FindSingleBackquote(text, open + 1);
  if (close == std::string_view::npos) return false;
  const std::string_view between = text.substr(open + 1, close - open - 1);
  return between.find('\'') == std::string_view::npos &&
         between.find("\u2019") == std::string_view::npos;
}

// Appends the codes of one span of a line; column is that of the character
// before it and moves on. In running text every character with no stand-in
// becomes a ? with a warning (an error when strict); as typed, the first
// such character ends it, with false and no message.
bool AppendSpan(std::string_view span, Mode mode, size_t lineNumber, size_t& column,
                GlyphCodes& codes, Conversion& conversion, Replacements& replaced) {
  const bool strict = conversion.options.strict;
  bool good = true;
  bool inBadBytes = false;  // one message for a run of bytes that are not UTF-8
  // The last character stored and where its codes start, for a combining
  // mark after it: one that makes a Polish letter with it makes that letter,
  // any other is left out, as the mark of a foreign letter is.
  char32_t previous = 0;
  size_t previousStart = 0;
  const auto unknown = [&](const std::string& why, char32_t c) {
    if (strict) {
      conversion.errors.push_back(At(lineNumber, column, why));
      good = false;
    } else {
      conversion.warnings.push_back(At(lineNumber, column, StoredAsQuestionMark(why)));
      codes.push_back('?');
      CountReplacement(replaced, c, "?", 1);
    }
  };
  size_t pos = 0;
  while (pos < span.size()) {
    ++column;
    char32_t c = 0;
    if (!ReadUtf8Character(span, pos, c)) {
      if (mode == Mode::AsTyped) return false;
      if (!inBadBytes) {
        if (strict) {
          conversion.errors.push_back(At(lineNumber, column, Tr("not valid UTF-8")));
          good = false;
        } else {
          conversion.warnings.push_back(
              At(lineNumber, column, StoredAsQuestionMark(Tr("not valid UTF-8"))));
          codes.push_back('?');
        }
      }
      inBadBytes = true;
      previous = 0;
      continue;
    }
    inBadBytes = false;
    if (IsCombiningMark(c) && previous > U' ') {
      if (const char32_t polish = PolishLetterComposedOf(previous, c); polish != 0) {
        codes.resize(previousStart);
        if (!AppendCharacter(polish, mode, codes, conversion, replaced)) return false;
        previous = polish;
      } else {
        CountReplacement(replaced, c, "", 1);
      }
      continue;
    }
    previous = 0;
    const size_t start = codes.size();
    if (c == U'`') {
      // A backquote that opens no span; a doubled one is one character.
      codes.push_back('`');
      if (pos < span.size() && span[pos] == '`') {
        ++pos;
        ++column;
      }
    } else if (AppendCharacter(c, mode, codes, conversion, replaced)) {
      previous = c;
      previousStart = start;
    } else {
      if (mode == Mode::AsTyped) return false;
      unknown(WhyNotStored(c), c);
    }
  }
  return good;
}

// The glyph codes of one text line; false with errors when some character
// cannot be stored. Text between backquotes shows as typed; where the font
// cannot show it so (it has no lower-case a c e l n o s x z), the span is
// stored as running text, in capitals, with a warning that says so.
bool LineCodes(std::string_view text, size_t lineNumber, GlyphCodes& codes,
               Conversion& conversion) {
  conversion.tabAfterText = 0;
  bool good = true;
  size_t column = 0;
  size_t pos = 0;
  size_t from = 0;  // where the search for the next span starts
  while (pos <= text.size()) {
    size_t open = FindSingleBackquote(text, from);
    size_t close = 0;
    while (open != std::string_view::npos && !SpanAt(text, open, close)) {
      open = FindSingleBackquote(text, open + 1);
    }
    const std::string_view running =
        text.substr(pos, open == std::string_view::npos ? text.size() - pos : open - pos);
    good = AppendSpan(running, Mode::RunningText, lineNumber, column, codes, conversion,
                      conversion.replaced) &&
           good;
    if (open == std::string_view::npos) break;
    const size_t openedAt = ++column;
    const std::string_view span = text.substr(open + 1, close - open - 1);
    const size_t spanStart = codes.size();
    const size_t spanColumn = column;
    Replacements spanReplaced;
    // What the span would show as running text, to tell markup from quotes.
    GlyphCodes shownRunning;
    {
      std::vector<std::string> unused;
      Conversion scratch{conversion.options, unused, unused, {}};
      size_t scratchColumn = column;
      AppendSpan(span, Mode::RunningText, lineNumber, scratchColumn, shownRunning, scratch,
                 scratch.replaced);
    }
    const bool typed =
        AppendSpan(span, Mode::AsTyped, lineNumber, column, codes, conversion, spanReplaced);
    if (typed && !std::equal(codes.begin() + static_cast<long>(spanStart), codes.end(),
                             shownRunning.begin(), shownRunning.end())) {
      for (const Replacement& r : spanReplaced) {
        CountReplacement(conversion.replaced, r.from, r.to, r.count);
      }
    } else {
      // Shown the same either way (`README.TXT`), or not as typed: the
      // backquotes are quotes a reader reads, and stay.
      codes.resize(spanStart);
      column = spanColumn;
      codes.push_back('`');
      if (AppendSpan(span, Mode::RunningText, lineNumber, column, codes, conversion,
                     conversion.replaced)) {
        if (!typed) {
          conversion.warnings.push_back(
              At(lineNumber, openedAt,
                 Format(Tr("`%s` is stored in capitals: the font has no lower-case a c e l n o "
                           "s x z (those codes show Polish capitals)"),
                        std::string(span).c_str())));
        }
      } else {
        good = false;
      }
      codes.push_back('`');
    }
    ++column;  // the closing backquote
    pos = from = close + 1;
  }
  return good;
}

}  // namespace

bool TextToArticle(std::string_view text, std::vector<uint8_t>& file,
                   std::vector<std::string>& errors, std::vector<std::string>& warnings,
                   const ArticleTextOptions& options) {
  file.clear();
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // byte order mark
  std::vector<TextLine> source;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view lineText = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!lineText.empty() && lineText.back() == '\r') lineText.remove_suffix(1);
    source.push_back({lineText, source.size() + 1});
  }
  Conversion conversion{options, errors, warnings, {}};
  const LineMapping map = [&conversion](const TextLine& line, MappedLine& mapped) {
    const bool good = LineCodes(line.text, line.number, mapped.codes, conversion);
    mapped.tabAfterText = conversion.tabAfterText;
    return good;
  };
  std::vector<GlyphCodes> lines;
  bool good = LayOutArticleLines(source, options.mode, map, lines, warnings);
  for (const GlyphCodes& line : lines) {
    // Every line is stored as 50 characters, filled with spaces: a reader
    // that paints only a record's own characters then still clears what a
    // longer line of the previous page left in that row.
    file.push_back(static_cast<uint8_t>(kArticleLineChars));
    for (const uint8_t code : line) file.push_back(code == kBindingSpace ? ' ' : code);
    file.insert(file.end(), kArticleLineChars - line.size(), ' ');
  }
  if (!conversion.replaced.empty()) warnings.push_back(ReplacementNote(conversion.replaced));
  if (lines.size() > kArticleMaxLines) {
    errors.push_back(Format(TrPlural("the text makes %zu line; an article holds at most %d (99 "
                                     "pages)",
                                     "the text makes %zu lines; an article holds at most %d (99 "
                                     "pages)",
                                     lines.size()),
                            lines.size(), kArticleMaxLines));
    good = false;
  }
  if (!good) file.clear();
  return good;
}

bool TextToLineCodes(std::string_view text, std::string& codes,
                     std::vector<std::string>& warnings) {
  GlyphCodes line;
  std::vector<std::string> errors;
  std::vector<std::string> lineWarnings;
  // Not an article: no transliteration, so that every reader of the
  // setting (the tools, velmira, the web page) makes the same codes.
  ArticleTextOptions options;
  Conversion conversion{options, errors, lineWarnings, {}};
  // The text is one line (line 0): its messages name only the column.
  LineCodes(text, 0, line, conversion);
  warnings.insert(warnings.end(), lineWarnings.begin(), lineWarnings.end());
  for (uint8_t& code : line) {
    if (code == kBindingSpace) code = ' ';
  }
  codes.assign(line.begin(), line.end());
  return lineWarnings.empty();
}

}  // namespace velmira::formats
