#include "host/text/font_characters.h"

#include <array>

#include "host/text/code_page_437.h"

namespace velmira::host {

namespace {

struct PolishLetter {
  char32_t capital;
  char32_t small;
  uint8_t code;
};

const std::array<PolishLetter, 9> PolishLetters = {{
    {U'Ą', U'ą', 'a'},
    {U'Ć', U'ć', 'c'},
    {U'Ę', U'ę', 'e'},
    {U'Ł', U'ł', 'l'},
    {U'Ń', U'ń', 'n'},
    {U'Ó', U'ó', 'o'},
    {U'Ś', U'ś', 's'},
    {U'Ź', U'ź', 'x'},
    {U'Ż', U'ż', 'z'},
}};

// Lower-case letters of code page 437 whose capital it also has.
struct CasePair {
  char32_t small;
  char32_t capital;
};

const std::array<CasePair, 8> AccentedCapitals = {{
    {U'ç', U'Ç'},
    {U'ü', U'Ü'},
    {U'é', U'É'},
    {U'ä', U'Ä'},
    {U'å', U'Å'},
    {U'æ', U'Æ'},
    {U'ö', U'Ö'},
    {U'ñ', U'Ñ'},
}};

// Lower-case letters of code page 437 whose capital it lacks: running text,
// written in capitals, takes the base capital (BÌNH as BINH, not BìNH).
const std::array<CasePair, 16> SmallOnlyLetters = {{
    {U'â', U'A'},
    {U'à', U'A'},
    {U'á', U'A'},
    {U'ê', U'E'},
    {U'ë', U'E'},
    {U'è', U'E'},
    {U'ï', U'I'},
    {U'î', U'I'},
    {U'ì', U'I'},
    {U'í', U'I'},
    {U'ô', U'O'},
    {U'ò', U'O'},
    {U'ú', U'U'},
    {U'û', U'U'},
    {U'ù', U'U'},
    {U'ÿ', U'Y'},
}};

bool IsPolishCapitalCode(int code) {
  for (const PolishLetter& letter : PolishLetters) {
    if (code == letter.code) return true;
  }
  return false;
}

}  // namespace

int ArticleCodeOf(char32_t c, bool verbatim) {
  if (verbatim) {
    // As typed: a Polish capital is, a small Polish letter and the nine
    // lower-case letters whose codes show Polish capitals are not.
    for (const PolishLetter& letter : PolishLetters) {
      if (c == letter.capital) return letter.code;
    }
    const int code = CodePage437CodeOf(c);
    return IsPolishCapitalCode(code) ? -1 : code;
  }
  if (c >= U'a' && c <= U'z') return static_cast<int>(c - U'a' + U'A');
  for (const PolishLetter& letter : PolishLetters) {
    if (c == letter.capital || c == letter.small) return letter.code;
  }
  for (const CasePair& pair : AccentedCapitals) {
    if (c == pair.small) return CodePage437CodeOf(pair.capital);
  }
  for (const CasePair& pair : SmallOnlyLetters) {
    if (c == pair.small) return static_cast<int>(pair.capital);
  }
  return CodePage437CodeOf(c);
}

char32_t ShownCharacterOf(uint8_t code) {
  for (const PolishLetter& letter : PolishLetters) {
    if (code == letter.code) return letter.capital;
  }
  return CodePage437[code];
}

}  // namespace velmira::host
