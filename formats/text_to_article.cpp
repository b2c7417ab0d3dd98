#include <cstdio>

#include "host/text/utf8.h"
#include "formats/article.h"
#include "formats/typography.h"

namespace {

using Line = std::vector<uint8_t>;

std::string Place(size_t line, size_t column) {
  return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
}

std::string CodePointName(char32_t c) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
  return name;
}

std::string WhyNotStored(char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return "control character " + CodePointName(c);
  std::string shown;
  AppendUtf8(shown, c);
  if (IsCombiningMark(c)) return "combining mark " + CodePointName(c) + " with no letter before it";
  return "'" + shown + "' (" + CodePointName(c) + ") is not in the font";
}

bool IsSpace(uint8_t code) {
  return code == ' ';
}

// Splits a line at spaces into pieces of at most 50 characters. The spaces
// at a break are dropped; a word longer than 50 is cut (cut is set).
std::vector<Line> WrapLine(const Line& line, bool& cut) {
  if (line.size() <= kArticleLineChars) return {line};
  std::vector<Line> pieces;
  size_t start = 0;
  while (line.size() - start > kArticleLineChars) {
    // The last space that ends a piece with some text in it.
    size_t end = 0;
    for (size_t i = start + kArticleLineChars; i > start; --i) {
      if (IsSpace(line[i]) && !IsSpace(line[i - 1])) {
        end = i;
        break;
      }
    }
    size_t next = end;
    if (end == 0) {
      end = next = start + kArticleLineChars;
      cut = true;
    }
    pieces.emplace_back(line.begin() + static_cast<long>(start),
                        line.begin() + static_cast<long>(end));
    while (next < line.size() && IsSpace(line[next])) ++next;
    start = next;
  }
  if (start < line.size()) {
    pieces.emplace_back(line.begin() + static_cast<long>(start), line.end());
  }
  return pieces;
}

// ---- Characters the font lacks, and tabs ----

constexpr size_t kTabWidth = 8;

// Characters given a stand-in, by character in the order first met, for the
// one note that tells the writer what was replaced.
struct Replacement {
  char32_t from;
  std::string_view to;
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
  replaced.push_back({from, to, count});
}

std::string ReplacementNote(const Replacements& replaced) {
  size_t total = 0;
  std::string list;
  for (const Replacement& r : replaced) {
    total += r.count;
    if (!list.empty()) list += ", ";
    if (IsCombiningMark(r.from)) {
      list += "mark " + CodePointName(r.from) + " left out";
    } else {
      AppendUtf8(list, r.from);
      list += " as ";
      list += r.to;
    }
    if (r.count > 1) list += " (" + std::to_string(r.count) + ")";
  }
  return std::to_string(total) + (total == 1 ? " character" : " characters") +
         " the font lacks given as what it has: " + list;
}

// Running text stores letters as capitals and typographic characters as
// their stand-ins; text between backquotes shows as typed.
enum class Mode { RunningText, AsTyped };

bool AppendStandIn(char32_t c, std::string_view standIn, Mode mode, Line& codes,
                   Replacements& replaced) {
  for (const char part : standIn) {
    const int code = ArticleCodeOf(static_cast<unsigned char>(part), mode == Mode::AsTyped);
    if (code < 0) return false;
    codes.push_back(static_cast<uint8_t>(code));
  }
  CountReplacement(replaced, c, standIn, 1);
  return true;
}

