#include "host/text/utf8.h"

#include <gtest/gtest.h>

using namespace velmira::host;

namespace {

TEST(Utf8, EachSequenceIsReadOrRefusedOneByteOn) {
  const struct {
    std::string text;
    bool read;
    char32_t c;  // when read
    size_t next;
  } cases[] = {
      {"A", true, U'A', 1},
      {"\xC4\x85", true, U'ą', 2},
      {"\xE2\x82\xAC", true, U'€', 3},
      {"\xF0\x9F\x98\x80", true, U'\U0001F600', 4},
      {"\xF4\x8F\xBF\xBF", true, U'\U0010FFFF', 4},
      {"\x80", false, 0, 1},              // a continuation byte alone
      {"\xFF", false, 0, 1},              // no lead byte
      {"\xC0\x80", false, 0, 1},          // overlong
      {"\xE0\x80\xAF", false, 0, 1},      // overlong
      {"\xED\xA0\x80", false, 0, 1},      // a surrogate
      {"\xF4\x90\x80\x80", false, 0, 1},  // past U+10FFFF
      {"\xE2\x82", false, 0, 1},          // cut short
      {"\xE2"
       "A\xAC",
       false, 0, 1},  // not continued
  };
  for (const auto& c : cases) {
    size_t pos = 0;
    char32_t read = 0;
    EXPECT_EQ(ReadUtf8Character(c.text, pos, read), c.read) << testing::PrintToString(c.text);
    EXPECT_EQ(pos, c.next) << testing::PrintToString(c.text);
    if (c.read) {
      EXPECT_EQ(read, c.c) << testing::PrintToString(c.text);
    }
  }
}

TEST(Utf8, AppendedCharactersReadBackAtEveryLengthsEdge) {
  const struct {
    char32_t c;
    size_t bytes;
  } cases[] = {{0x7F, 1},   {0x80, 2},    {0x7FF, 2},   {0x800, 3},
               {0xFFFF, 3}, {0x10000, 4}, {0x10FFFF, 4}};
  for (const auto& c : cases) {
    std::string text = "x";
    AppendUtf8(text, c.c);
    EXPECT_EQ(text.size(), 1 + c.bytes) << std::hex << static_cast<uint32_t>(c.c);
    size_t pos = 1;
    char32_t read = 0;
    EXPECT_TRUE(ReadUtf8Character(text, pos, read)) << std::hex << static_cast<uint32_t>(c.c);
    EXPECT_EQ(read, c.c);
    EXPECT_EQ(pos, text.size());
  }
}

}  // namespace
