#include "formats/text_layout.h"

#include <optional>

#include "host/text/font_characters.h"
#include "host/text/format.h"
#include "host/text/translation.h"
#include "host/text/utf8.h"

namespace velmira::formats {

using namespace velmira::platform;
using namespace velmira::host;

namespace {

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

size_t LeadingSpaces(const GlyphCodes& line) {
  size_t count = 0;
  while (count < line.size() && IsSpace(line[count])) ++count;
  return count;
}

std::string WordText(const GlyphCodes& text, size_t start, size_t end) {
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
std::vector<GlyphCodes> WrapLine(const GlyphCodes& line, size_t hanging, bool polishBreaks,
                                 const std::vector<Origin>& origins,
                                 std::vector<std::string>& warnings) {
  const size_t lineNumber = origins.front().line;
  const size_t limit = kArticleLineChars;
  GlyphCodes text = line;
  while (!text.empty() && IsSpace(text.back())) text.pop_back();
  if (line.size() <= limit) return {line};
  if (text.size() <= limit) return {text};
  const size_t indent = LeadingSpaces(text);
  text.erase(text.begin(), text.begin() + static_cast<long>(indent));
  if (hanging >= limit) hanging = 0;
  std::vector<GlyphCodes> pieces;
  size_t pos = 0;
  bool first = true;
  const auto emit = [&](size_t lead, size_t end) {
    GlyphCodes piece(lead, ' ');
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
size_t TermColumn(const GlyphCodes& codes, size_t tabEnd) {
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
size_t HangingOf(const GlyphCodes& codes, size_t tabEnd) {
  const size_t term = TermColumn(codes, tabEnd);
  return term > 0 ? term : LeadingSpaces(codes);
}

// ---- Paragraphs that flow ----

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
bool IsTableLine(const std::vector<TextLine>& source, size_t i, const GlyphCodes& codes,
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

void AppendJoined(GlyphCodes& codes, const GlyphCodes& more, size_t lineNumber,
                  std::vector<Origin>& origins) {
  while (!codes.empty() && IsSpace(codes.back())) codes.pop_back();
  const size_t skip = LeadingSpaces(more);
  if (skip == more.size()) return;
  if (!codes.empty()) codes.push_back(' ');
  origins.push_back({codes.size(), lineNumber, skip + 1});
  codes.insert(codes.end(), more.begin() + static_cast<long>(skip), more.end());
}

}  // namespace

bool LayOutArticleLines(const std::vector<TextLine>& source, ArticleTextMode mode,
                        const LineMapping& map, std::vector<GlyphCodes>& lines,
                        std::vector<std::string>& warnings) {
  bool good = true;
  const auto mapped = [&](const TextLine& line, MappedLine& into) {
    if (map(line, into)) return true;
    good = false;
    return false;
  };
  // Wraps codes into lines; true when it took more than one.
  const auto wrap = [&](const GlyphCodes& codes, size_t hanging, size_t number,
                        const std::vector<Origin>& joined = {}) {
    // Text lines break as they always have, so that stored sources keep their bytes.
    const bool polishBreaks = mode == ArticleTextMode::Flow;
    const std::vector<Origin> origins =
        joined.empty() ? std::vector<Origin>{{0, number, 1}} : joined;
    std::vector<GlyphCodes> pieces = WrapLine(codes, hanging, polishBreaks, origins, warnings);
    for (GlyphCodes& piece : pieces) lines.push_back(std::move(piece));
    return pieces.size() > 1;
  };
  if (mode == ArticleTextMode::Lines) {
    // Text written in an editor that wraps at 72 or 80 columns: most lines
    // broken in two, each going on in the next line, which flowing text
    // would fill (a paragraph written as one line wraps as flow would).
    size_t written = 0;
    size_t broken = 0;
    for (size_t i = 0; i < source.size(); ++i) {
      const TextLine& line = source[i];
      MappedLine codes;
      if (!mapped(line, codes)) continue;
      if (!IsEmptyLine(line.text)) ++written;
      const bool wrapped =
          wrap(codes.codes, HangingOf(codes.codes, codes.tabAfterText), line.number);
      const bool goesOn = i + 1 < source.size() && !IsEmptyLine(source[i + 1].text) &&
                          !IsBlank(source[i + 1].text.front()) &&
                          !StartsWithListMark(source[i + 1].text);
      if (wrapped && goesOn) ++broken;
    }
    if (broken * 2 > written && broken >= 3) {
      warnings.push_back(
          Format(TrPlural("%zu of %zu line wrapped; text = flow fills them",
                          "%zu of %zu lines wrapped; text = flow fills them", written),
                 broken, written));
    }
    return good;
  }
  bool fenced = false;
  // The line that ended the paragraph before it (a table's), mapped once
  // already: mapped again, its messages and replacements would count twice.
  std::optional<MappedLine> ahead;
  for (size_t i = 0; i < source.size();) {
    const TextLine& line = source[i++];
    if (IsFence(line.text)) {
      fenced = !fenced;
      continue;
    }
    MappedLine first;
    if (ahead) {
      first = std::move(*ahead);
      ahead.reset();
    } else if (!mapped(line, first)) {
      continue;
    }
    GlyphCodes& codes = first.codes;
    const size_t tabEnd = first.tabAfterText;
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
      MappedLine more;
      if (!mapped(source[i], more)) {
        ++i;
        continue;
      }
      if (!listItem && IsTableLine(source, i, more.codes, more.tabAfterText)) {
        ahead = std::move(more);
        break;
      }
      AppendJoined(codes, more.codes, source[i].number, origins);
      ++i;
    }
    wrap(codes, hanging, line.number, origins);
  }
  return good;
}

}  // namespace velmira::formats
