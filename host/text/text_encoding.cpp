#include "host/text/text_encoding.h"

#include <cstdint>
#include <string_view>

#include "host/text/code_page_437.h"
#include "host/text/format.h"
#include "host/text/translation.h"
#include "host/text/utf8.h"

namespace velmira::host {

namespace {

// Bytes 80h-FFh of each code page (unassigned ones U+FFFD), as the code
// pages' published tables give them.
constexpr char32_t kWindows1250[128] = {
    0x20AC, 0xFFFD, 0x201A, 0xFFFD, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0xFFFD, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,  // 88-8F
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0xFFFD, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,  // 98-9F
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,  // A0-A7
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,  // A8-AF
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // B0-B7
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,  // B8-BF
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,  // C0-C7
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,  // C8-CF
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,  // D0-D7
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,  // D8-DF
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,  // E0-E7
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,  // E8-EF
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,  // F0-F7
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,  // F8-FF
};
constexpr char32_t kIso8859_2[128] = {
    0x0080, 0x0081, 0x0082, 0x0083, 0x0084, 0x0085, 0x0086, 0x0087,  // 80-87
    0x0088, 0x0089, 0x008A, 0x008B, 0x008C, 0x008D, 0x008E, 0x008F,  // 88-8F
    0x0090, 0x0091, 0x0092, 0x0093, 0x0094, 0x0095, 0x0096, 0x0097,  // 90-97
    0x0098, 0x0099, 0x009A, 0x009B, 0x009C, 0x009D, 0x009E, 0x009F,  // 98-9F
    0x00A0, 0x0104, 0x02D8, 0x0141, 0x00A4, 0x013D, 0x015A, 0x00A7,  // A0-A7
    0x00A8, 0x0160, 0x015E, 0x0164, 0x0179, 0x00AD, 0x017D, 0x017B,  // A8-AF
    0x00B0, 0x0105, 0x02DB, 0x0142, 0x00B4, 0x013E, 0x015B, 0x02C7,  // B0-B7
    0x00B8, 0x0161, 0x015F, 0x0165, 0x017A, 0x02DD, 0x017E, 0x017C,  // B8-BF
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,  // C0-C7
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,  // C8-CF
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,  // D0-D7
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,  // D8-DF
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,  // E0-E7
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,  // E8-EF
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,  // F0-F7
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,  // F8-FF
};
constexpr char32_t kCp852[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x016F, 0x0107, 0x00E7,  // 80-87
    0x0142, 0x00EB, 0x0150, 0x0151, 0x00EE, 0x0179, 0x00C4, 0x0106,  // 88-8F
    0x00C9, 0x0139, 0x013A, 0x00F4, 0x00F6, 0x013D, 0x013E, 0x015A,  // 90-97
    0x015B, 0x00D6, 0x00DC, 0x0164, 0x0165, 0x0141, 0x00D7, 0x010D,  // 98-9F
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x0104, 0x0105, 0x017D, 0x017E,  // A0-A7
    0x0118, 0x0119, 0x00AC, 0x017A, 0x010C, 0x015F, 0x00AB, 0x00BB,  // A8-AF
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x011A,  // B0-B7
    0x015E, 0x2563, 0x2551, 0x2557, 0x255D, 0x017B, 0x017C, 0x2510,  // B8-BF
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x0102, 0x0103,  // C0-C7
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,  // C8-CF
    0x0111, 0x0110, 0x010E, 0x00CB, 0x010F, 0x0147, 0x00CD, 0x00CE,  // D0-D7
    0x011B, 0x2518, 0x250C, 0x2588, 0x2584, 0x0162, 0x016E, 0x2580,  // D8-DF
    0x00D3, 0x00DF, 0x00D4, 0x0143, 0x0144, 0x0148, 0x0160, 0x0161,  // E0-E7
    0x0154, 0x00DA, 0x0155, 0x0170, 0x00FD, 0x00DD, 0x0163, 0x00B4,  // E8-EF
    0x00AD, 0x02DD, 0x02DB, 0x02C7, 0x02D8, 0x00A7, 0x00F7, 0x00B8,  // F0-F7
    0x00B0, 0x00A8, 0x02D9, 0x0171, 0x0158, 0x0159, 0x25A0, 0x00A0,  // F8-FF
};

// Mazovia is code page 437 with the Polish letters in 18 of its places, as
// the Mazovia standard puts them: A with ogonek at 8Fh and 86h, C acute 95h
// and 8Dh, E with ogonek 90h and 91h, L with stroke 9Ch and 92h, N acute
// A5h and A4h, O acute A3h and A2h, S acute 98h and 9Eh, Z acute A0h and
// A6h, Z with dot above A1h and A7h (capital, then small).
constexpr struct {
  uint8_t code;
  char32_t letter;
} kMazoviaLetters[] = {
    {0x8F, U'Ą'}, {0x86, U'ą'}, {0x95, U'Ć'}, {0x8D, U'ć'}, {0x90, U'Ę'}, {0x91, U'ę'},
    {0x9C, U'Ł'}, {0x92, U'ł'}, {0xA5, U'Ń'}, {0xA4, U'ń'}, {0xA3, U'Ó'}, {0xA2, U'ó'},
    {0x98, U'Ś'}, {0x9E, U'ś'}, {0xA0, U'Ź'}, {0xA6, U'ź'}, {0xA1, U'Ż'}, {0xA7, U'ż'},
};

char32_t MazoviaCharacter(uint8_t code) {
  for (const auto& entry : kMazoviaLetters) {
    if (entry.code == code) return entry.letter;
  }
  return CodePage437[code];
}

char32_t CodePageCharacter(TextEncoding encoding, uint8_t code) {
  if (code < 0x80) return code;
  switch (encoding) {
    case TextEncoding::Windows1250:
      return kWindows1250[code - 0x80];
    case TextEncoding::Iso8859_2:
      return kIso8859_2[code - 0x80];
    case TextEncoding::Cp852:
      return kCp852[code - 0x80];
    default:
      return MazoviaCharacter(code);
  }
}

constexpr TextEncoding kCodePages[] = {TextEncoding::Windows1250, TextEncoding::Iso8859_2,
                                       TextEncoding::Cp852, TextEncoding::Mazovia};

// How common each Polish letter is in Polish text, from 2 (ć ń ź, a few
// in a thousand letters) to 4 (ł, nearly two in a hundred), small and capital
// alike: between readings of the same bytes the common letter is likelier.
constexpr struct {
  char32_t small, capital;
  int weight;
} kPolishLetters[] = {
    {U'ą', U'Ą', 3}, {U'ć', U'Ć', 2}, {U'ę', U'Ę', 3}, {U'ł', U'Ł', 4}, {U'ń', U'Ń', 2},
    {U'ó', U'Ó', 3}, {U'ś', U'Ś', 3}, {U'ź', U'Ź', 2}, {U'ż', U'Ż', 3},
};

enum class Case { None, Small, Capital };

// The Polish letter's weight (0 for another character) and its case.
int PolishWeight(char32_t c, Case& letterCase) {
  for (const auto& letter : kPolishLetters) {
    if (c == letter.small || c == letter.capital) {
      letterCase = c == letter.small ? Case::Small : Case::Capital;
      return letter.weight;
    }
  }
  return 0;
}

bool IsLatinLetter(char32_t c) {
  return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') ||
         (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
}

Case CaseOf(char32_t c) {
  Case letterCase = Case::None;
  if (PolishWeight(c, letterCase) > 0) return letterCase;
  if (c >= U'a' && c <= U'z') return Case::Small;
  if (c >= U'A' && c <= U'Z') return Case::Capital;
  return Case::None;
}

// ą and ę: no Polish word begins with one, nor has one after a, e, o, u, y
// or another of them (after i they are common: robią, się).
bool IsNasalVowel(char32_t c) {
  return c == U'ą' || c == U'Ą' || c == U'ę' || c == U'Ę';
}

bool IsVowelBeforeNoNasal(char32_t c) {
  return std::u32string_view(U"aeouyAEOUYóÓ").find(c) != std::u32string_view::npos ||
         IsNasalVowel(c);
}

// How well a reading of 8-bit text fits Polish: each Polish letter counts by
// its weight, a small one more than a capital (most words are written
// small), and little when it does not fit its neighbours (a capital after a
// small letter, a small letter after capitals, ą or ę where Polish has
// none); letters of other
// alphabets, signs inside words and unassigned or control codes count
// against it.
int PolishScore(const std::u32string& text) {
  int score = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    if (c < 0x80) continue;
    const char32_t before = i > 0 ? text[i - 1] : U' ';
    const char32_t after = i + 1 < text.size() ? text[i + 1] : U' ';
    Case letterCase = Case::None;
    if (const int weight = PolishWeight(c, letterCase)) {
      const char32_t twoBefore = i > 1 ? text[i - 2] : U' ';
      const bool misfit =
          (letterCase == Case::Capital && CaseOf(before) == Case::Small) ||
          (letterCase == Case::Small && CaseOf(before) == Case::Capital &&
           (CaseOf(after) == Case::Capital || CaseOf(twoBefore) == Case::Capital)) ||
          (IsNasalVowel(c) && (!IsLatinLetter(before) || IsVowelBeforeNoNasal(before)));
      score += misfit ? 1 : (letterCase == Case::Small ? 4 : 1) + weight;
    } else if (c == 0xFFFD || c < 0xA0) {
      score -= 12;
    } else if (IsLatinLetter(c)) {
      score -= 1;
    } else if (IsLatinLetter(before) || IsLatinLetter(after)) {
      score -= 4;
    } else {
      score -= 1;
    }
  }
  return score;
}

std::u32string CodePageCharacters(std::string_view bytes, TextEncoding encoding) {
  std::u32string text;
  text.reserve(bytes.size());
  for (char byte : bytes) text += CodePageCharacter(encoding, static_cast<uint8_t>(byte));
  return text;
}

std::string Utf8Of(const std::u32string& text) {
  std::string utf8;
  utf8.reserve(text.size() + text.size() / 4);
  for (char32_t c : text) AppendUtf8(utf8, c);
  return utf8;
}

// UTF-16 or UTF-32 code units as UTF-8; a unit that is no character (a lone
// surrogate, a value past U+10FFFF, an odd byte at the end) as U+FFFD.
std::string WideToUtf8(std::string_view bytes, int unit, bool bigEndian) {
  std::string utf8;
  auto unitAt = [&](size_t at) {
    uint32_t value = 0;
    for (int i = 0; i < unit; ++i) {
      const uint32_t byte = static_cast<uint8_t>(bytes[at + i]);
      value |= bigEndian ? byte << (8 * (unit - 1 - i)) : byte << (8 * i);
    }
    return value;
  };
  size_t at = 0;
  for (; at + unit <= bytes.size(); at += unit) {
    uint32_t value = unitAt(at);
    if (unit == 2 && value >= 0xD800 && value < 0xDC00 && at + 4 <= bytes.size()) {
      const uint32_t low = unitAt(at + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        value = 0x10000 + ((value - 0xD800) << 10) + (low - 0xDC00);
        at += 2;
      }
    }
    const bool character = value < 0x110000 && !(value >= 0xD800 && value < 0xE000);
    AppendUtf8(utf8, character ? static_cast<char32_t>(value) : U'\uFFFD');
  }
  if (at < bytes.size()) AppendUtf8(utf8, U'\uFFFD');
  return utf8;
}

// NUL bytes at even and at odd offsets: in UTF-16 without a byte order
// mark, the high halves of ASCII characters, on the first byte of each unit
// when it is big-endian.
void CountZeros(std::string_view bytes, size_t (&zeros)[2]) {
  zeros[0] = zeros[1] = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == 0) ++zeros[i % 2];
  }
}