// Appends the codes that show c; false when this mode has none for it. A tab
// moves on to the next multiple of 8 columns of the line.
bool AppendCharacter(char32_t c, Mode mode, Line& codes, Replacements& replaced) {
  if (c == U'\t') {
    do {
      codes.push_back(' ');
    } while (codes.size() % kTabWidth != 0);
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
  const std::string_view standIn = typographic.empty() ? BaseLettersOf(c) : typographic;
  return !standIn.empty() && AppendStandIn(c, standIn, mode, codes, replaced);
}

// Where the backquote at or after pos that opens or closes a span lies; a
// doubled backquote stands for one backquote character and is passed over.
size_t FindSingleBackquote(std::string_view text, size_t pos) {
  for (pos = text.find('`', pos); pos != std::string_view::npos; pos = text.find('`', pos + 2)) {
    if (pos + 1 >= text.size() || text[pos + 1] != '`') return pos;
  }
  return std::string_view::npos;
}

// Appends the codes of one span of a line; column is that of the character
// before it and moves on. In running text every character that cannot be
// stored gets a message; as typed, the first such character ends it, with
// false and no message.
bool AppendSpan(std::string_view span, Mode mode, size_t lineNumber, size_t& column, Line& codes,
                std::vector<std::string>& errors, Replacements& replaced) {
  bool good = true;
  bool inBadBytes = false;  // one message for a run of bytes that are not UTF-8
  // The last character stored and where its codes start, for a combining
  // mark after it: one that makes a Polish letter with it makes that letter,
  // any other is left out, as the mark of a foreign letter is.
  char32_t previous = 0;
  size_t previousStart = 0;
  size_t pos = 0;
  while (pos < span.size()) {
    ++column;
    char32_t c = 0;
    if (!ReadUtf8Character(span, pos, c)) {
      if (mode == Mode::AsTyped) return false;
      if (!inBadBytes) errors.push_back(Place(lineNumber, column) + "not valid UTF-8");
      inBadBytes = true;
      good = false;
      previous = 0;
      continue;
    }
    inBadBytes = false;
    if (IsCombiningMark(c) && previous > U' ') {
      if (const char32_t polish = PolishLetterComposedOf(previous, c); polish != 0) {
        codes.resize(previousStart);
        if (!AppendCharacter(polish, mode, codes, replaced)) return false;  // only as typed
        previous = polish;
      } else {
        CountReplacement(replaced, c, "", 1);
      }
      continue;
    }
    previous = 0;
    const size_t start = codes.size();
    if (c == U'`') {  // the first of a doubled backquote
      codes.push_back('`');
      ++pos;
      ++column;
    } else if (AppendCharacter(c, mode, codes, replaced)) {
      previous = c;
      previousStart = start;
    } else {
      if (mode == Mode::AsTyped) return false;
      errors.push_back(Place(lineNumber, column) + WhyNotStored(c));
      good = false;
    }
  }
  return good;
}

// The glyph codes of one text line; false with messages when some character
// cannot be stored. Text between backquotes shows as typed; where the font
// cannot show it so (it has no lower-case a c e l n o s x z), the span is
// stored as running text, in capitals, with a warning that says so.
bool LineCodes(std::string_view text, size_t lineNumber, Line& codes,
               std::vector<std::string>& errors, std::vector<std::string>& warnings,
               Replacements& replaced) {
  bool good = true;
  size_t column = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    const size_t open = FindSingleBackquote(text, pos);
    const std::string_view running =
        text.substr(pos, open == std::string_view::npos ? text.size() - pos : open - pos);
    good =
        AppendSpan(running, Mode::RunningText, lineNumber, column, codes, errors, replaced) && good;
    if (open == std::string_view::npos) break;
    const size_t openedAt = ++column;
    const size_t close = FindSingleBackquote(text, open + 1);
    if (close == std::string_view::npos) {
      errors.push_back(Place(lineNumber, openedAt) + "backquote not closed on its line");
      return false;
    }
    const std::string_view span = text.substr(open + 1, close - open - 1);
    const size_t spanStart = codes.size();
    const size_t spanColumn = column;
    Replacements spanReplaced;
    if (AppendSpan(span, Mode::AsTyped, lineNumber, column, codes, errors, spanReplaced)) {
      for (const Replacement& r : spanReplaced) CountReplacement(replaced, r.from, r.to, r.count);
    } else {
      codes.resize(spanStart);
      column = spanColumn;
      if (AppendSpan(span, Mode::RunningText, lineNumber, column, codes, errors, replaced)) {
        warnings.push_back(Place(lineNumber, openedAt) + "`" + std::string(span) +
                           "` is stored in capitals: the font has no lower-case a c e l n o s x z "
                           "(those codes show Polish capitals)");
      } else {
        good = false;
      }
    }
    ++column;  // the closing backquote
    pos = close + 1;
  }
  return good;
}

}  // namespace

bool TextToArticle(std::string_view text, std::vector<uint8_t>& file,
                   std::vector<std::string>& errors, std::vector<std::string>& warnings) {
  file.clear();
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // byte order mark
  bool good = true;
  size_t lineNumber = 0;
  size_t records = 0;
  Replacements replaced;
  while (!text.empty()) {
    ++lineNumber;
    const size_t end = text.find('\n');
    std::string_view lineText = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!lineText.empty() && lineText.back() == '\r') lineText.remove_suffix(1);

    Line codes;
    if (!LineCodes(lineText, lineNumber, codes, errors, warnings, replaced)) {
      good = false;
      continue;
    }
    bool cut = false;
    for (const Line& piece : WrapLine(codes, cut)) {
      // Every line is stored as 50 characters, filled with spaces: a reader
      // that paints only a record's own characters then still clears what a
      // longer line of the previous page left in that row.
      file.push_back(static_cast<uint8_t>(kArticleLineChars));
      file.insert(file.end(), piece.begin(), piece.end());
      file.insert(file.end(), kArticleLineChars - piece.size(), ' ');
      ++records;
    }
    if (cut) {
      warnings.push_back("line " + std::to_string(lineNumber) +
                         ": a word longer than 50 characters is cut");
    }
  }
  if (!replaced.empty()) warnings.push_back(ReplacementNote(replaced));
  if (records > kArticleMaxLines) {
    errors.push_back("the text makes " + std::to_string(records) +
                     " lines; an article holds at most " + std::to_string(kArticleMaxLines) +
                     " (99 pages)");
    good = false;
  }
  if (!good) file.clear();
  return good;
}

bool TextToLineCodes(std::string_view text, std::string& codes, std::vector<std::string>& errors) {
  Line line;
  std::vector<std::string> lineErrors;
  std::vector<std::string> warnings;
  Replacements replaced;
  const bool good = LineCodes(text, 1, line, lineErrors, warnings, replaced);
  // The text is one line: its messages need only the column.
  const std::string_view place = "line 1, ";
  for (std::string& error : lineErrors) {
    errors.push_back(error.starts_with(place) ? error.substr(place.size()) : error);
  }
  codes.assign(line.begin(), line.end());
  return good;
}
