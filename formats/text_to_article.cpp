#include <algorithm>
#include <cstdio>

#include "formats/article.h"
#include "formats/typography.h"
#include "host/text/format.h"
#include "host/text/translation.h"
#include "host/text/utf8.h"

namespace velmira::formats {

using namespace velmira::platform;
using namespace velmira::host;

namespace {

using Line = std::vector<uint8_t>;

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

constexpr size_t kTabWidth = 8;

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
    if (r.count > 1) list += " (" + std::to_string(r.count) + ")";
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
bool AppendStandIn(char32_t c, std::string_view standIn, Mode mode, Line& codes,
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
bool AppendCharacter(char32_t c, Mode mode, Line& codes, Conversion& conversion,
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
bool AppendSpan(std::string_view span, Mode mode, size_t lineNumber, size_t& column, Line& codes,
                Conversion& conversion, Replacements& replaced) {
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
bool LineCodes(std::string_view text, size_t lineNumber, Line& codes, Conversion& conversion) {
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
    Line shownRunning;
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

// ---- Lines of at most 50 characters ----

bool IsSpace(uint8_t code) {
  return code == ' ';
}

// A one-letter Polish word, which typesetting never leaves at a line's end.
bool IsOneLetterWord(uint8_t code) {
  for (const char letter : std::string_view("AIOUWZiuw")) {
    if (code == static_cast<uint8_t>(letter)) return true;
  }
  return false;
}

size_t LeadingSpaces(const Line& line) {
  size_t count = 0;
  while (count < line.size() && IsSpace(line[count])) ++count;
  return count;
}

std::string WordText(const Line& text, size_t start, size_t end) {
  std::string word;
  for (size_t i = start; i < end; ++i) AppendUtf8(word, ShownCharacterOf(text[i]));
  return word;
}

// The least room a wrapped line's text is given beside its indent.
constexpr size_t kLeastRoom = 10;

// Where the codes of a line came from: the codes from start on are those
// of the source line's characters from column on.
struct Origin {
  size_t start;
  size_t line;
  size_t column;
};

// The source line and column of codes[at].
Origin OriginOf(const std::vector<Origin>& origins, size_t at) {
  Origin found = origins.front();
  for (const Origin& origin : origins) {
    if (origin.start <= at) found = origin;
  }
  return {at, found.line, found.column + (at - found.start)};
}

// Splits a line into pieces of at most 50 characters at spaces, the spaces
// at a break dropped. The line's indent starts the first piece, hanging
// spaces the others; an indent that leaves its first word no room is cut to
// fit, and a word longer than 50 is broken after a / - . ; or , where it
// can. With Polish breaks neither a one-letter word ends a piece nor a
// dash alone opens one. origins: where the line's codes came from, for
// the messages.
std::vector<Line> WrapLine(const Line& line, size_t hanging, bool polishBreaks,
                           const std::vector<Origin>& origins, std::vector<std::string>& warnings) {
  const size_t lineNumber = origins.front().line;
  const size_t limit = kArticleLineChars;
  Line text = line;
  while (!text.empty() && IsSpace(text.back())) text.pop_back();
  if (line.size() <= limit) return {line};
  if (text.size() <= limit) return {text};
  const size_t indent = LeadingSpaces(text);
  text.erase(text.begin(), text.begin() + static_cast<long>(indent));
  if (hanging >= limit) hanging = 0;
  std::vector<Line> pieces;
  size_t pos = 0;
  bool first = true;
  const auto emit = [&](size_t lead, size_t end) {
    Line piece(lead, ' ');
    piece.insert(piece.end(), text.begin() + static_cast<long>(pos),
                 text.begin() + static_cast<long>(end));
    pieces.push_back(std::move(piece));
  };
  while (pos < text.size()) {
    size_t lead = first ? indent : hanging;
    const size_t rest = text.size() - pos;
    size_t wordEnd = pos;
    while (wordEnd < text.size() && !IsSpace(text[wordEnd])) ++wordEnd;
    const size_t word = wordEnd - pos;
    // A word longer than a line is broken, but not into pieces of a few
    // characters beside a wide indent.
    if (lead + word > limit && (word <= limit || lead + kLeastRoom > limit)) {
      const size_t cut = word > limit ? 0 : rest <= limit ? limit - rest : limit - word;
      warnings.push_back(Format(Tr("line %zu: an indent of %zu columns cut to %zu to fit"),
                                lineNumber, lead, cut));
      lead = cut;
    }
    if (lead + rest <= limit) {
      emit(lead, text.size());
      break;
    }
    const size_t room = limit - lead;
    size_t end = 0;
    if (word > room) {
      // A word longer than the line: after the last / - . ; or , that leaves
      // something on the line, else at the line's end.
      for (size_t i = pos + room - 1; i > pos; --i) {
        if (text[i] == '/' || text[i] == '-' || text[i] == '.' || text[i] == ';' ||
            text[i] == ',') {
          end = i + 1;
          break;
        }
      }
      if (end == 0) end = pos + room;
      if (pos == 0 || IsSpace(text[pos - 1])) {
        const Origin word = OriginOf(origins, indent + pos);
        warnings.push_back(Format(Tr("line %zu, column %zu: the word \"%s\" is longer than 50 "
                                     "characters; broken across lines"),
                                  word.line, word.column, WordText(text, pos, wordEnd).c_str()));
      }
      emit(lead, end);
      pos = end;
      first = false;
      continue;
    }
    // The last space that ends a piece with some text in it, moved before a
    // one-letter word that would end the line.
    for (size_t i = pos + room; i > pos; --i) {
      if (IsSpace(text[i]) && !IsSpace(text[i - 1])) {
        end = i;
        break;
      }
    }
    // A dash alone (a dialogue's, in place of a comma) does not open the next
    // line: it goes down with the word before it.
    const auto dashNext = [&](size_t at) {
      while (at < text.size() && IsSpace(text[at])) ++at;
      return at < text.size() && text[at] == '-' &&
             (at + 1 == text.size() || IsSpace(text[at + 1]));
    };
    while (polishBreaks && end > pos + 1 &&
           ((IsOneLetterWord(text[end - 1]) && IsSpace(text[end - 2])) || dashNext(end))) {
      size_t earlier = 0;
      for (size_t i = end - 1; i > pos; --i) {
        if (IsSpace(text[i]) && !IsSpace(text[i - 1])) {
          earlier = i;
          break;
        }
      }
      if (earlier == 0) break;
      end = earlier;
    }
    emit(lead, end);
    pos = end;
    while (pos < text.size() && IsSpace(text[pos])) ++pos;
    first = false;
  }
  return pieces;
}

// A term's text column: a line that starts with a term (an option, a name,
// a table's first column) set apart from its text by a tab or two spaces or
// more has its text go on under that column when it wraps (-a  Oznaczenie,
// BASH_VERSION<tab>Informacja, Stan:  gotowy). Two spaces after a
// sentence's end (. ! ? ; ,) are no column. 0 for a line with none; tabEnd
// is where a tab after text ended.
size_t TermColumn(const Line& codes, size_t tabEnd) {
  size_t i = LeadingSpaces(codes);
  while (i < codes.size()) {
    if (!IsSpace(codes[i])) {
      ++i;
      continue;
    }
    size_t gapEnd = i;
    while (gapEnd < codes.size() && IsSpace(codes[gapEnd])) ++gapEnd;
    if (gapEnd - i >= 2 || (tabEnd > i && tabEnd <= gapEnd)) {
      const uint8_t last = codes[i - 1];
      const bool sentenceEnd =
          std::string_view(".!?;,").find(static_cast<char>(last)) != std::string_view::npos;
      if (gapEnd == codes.size() || sentenceEnd || gapEnd + kLeastRoom > kArticleLineChars) {
        return 0;
      }
      return gapEnd;
    }
    i = gapEnd;
  }
  return 0;
}

// Where a line's wrapped pieces go on: under its term's text, else under
// its own indent.
size_t HangingOf(const Line& codes, size_t tabEnd) {
  const size_t term = TermColumn(codes, tabEnd);
  return term > 0 ? term : LeadingSpaces(codes);
}

// ---- Paragraphs that flow ----

struct SourceLine {
  std::string_view text;
  size_t number;
};

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

bool IsEmptyLine(std::string_view text) {
  for (const char c : text) {
    if (!IsBlank(c)) return false;
  }
  return true;
}

bool IsFence(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return text.starts_with("```");
}

// A list mark (- * » • or a number with . or )) and a blank after it.
bool StartsWithListMark(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  size_t mark = 0;
  for (const std::string_view sign : {"-", "*", "\u00BB", "\u2022"}) {
    if (text.starts_with(sign)) mark = sign.size();
  }
  if (mark == 0) {
    while (mark < text.size() && text[mark] >= '0' && text[mark] <= '9') ++mark;
    if (mark == 0 || mark >= text.size() || (text[mark] != '.' && text[mark] != ')')) return false;
    ++mark;
  }
  return mark < text.size() && IsBlank(text[mark]);
}

// A line of dialogue: it opens with a dash (— or –; a - is a list mark)
// and a blank.
bool StartsDialogue(std::string_view text) {
  for (const std::string_view dash : {"\u2014", "\u2013"}) {
    if (text.starts_with(dash) && text.size() > dash.size() && IsBlank(text[dash.size()])) {
      return true;
    }
  }
  return false;
}

std::string_view WithoutIndent(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return text;
}

// A key of one to three characters, a dash and its meaning (g - wybierz).
bool IsKeyLine(std::string_view text) {
  text = WithoutIndent(text);
  const size_t key = text.find(' ');
  return key != std::string_view::npos && key >= 1 && key <= 3 &&
         text.substr(key).starts_with(" - ") && !StartsWithListMark(text);
}

// A line of a table or a list of keys, kept as it is: it opens with | (a
// table's frame), or is a key line beside another (one alone is prose:
// "Tak - odparł"), or has a term set apart from its text by a tab or two
// spaces (TermColumn). codes and tabEnd: the line's, converted.
bool IsTableLine(const std::vector<SourceLine>& source, size_t i, const Line& codes,
                 size_t tabEnd) {
  if (WithoutIndent(source[i].text).starts_with('|')) return true;
  if (IsKeyLine(source[i].text) && ((i > 0 && IsKeyLine(source[i - 1].text)) ||
                                    (i + 1 < source.size() && IsKeyLine(source[i + 1].text)))) {
    return true;
  }
  return TermColumn(codes, tabEnd) > 0;
}

// The columns of a line's leading blanks, a tab moving to the next multiple of 8.
size_t IndentOf(std::string_view text) {
  size_t columns = 0;
  for (const char c : text) {
    if (c == ' ') {
      ++columns;
    } else if (c == '\t') {
      columns += kTabWidth - columns % kTabWidth;
    } else {
      break;
    }
  }
  return columns;
}

void AppendJoined(Line& codes, const Line& more, size_t lineNumber, std::vector<Origin>& origins) {
  while (!codes.empty() && IsSpace(codes.back())) codes.pop_back();
  const size_t skip = LeadingSpaces(more);
  if (skip == more.size()) return;
  if (!codes.empty()) codes.push_back(' ');
  origins.push_back({codes.size(), lineNumber, skip + 1});
  codes.insert(codes.end(), more.begin() + static_cast<long>(skip), more.end());
}

// The article's lines from the text's lines, each wrapped; false when some
// line cannot be stored.
bool ArticleLines(const std::vector<SourceLine>& source, Conversion& conversion,
                  std::vector<Line>& lines) {
  bool good = true;
  const auto codesOf = [&](const SourceLine& line, Line& codes) {
    if (LineCodes(line.text, line.number, codes, conversion)) return true;
    good = false;
    return false;
  };
  // Wraps codes into lines; true when it took more than one.
  const auto wrap = [&](const Line& codes, size_t hanging, size_t number,
                        const std::vector<Origin>& joined = {}) {
    // Text lines break as they always have, so that stored sources keep their bytes.
    const bool polishBreaks = conversion.options.mode == ArticleTextMode::Flow;
    const std::vector<Origin> origins =
        joined.empty() ? std::vector<Origin>{{0, number, 1}} : joined;
    std::vector<Line> pieces = WrapLine(codes, hanging, polishBreaks, origins, conversion.warnings);
    for (Line& piece : pieces) lines.push_back(std::move(piece));
    return pieces.size() > 1;
  };
  if (conversion.options.mode == ArticleTextMode::Lines) {
    // Text written in an editor that wraps at 72 or 80 columns: most lines
    // broken in two, each going on in the next line, which flowing text
    // would fill (a paragraph written as one line wraps as flow would).
    size_t written = 0;
    size_t broken = 0;
    for (size_t i = 0; i < source.size(); ++i) {
      const SourceLine& line = source[i];
      Line codes;
      if (!codesOf(line, codes)) continue;
      if (!IsEmptyLine(line.text)) ++written;
      const bool wrapped = wrap(codes, HangingOf(codes, conversion.tabAfterText), line.number);
      const bool goesOn = i + 1 < source.size() && !IsEmptyLine(source[i + 1].text) &&
                          !IsBlank(source[i + 1].text.front()) &&
                          !StartsWithListMark(source[i + 1].text);
      if (wrapped && goesOn) ++broken;
    }
    if (broken * 2 > written && broken >= 3) {
      conversion.warnings.push_back(
          Format(TrPlural("%zu of %zu line wrapped; text = flow fills them",
                          "%zu of %zu lines wrapped; text = flow fills them", written),
                 broken, written));
    }
    return good;
  }
  bool fenced = false;
  for (size_t i = 0; i < source.size();) {
    const SourceLine& line = source[i++];
    Line codes;
    if (IsFence(line.text)) {
      fenced = !fenced;
      continue;
    }
    if (!codesOf(line, codes)) continue;
    const size_t tabEnd = conversion.tabAfterText;
    const bool listItem = !fenced && StartsWithListMark(line.text);
    // A term and its text (an option list's line) takes, as a list item
    // does, the lines under its text.
    const size_t term = fenced || listItem ? 0 : TermColumn(codes, tabEnd);
    if (fenced || IsEmptyLine(line.text) ||
        (!listItem && term == 0 &&
         (IsBlank(line.text.front()) || IsTableLine(source, i - 1, codes, tabEnd)))) {
      wrap(codes, fenced ? LeadingSpaces(codes) : HangingOf(codes, tabEnd), line.number);
      continue;
    }
    // A paragraph, or a list item or term with its continuation lines; a
    // line of dialogue is a paragraph of its own.
    size_t hanging = term;
    if (listItem) {
      hanging = LeadingSpaces(codes);
      while (hanging < codes.size() && !IsSpace(codes[hanging])) ++hanging;
      while (hanging < codes.size() && IsSpace(codes[hanging])) ++hanging;
    }
    const bool hangs = listItem || term > 0;
    const size_t indent = LeadingSpaces(codes);
    const bool dialogue = StartsDialogue(line.text);
    std::vector<Origin> origins = {{0, line.number, 1}};
    while (!dialogue && i < source.size()) {
      // A paragraph takes the lines up to an empty, indented, marked,
      // dialogue or table one; a list item those indented under its text,
      // a term those indented to its text's column or a little further.
      const std::string_view next = source[i].text;
      if (IsEmptyLine(next) || IsFence(next) || StartsWithListMark(next) || StartsDialogue(next)) {
        break;
      }
      const size_t nextIndent = IndentOf(next);
      if (listItem && (nextIndent <= indent || nextIndent > hanging)) break;
      if (term > 0 && (nextIndent <= indent || nextIndent + 2 < term || nextIndent > term + 4)) {
        break;
      }
      if (!hangs && nextIndent > 0) break;
      Line more;
      if (!codesOf(source[i], more)) {
        ++i;
        continue;
      }
      if (!listItem && IsTableLine(source, i, more, conversion.tabAfterText)) break;
      AppendJoined(codes, more, source[i].number, origins);
      ++i;
    }
    wrap(codes, hanging, line.number, origins);
  }
  return good;
}

}  // namespace

bool TextToArticle(std::string_view text, std::vector<uint8_t>& file,
                   std::vector<std::string>& errors, std::vector<std::string>& warnings,
                   const ArticleTextOptions& options) {
  file.clear();
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // byte order mark
  std::vector<SourceLine> source;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view lineText = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!lineText.empty() && lineText.back() == '\r') lineText.remove_suffix(1);
    source.push_back({lineText, source.size() + 1});
  }
  Conversion conversion{options, errors, warnings, {}};
  std::vector<Line> lines;
  bool good = ArticleLines(source, conversion, lines);
  for (const Line& line : lines) {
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
  Line line;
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