// Text in UTF-16 without a byte order mark: NUL bytes in at least half the
// code units on the one side and none on the other; bigEndian tells which
// side.
bool LooksLikeUtf16(std::string_view bytes, bool& bigEndian) {
  if (bytes.size() < 4 || bytes.size() % 2 != 0) return false;
  size_t zeros[2];
  CountZeros(bytes, zeros);
  const size_t units = bytes.size() / 2;
  bigEndian = zeros[0] > zeros[1];
  return zeros[bigEndian ? 0 : 1] * 2 >= units && zeros[bigEndian ? 1 : 0] == 0;
}

// Bytes of UTF-8 with few bytes that are not: more characters of two bytes
// or more than bytes that are not UTF-8 (one wrong byte in a UTF-8 text is a
// fault of that place, not a sign of a code page).
bool LooksLikeUtf8(std::string_view bytes) {
  size_t multibyte = 0;
  size_t wrong = 0;
  for (size_t pos = 0; pos < bytes.size();) {
    if (static_cast<uint8_t>(bytes[pos]) < 0x80) {
      ++pos;
      continue;
    }
    char32_t c = 0;
    if (ReadUtf8Character(bytes, pos, c)) {
      ++multibyte;
    } else {
      ++wrong;
    }
  }
  return wrong == 0 || multibyte > wrong;
}

}  // namespace

