#include "formats/typography.h"

namespace velmira::formats {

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
    {U'\u20AC', "EUR"}, {U'\u00A9', "(C)"}, {U'\u00AE', "(R)"}, {U'\u2122', "(TM)"}, {U'\u00D7', "X"},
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

std::string_view NearestGlyphOf(char32_t c) {
  // clang-format off
  static constexpr StandIn kSigns[] = {
      // Angle, white and other brackets.
      {U'\u27E8', "<"}, {U'\u27E9', ">"}, {U'\u2329', "<"}, {U'\u232A', ">"}, {U'\u3008', "<"},
      {U'\u3009', ">"}, {U'\u27EA', "«"}, {U'\u27EB', "»"}, {U'\u300A', "«"}, {U'\u300B', "»"},
      {U'\u27E6', "["}, {U'\u27E7', "]"}, {U'\u2308', "["}, {U'\u2309', "]"}, {U'\u230A', "["},
      {U'\u230B', "]"}, {U'\u3010', "["}, {U'\u3011', "]"}, {U'\u3014', "["}, {U'\u3015', "]"},
      {U'\u300C', "\""}, {U'\u300D', "\""}, {U'\u300E', "\""}, {U'\u300F', "\""},
      {U'\u2768', "("}, {U'\u2769', ")"}, {U'\u276A', "("}, {U'\u276B', ")"}, {U'\u2774', "{"},
      {U'\u2775', "}"},
      // Pieces of tall brackets, as man pages draw them.
      {U'\u239B', "("}, {U'\u239C', "|"}, {U'\u239D', "("}, {U'\u239E', ")"}, {U'\u239F', "|"},
      {U'\u23A0', ")"}, {U'\u23A1', "["}, {U'\u23A2', "|"}, {U'\u23A3', "["}, {U'\u23A4', "]"},
      {U'\u23A5', "|"}, {U'\u23A6', "]"}, {U'\u23A7', "{"}, {U'\u23A8', "{"}, {U'\u23A9', "{"},
      {U'\u23AA', "|"}, {U'\u23AB', "}"}, {U'\u23AC', "}"}, {U'\u23AD', "}"}, {U'\u23AE', "|"},
      // Arrows, as the four the font has and its two double-headed ones.
      {U'\u21D0', "←"}, {U'\u21D1', "↑"}, {U'\u21D2', "→"}, {U'\u21D3', "↓"}, {U'\u21D4', "↔"},
      {U'\u21D5', "↕"}, {U'\u21A6', "→"}, {U'\u21A9', "←"}, {U'\u21AA', "→"}, {U'\u21B5', "←"},
      {U'\u21E6', "←"}, {U'\u21E7', "↑"}, {U'\u21E8', "→"}, {U'\u21E9', "↓"}, {U'\u27F5', "←"},
      {U'\u27F6', "→"}, {U'\u27F7', "↔"}, {U'\u27F8', "←"}, {U'\u27F9', "→"}, {U'\u27FA', "↔"},
      {U'\u2794', "→"}, {U'\u279C', "→"}, {U'\u27A4', "→"}, {U'\u2196', "←"}, {U'\u2197', "→"},
      {U'\u2198', "→"}, {U'\u2199', "←"}, {U'\u2B05', "←"}, {U'\u2B06', "↑"}, {U'\u2B07', "↓"},
      {U'\u27A1', "→"},
      // Marks, bullets and geometric shapes.
      {U'\u25C8', "*"}, {U'\u25C6', "♦"}, {U'\u25C7', "♦"}, {U'\u2605', "*"}, {U'\u2606', "*"},
      {U'\u2217', "*"}, {U'\u2043', "-"}, {U'\u2023', "►"}, {U'\u25B6', "►"}, {U'\u25B8', "►"},
      {U'\u25B9', "►"}, {U'\u25C0', "◄"}, {U'\u25C2', "◄"}, {U'\u25C3', "◄"}, {U'\u25B3', "▲"},
      {U'\u25B4', "▲"}, {U'\u25BD', "▼"}, {U'\u25BE', "▼"}, {U'\u25CF', "•"}, {U'\u25E6', "○"},
      {U'\u25AA', "■"}, {U'\u25AB', "■"}, {U'\u25A1', "■"}, {U'\u22C5', "·"}, {U'\u2713', "√"},
      {U'\u2714', "√"}, {U'\u2717', "X"}, {U'\u2718', "X"}, {U'\u2571', "/"},
      {U'\u2572', "\\"}, {U'\u2573', "X"},
      // Signs of real text: the ratio colon, not equal, per mille.
      {U'\u2236', ":"}, {U'\u2260', "<>"}, {U'\u2030', "%o"},
      // Superscript and subscript digits the font lacks (it has ² and ⁿ) as digits.
      {U'\u00B9', "1"}, {U'\u00B3', "3"}, {U'\u2070', "0"}, {U'\u2074', "4"}, {U'\u2075', "5"},
      {U'\u2076', "6"}, {U'\u2077', "7"}, {U'\u2078', "8"}, {U'\u2079', "9"}, {U'\u2080', "0"},
      {U'\u2081', "1"}, {U'\u2082', "2"}, {U'\u2083', "3"}, {U'\u2084', "4"}, {U'\u2085', "5"},
      {U'\u2086', "6"}, {U'\u2087', "7"}, {U'\u2088', "8"}, {U'\u2089', "9"},
      // Block elements the font lacks, as the nearest of its halves and block.
      {U'\u2581', "▄"}, {U'\u2582', "▄"}, {U'\u2583', "▄"}, {U'\u2585', "█"}, {U'\u2586', "█"},
      {U'\u2587', "█"}, {U'\u2589', "█"}, {U'\u258A', "█"}, {U'\u258B', "▌"}, {U'\u258D', "▌"},
      {U'\u258E', "▌"}, {U'\u258F', "▌"}, {U'\u2594', "▀"}, {U'\u2595', "▐"}, {U'\u2596', "▄"},
      {U'\u2597', "▄"}, {U'\u2598', "▀"}, {U'\u2599', "█"}, {U'\u259A', "▒"}, {U'\u259B', "█"},
      {U'\u259C', "█"}, {U'\u259D', "▀"}, {U'\u259E', "▒"}, {U'\u259F', "█"},
  };
  // clang-format on
  if (const std::string_view sign = Find(kSigns, c); !sign.empty()) return sign;
  // Box drawing: the light, heavy and dashed pieces run in groups by shape
  // (U+250C-U+250F the four weights of ┌, ...); each becomes the single one.
  struct Group {
    char32_t first, last;
    std::string_view to;
  };
  static constexpr Group kBoxGroups[] = {
      {0x2500, 0x2501, "─"}, {0x2502, 0x2503, "│"}, {0x2504, 0x2505, "─"}, {0x2506, 0x2507, "│"},
      {0x2508, 0x2509, "─"}, {0x250A, 0x250B, "│"}, {0x250C, 0x250F, "┌"}, {0x2510, 0x2513, "┐"},
      {0x2514, 0x2517, "└"}, {0x2518, 0x251B, "┘"}, {0x251C, 0x2523, "├"}, {0x2524, 0x252B, "┤"},
      {0x252C, 0x2533, "┬"}, {0x2534, 0x253B, "┴"}, {0x253C, 0x254B, "┼"}, {0x254C, 0x254D, "─"},
      {0x254E, 0x254F, "│"}, {0x256D, 0x256D, "┌"}, {0x256E, 0x256E, "┐"}, {0x256F, 0x256F, "┘"},
      {0x2570, 0x2570, "└"}, {0x2574, 0x2574, "─"}, {0x2575, 0x2575, "│"}, {0x2576, 0x2576, "─"},
      {0x2577, 0x2577, "│"}, {0x2578, 0x2578, "─"}, {0x2579, 0x2579, "│"}, {0x257A, 0x257A, "─"},
      {0x257B, 0x257B, "│"}, {0x257C, 0x257C, "─"}, {0x257D, 0x257D, "│"}, {0x257E, 0x257E, "─"},
      {0x257F, 0x257F, "│"},
  };
  for (const Group& group : kBoxGroups) {
    if (c >= group.first && c <= group.last) return group.to;
  }
  return {};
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

}  // namespace velmira::formats
