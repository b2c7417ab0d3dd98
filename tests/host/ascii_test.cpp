#include "host/text/ascii.h"

#include <gtest/gtest.h>

using namespace velmira::host;

namespace {

TEST(Ascii, OnlyTheLettersAToZAreLowered) {
  const struct {
    std::string text, lower;
  } cases[] = {
      {"FILE001.DAT", "file001.dat"},
      {"Mk2.Vel", "mk2.vel"},
      {"@[`{", "@[`{"},              // the neighbours of A-Z and a-z
      {"ĄŁ\xC0\xDE", "ĄŁ\xC0\xDE"},  // UTF-8 and Latin-1 capitals stay bytes
      {std::string("A\0B", 3), std::string("a\0b", 3)},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(AsciiLowerCase(c.text), c.lower) << c.text;
}

}  // namespace