const char* TextEncodingName(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Utf8:
      return "UTF-8";
    case TextEncoding::Utf16:
      return "UTF-16";
    case TextEncoding::Utf32:
      return "UTF-32";
    case TextEncoding::Windows1250:
      return "Windows-1250";
    case TextEncoding::Iso8859_2:
      return "ISO-8859-2";
    case TextEncoding::Cp852:
      return "CP852";
    case TextEncoding::Mazovia:
      return "Mazovia";
  }
  return "";
}

bool TextEncodingNamed(std::string_view name, TextEncoding& encoding) {
  std::string lower;
  for (char c : name) {
    if (c == '_') c = '-';
    lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  constexpr struct {
    const char* name;
    TextEncoding encoding;
  } kNames[] = {
      {"utf-8", TextEncoding::Utf8},
      {"utf8", TextEncoding::Utf8},
      {"utf-16", TextEncoding::Utf16},
      {"utf-32", TextEncoding::Utf32},
      {"windows-1250", TextEncoding::Windows1250},
      {"cp1250", TextEncoding::Windows1250},
      {"iso-8859-2", TextEncoding::Iso8859_2},
      {"latin2", TextEncoding::Iso8859_2},
      {"cp852", TextEncoding::Cp852},
      {"mazovia", TextEncoding::Mazovia},
  };
  for (const auto& entry : kNames) {
    if (lower == entry.name) {
      encoding = entry.encoding;
      return true;
    }
  }
  return false;
}

const char* TextEncodingNames() {
  return "utf-8, utf-16, utf-32, windows-1250, iso-8859-2, cp852, mazovia";
}

DecodedText DecodeText(std::string_view bytes) {
  DecodedText decoded;
  if (bytes.starts_with("\xEF\xBB\xBF")) {
    decoded.utf8 = bytes.substr(3);
    return decoded;
  }
  if (bytes.starts_with(std::string_view("\xFF\xFE\0\0", 4)) ||
      bytes.starts_with(std::string_view("\0\0\xFE\xFF", 4))) {
    decoded.encoding = TextEncoding::Utf32;
    decoded.utf8 = DecodeTextAs(bytes, TextEncoding::Utf32);
    return decoded;
  }
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
    decoded.encoding = TextEncoding::Utf16;
    decoded.utf8 = DecodeTextAs(bytes, TextEncoding::Utf16);
    return decoded;
  }
  if (bool bigEndian = false; LooksLikeUtf16(bytes, bigEndian)) {
    decoded.encoding = TextEncoding::Utf16;
    decoded.utf8 = WideToUtf8(bytes, 2, bigEndian);
    return decoded;
  }
  if (LooksLikeUtf8(bytes)) {
    decoded.utf8 = bytes;
    return decoded;
  }
  int best = 0;
  std::u32string bestText;
  for (TextEncoding encoding : kCodePages) {
    std::u32string text = CodePageCharacters(bytes, encoding);
    const int score = PolishScore(text);
    if (bestText.empty() || score > best) {
      best = score;
      bestText = std::move(text);
      decoded.encoding = encoding;
    }
  }
  decoded.utf8 = Utf8Of(bestText);
  return decoded;
}

