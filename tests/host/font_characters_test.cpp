#include "host/text/font_characters.h"

#include <gtest/gtest.h>

#include "host/text/code_page_437.h"

using namespace velmira::host;

namespace {

// Outside backquotes letters are capitals, the magazine's way of writing;
// inside them a character shows as typed, or not at all.
TEST(FontCharacters, ArticleCodesOutsideAndInsideBackquotes) {
  const struct {
    char32_t c;
    int outside, inside;
  } cases[] = {
      {U'A', 'A', 'A'},   {U'b', 'B', 'b'},
      {U'Ą', 'a', 'a'},   {U'ą', 'a', -1},  // the code of a shows Ą
      {U'Ź', 'x', 'x'},   {U'ż', 'z', -1},
      {U'a', 'A', -1},    {U'x', 'X', -1},     // their codes show Polish capitals
      {U'é', 0x90, 0x82}, {U'É', 0x90, 0x90},  // é as É outside
      {U'ß', 0xE1, 0xE1}, {U'░', 0xB0, 0xB0},
      {U'€', -1, -1},     {U'ğ', -1, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ArticleCodeOf(c.c, false), c.outside) << static_cast<uint32_t>(c.c);
    EXPECT_EQ(ArticleCodeOf(c.c, true), c.inside) << static_cast<uint32_t>(c.c);
  }
}

TEST(FontCharacters, EveryCodeShowsACharacterThatTypedBackGivesItAgain) {
  const std::u32string polish = U"ĄĆĘŁŃÓŚŹŻ";
  const std::string codes = "acelnosxz";
  for (size_t i = 0; i < codes.size(); ++i) {
    EXPECT_EQ(ShownCharacterOf(static_cast<uint8_t>(codes[i])), polish[i]) << codes[i];
  }
  for (int code = 1; code < 256; ++code) {
    const char32_t shown = ShownCharacterOf(static_cast<uint8_t>(code));
    if (codes.find(static_cast<char>(code)) == std::string::npos) {
      EXPECT_EQ(shown, CodePage437[code]) << "code " << code;
    }
    EXPECT_EQ(ArticleCodeOf(shown, true), code) << "code " << code;
  }
}

}  // namespace
