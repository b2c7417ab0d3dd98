#include "formats/typography.h"

namespace {

struct StandIn {
  char32_t from;
  std::string_view to;
};

// clang-format off
constexpr StandIn TypographicStandIns[] = {
    // Quotation marks: Polish „...”, English “...”, the double prime. The
    // guillemets « » are in the font and stay.
    {U'\u201E', "\""}, {U'\u201D', "\""}, {U'\u201C', "\""}, {U'\u201F', "\""}, {U'\u2033', "\""},
    // Single quotation marks, the apostrophe, the prime and ‹ ›.
    {U'\u201A', "'"}, {U'\u2018', "'"}, {U'\u2019', "'"}, {U'\u201B', "'"}, {U'\u2032', "'"},
    {U'\u2039', "'"}, {U'\u203A', "'"},
    // Dashes, the minus sign, the non-breaking hyphen, and the ellipsis.
    {U'\u2010', "-"}, {U'\u2011', "-"}, {U'\u2012', "-"}, {U'\u2013', "-"}, {U'\u2014', "-"},
    {U'\u2015', "-"}, {U'\u2212', "-"}, {U'\u2026', "..."},
    // The no-break space and spaces of other widths.
    {U'\u00A0', " "}, {U'\u2000', " "}, {U'\u2001', " "}, {U'\u2002', " "}, {U'\u2003', " "},
    {U'\u2004', " "}, {U'\u2005', " "}, {U'\u2006', " "}, {U'\u2007', " "}, {U'\u2008', " "},
    {U'\u2009', " "}, {U'\u200A', " "}, {U'\u202F', " "}, {U'\u205F', " "}, {U'\u3000', " "},
    // Signs.
    {U'\u00A9', "(C)"}, {U'\u00AE', "(R)"}, {U'\u2122', "(TM)"}, {U'\u00D7', "X"},
};

constexpr StandIn BaseLetters[] = {
    {U'À', "A"}, {U'Á', "A"}, {U'Â', "A"}, {U'Ã', "A"}, {U'È', "E"}, {U'Ê', "E"}, {U'Ë', "E"},
    {U'Ì', "I"}, {U'Í', "I"}, {U'Î', "I"}, {U'Ï', "I"}, {U'Ð', "D"}, {U'Ò', "O"}, {U'Ô', "O"},
    {U'Õ', "O"}, {U'Ø', "O"}, {U'Ù', "U"}, {U'Ú', "U"}, {U'Û', "U"}, {U'Ý', "Y"}, {U'Þ', "TH"},
    {U'ã', "a"}, {U'ð', "d"}, {U'õ', "o"}, {U'ø', "o"}, {U'ý', "y"}, {U'þ', "th"}, {U'Ā', "A"},
    {U'ā', "a"}, {U'Ă', "A"}, {U'ă', "a"}, {U'Ĉ', "C"}, {U'ĉ', "c"}, {U'Ċ', "C"}, {U'ċ', "c"},
    {U'Č', "C"}, {U'č', "c"}, {U'Ď', "D"}, {U'ď', "d"}, {U'Đ', "D"}, {U'đ', "d"}, {U'Ē', "E"},
    {U'ē', "e"}, {U'Ĕ', "E"}, {U'ĕ', "e"}, {U'Ė', "E"}, {U'ė', "e"}, {U'Ě', "E"}, {U'ě', "e"},
    {U'Ĝ', "G"}, {U'ĝ', "g"}, {U'Ğ', "G"}, {U'ğ', "g"}, {U'Ġ', "G"}, {U'ġ', "g"}, {U'Ģ', "G"},
    {U'ģ', "g"}, {U'Ĥ', "H"}, {U'ĥ', "h"}, {U'Ħ', "H"}, {U'ħ', "h"}, {U'Ĩ', "I"}, {U'ĩ', "i"},
    {U'Ī', "I"}, {U'ī', "i"}, {U'Ĭ', "I"}, {U'ĭ', "i"}, {U'Į', "I"}, {U'į', "i"}, {U'İ', "I"},
    {U'ı', "i"}, {U'Ĳ', "IJ"}, {U'ĳ', "ij"}, {U'Ĵ', "J"}, {U'ĵ', "j"}, {U'Ķ', "K"}, {U'ķ', "k"},
    {U'ĸ', "q"}, {U'Ĺ', "L"}, {U'ĺ', "l"}, {U'Ļ', "L"}, {U'ļ', "l"}, {U'Ľ', "L"}, {U'ľ', "l"},
    {U'Ŀ', "L"}, {U'ŀ', "l"}, {U'Ņ', "N"}, {U'ņ', "n"}, {U'Ň', "N"}, {U'ň', "n"}, {U'Ŋ', "N"},
    {U'ŋ', "n"}, {U'Ō', "O"}, {U'ō', "o"}, {U'Ŏ', "O"}, {U'ŏ', "o"}, {U'Ő', "O"}, {U'ő', "o"},
    {U'Œ', "OE"}, {U'œ', "oe"}, {U'Ŕ', "R"}, {U'ŕ', "r"}, {U'Ŗ', "R"}, {U'ŗ', "r"}, {U'Ř', "R"},
    {U'ř', "r"}, {U'Ŝ', "S"}, {U'ŝ', "s"}, {U'Ş', "S"}, {U'ş', "s"}, {U'Š', "S"}, {U'š', "s"},
    {U'Ţ', "T"}, {U'ţ', "t"}, {U'Ť', "T"}, {U'ť', "t"}, {U'Ŧ', "T"}, {U'ŧ', "t"}, {U'Ũ', "U"},
    {U'ũ', "u"}, {U'Ū', "U"}, {U'ū', "u"}, {U'Ŭ', "U"}, {U'ŭ', "u"}, {U'Ů', "U"}, {U'ů', "u"},
    {U'Ű', "U"}, {U'ű', "u"}, {U'Ų', "U"}, {U'ų', "u"}, {U'Ŵ', "W"}, {U'ŵ', "w"}, {U'Ŷ', "Y"},
    {U'ŷ', "y"}, {U'Ÿ', "Y"}, {U'Ž', "Z"}, {U'ž', "z"}, {U'ſ', "s"}, {U'Ș', "S"}, {U'ș', "s"},
    {U'Ț', "T"}, {U'ț', "t"},
};
// clang-format on

std::string_view Find(const auto& table, char32_t c) {
  for (const StandIn& standIn : table) {
    if (standIn.from == c) return standIn.to;
  }
  return {};
}

}  // namespace