std::string DecodeTextAs(std::string_view bytes, TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Utf8:
      if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
      return std::string(bytes);
    case TextEncoding::Utf16:
    case TextEncoding::Utf32: {
      const int unit = encoding == TextEncoding::Utf16 ? 2 : 4;
      const std::string_view bigMark =
          unit == 2 ? std::string_view("\xFE\xFF") : std::string_view("\0\0\xFE\xFF", 4);
      const std::string_view littleMark =
          unit == 2 ? std::string_view("\xFF\xFE") : std::string_view("\xFF\xFE\0\0", 4);
      bool big = bytes.starts_with(bigMark);
      if (big || bytes.starts_with(littleMark)) {
        bytes.remove_prefix(unit);
      } else if (unit == 2) {
        // No mark: the byte order whose high halves the NUL bytes are, as
        // reading the file without a name for its encoding finds it.
        size_t zeros[2];
        CountZeros(bytes, zeros);
        big = zeros[0] > zeros[1];
      }
      return WideToUtf8(bytes, unit, big);
    }
    default:
      return Utf8Of(CodePageCharacters(bytes, encoding));
  }
}

std::string TextOfFile(std::string_view bytes, std::string_view named, std::string& note) {
  note.clear();
  TextEncoding encoding = TextEncoding::Utf8;
  if (!named.empty() && TextEncodingNamed(named, encoding)) return DecodeTextAs(bytes, encoding);
  DecodedText decoded = DecodeText(bytes);
  if (decoded.encoding != TextEncoding::Utf8) note = ReadAsNote(decoded.encoding);
  return std::move(decoded.utf8);
}

std::string ReadAsNote(TextEncoding encoding) {
  // TRANSLATORS: the encoding a text file was found to be in ("Windows-1250").
  return Format(Tr("read as %s; saving it as UTF-8 keeps it so"), TextEncodingName(encoding));
}

}  // namespace velmira::host
