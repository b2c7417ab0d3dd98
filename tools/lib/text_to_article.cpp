/*
 * Turns UTF-8 text into article records, each a length byte followed by kArticleLineLength
 * character codes padded with spaces. TextToArticle takes the text a line at a time: LineCodes
 * changes its characters to codes, WrapLine cuts the codes into pieces, and each piece becomes one
 * record. A bad line does not end the pass, so one run reports the errors of the whole text. An
 * error of any kind leaves the result empty, while a cut word only gives a warning.
 */
#include <cstdio>

#include "tools/lib/article.h"
#include "tools/lib/utf8.h"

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

// Called once ArticleCodeOf has refused c. Tabs and control characters are answered before c is
// put into shown, so none reaches the message raw; a combining mark is named by code point alone,
// as it would join the quote mark before it.
std::string WhyNotStored(char32_t c, bool verbatim) {
  if (c == U'\t') return "a tab; write spaces instead";
  if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return "control character " + CodePointName(c);
  std::string shown;
  AppendUtf8(shown, c);
  if (c >= 0x300 && c <= 0x36F) {
    return "combining mark " + CodePointName(c) +
           " cannot be stored; write the letter with its mark as one character";
  }
  // The character has a code outside backquotes, so the backquotes are what stops it.
  if (verbatim && ArticleCodeOf(c, false) >= 0) {
    return "'" + shown + "' cannot be stored between backquotes; write it outside them";
  }
  return "'" + shown + "' (" + CodePointName(c) + ") is not in the font";
}

bool IsSpace(uint8_t code) {
  return code == ' ';
}

// Splits a line at spaces into pieces of at most 50 characters. The spaces
// at a break are dropped; a word longer than 50 is cut (cut is set).
std::vector<Line> WrapLine(const Line& line, bool& cut) {
  // An empty line also returns here as one empty piece, so a blank text line still makes a record.
  if (line.size() <= kArticleLineLength) return {line};
  std::vector<Line> pieces;
  size_t start = 0;
  while (line.size() - start > kArticleLineLength) {
    // The last space that ends a piece with some text in it.
    size_t end = 0;
    // Starts at the character just past a full piece, so a word that ends exactly at the limit
    // stays whole: with a space at index 50, the piece is 0 to 49. The loop condition keeps that
    // index inside the line.
    for (size_t i = start + kArticleLineLength; i > start; --i) {
      if (IsSpace(line[i]) && !IsSpace(line[i - 1])) {
        end = i;
        break;
      }
    }
    size_t next = end;
    // A break found is always greater than start, so 0 can stand for none.
    if (end == 0) {
      end = next = start + kArticleLineLength;
      cut = true;
    }
    pieces.emplace_back(line.begin() + static_cast<long>(start),
                        line.begin() + static_cast<long>(end));
    while (next < line.size() && IsSpace(line[next])) ++next;
    start = next;
  }
  // When only spaces followed the last break, start has reached the end and no empty piece is
  // added.
  if (start < line.size()) {
    pieces.emplace_back(line.begin() + static_cast<long>(start), line.end());
  }
  return pieces;
}

// The glyph codes of one text line; false with messages when some character
// cannot be stored.
bool LineCodes(std::string_view text, size_t lineNumber, Line& codes,
               std::vector<std::string>& errors) {
  bool good = true;
  bool verbatim = false;
  size_t openedAt = 0;
  size_t column = 0;
  size_t pos = 0;
  bool inBadBytes = false;  // one message for a run of bytes that are not UTF-8
  while (pos < text.size()) {
    ++column;
    char32_t c = 0;
    if (!ReadUtf8Character(text, pos, c)) {
      if (!inBadBytes) errors.push_back(Place(lineNumber, column) + "not valid UTF-8");
      inBadBytes = true;
      good = false;
      continue;
    }
    inBadBytes = false;
    if (c == U'`') {
      // A doubled backquote stores one and leaves verbatim as it was, inside or outside a quoted
      // stretch. Both count as columns: in "a``b" the b is column 4 but the third code.
      if (pos < text.size() && text[pos] == '`') {
        codes.push_back('`');
        ++pos;
        ++column;
      } else {
        verbatim = !verbatim;
        // Set on closing too, but read only if verbatim is still on at the end, when the last one
        // set was the opening.
        openedAt = column;
      }
      continue;
    }
    const int code = ArticleCodeOf(c, verbatim);
    if (code < 0) {
      errors.push_back(Place(lineNumber, column) + WhyNotStored(c, verbatim));
      good = false;
      continue;
    }
    codes.push_back(static_cast<uint8_t>(code));
  }
  if (verbatim) {
    errors.push_back(Place(lineNumber, openedAt) + "backquote not closed on its line");
    good = false;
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
  // A final newline leaves the text empty and adds no line: "a\n" is one line, "a\n\nb" three.
  while (!text.empty()) {
    ++lineNumber;
    const size_t end = text.find('\n');
    std::string_view lineText = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!lineText.empty() && lineText.back() == '\r') lineText.remove_suffix(1);

    Line codes;
    if (!LineCodes(lineText, lineNumber, codes, errors)) {
      good = false;
      continue;
    }
    bool cut = false;
    for (const Line& piece : WrapLine(codes, cut)) {
      // A piece of 12 codes is stored as the byte 12, the codes and 38 spaces; the length byte
      // tells the padding from the text.
      file.push_back(static_cast<uint8_t>(piece.size()));
      file.insert(file.end(), piece.begin(), piece.end());
      file.insert(file.end(), kArticleLineLength - piece.size(), ' ');
      ++records;
    }
    if (cut) {
      warnings.push_back("line " + std::to_string(lineNumber) +
                         ": a word longer than 50 characters is cut");
    }
  }
  // Counts records after wrapping, so a long text line may count several times.
  if (records > kArticleMaxLines) {
    errors.push_back("the text makes " + std::to_string(records) +
                     " lines; an article holds at most " + std::to_string(kArticleMaxLines) +
                     " (99 pages)");
    good = false;
  }
  if (!good) file.clear();
  return good;
}