std::string_view TypographicStandIn(char32_t c) {
  return Find(TypographicStandIns, c);
}

std::string_view BaseLettersOf(char32_t c) {
  return Find(BaseLetters, c);
}

bool IsCombiningMark(char32_t c) {
  return c >= 0x300 && c <= 0x36F;
}

char32_t PolishLetterComposedOf(char32_t letter, char32_t mark) {
  struct Composition {
    char32_t letter, mark, composed;
  };
  constexpr char32_t kAcute = 0x301, kDotAbove = 0x307, kOgonek = 0x328;
  constexpr Composition kCompositions[] = {
      {U'a', kOgonek, U'ą'},   {U'A', kOgonek, U'Ą'}, {U'e', kOgonek, U'ę'},
      {U'E', kOgonek, U'Ę'},   {U'c', kAcute, U'ć'},  {U'C', kAcute, U'Ć'},
      {U'n', kAcute, U'ń'},    {U'N', kAcute, U'Ń'},  {U'o', kAcute, U'ó'},
      {U'O', kAcute, U'Ó'},    {U's', kAcute, U'ś'},  {U'S', kAcute, U'Ś'},
      {U'z', kAcute, U'ź'},    {U'Z', kAcute, U'Ź'},  {U'z', kDotAbove, U'ż'},
      {U'Z', kDotAbove, U'Ż'},
  };
  for (const Composition& c : kCompositions) {
    if (c.letter == letter && c.mark == mark) return c.composed;
  }
  return 0;
}
