#include "host/text/code_page_437.h"

#include <gtest/gtest.h>

using namespace velmira::host;

namespace {

TEST(CodePage437, CodesShowTheirCharacters) {
  const struct {
    int code;
    char32_t c;
  } cases[] = {
      {0, U' '},   {1, U'☺'},   {31, U'▼'},  {'A', U'A'},      {127, U'⌂'},
      {128, U'Ç'}, {155, U'¢'}, {176, U'░'}, {196, U'─'},      {219, U'█'},
      {225, U'ß'}, {227, U'π'}, {254, U'■'}, {255, U'\u00A0'},
  };
  for (const auto& c : cases) EXPECT_EQ(CodePage437[c.code], c.c) << "code " << c.code;
}

TEST(CodePage437, EveryCharacterHasOneCodeAndOthersNone) {
  // Code 0 shows the space's blank; the space itself is 32.
  EXPECT_EQ(CodePage437CodeOf(U' '), 32);
  for (int code = 1; code < 256; ++code) {
    EXPECT_EQ(CodePage437CodeOf(CodePage437[code]), code) << "code " << code;
  }
  for (const char32_t c : {U'€', U'ą', U'\U0001F600', U'\0'}) {
    EXPECT_EQ(CodePage437CodeOf(c), -1) << static_cast<uint32_t>(c);
  }
}

}  // namespace
