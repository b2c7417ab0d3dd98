// Text made safe for a terminal: what could start an escape sequence or is
// not UTF-8 is shown as an escape of its own, the rest as it is.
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

}  // namespace
