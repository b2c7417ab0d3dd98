// UTF-8 read and written a character at a time, and text made safe for a
// terminal: what could start an escape sequence or is not UTF-8 is shown as
// an escape of its own, the rest as it is.
#include "host/text/utf8.h"

#include <gtest/gtest.h>

using namespace velmira::host;

namespace {

TEST(WithControlsShown, ControlsAndStrayBytesAreShownAndTheRestKept) {
  struct Case {
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"/home/ala/Numer 2", "/home/ala/Numer 2"},
      {"za\xc5\xbc\xc3\xb3\xc5\x82\xc4\x87 \xe2\x80\x94 \\ ~",
       "za\xc5\xbc\xc3\xb3\xc5\x82\xc4\x87 \xe2\x80\x94 \\ ~"},
      {"a\x1b[2Jb", "a\\x1b[2Jb"},
      {"line\nfeed\ttab\rreturn", "line\\nfeed\\ttab\\rreturn"},
      {std::string("nul\0bell\x07", 9), "nul\\x00bell\\x07"},
      {"del\x7f", "del\\x7f"},
      {"c1 \xc2\x9b"
       "31m",
       "c1 \\u009b31m"},
      {"stray \x9b and \xff", "stray \\x9b and \\xff"},
      {"cut \xe2\x80", "cut \\xe2\\x80"},
  };
  for (const Case& c : cases) EXPECT_EQ(WithControlsShown(c.text), c.shown) << c.shown;
}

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
