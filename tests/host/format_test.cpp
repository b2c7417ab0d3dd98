// Strings built for messages and file names.
#include "host/text/format.h"

#include <gtest/gtest.h>

using namespace velmira::host;

namespace {

// The pieces are joined as they are: none, empty ones, temporaries, and a
// NUL byte that a C string would end at.
TEST(Joined, PutsThePiecesOneAfterAnother) {
  using namespace std::string_literals;
  EXPECT_EQ(Joined({}), "");
  EXPECT_EQ(Joined({"", ""}), "");
  EXPECT_EQ(Joined({".", std::to_string(4021), ".tmp"}), ".4021.tmp");
  EXPECT_EQ(Joined({"a\0b"s, "", "c"}), "a\0bc"s);
  EXPECT_EQ(Format("%s:%d: %s", "issue.ini", 3, Joined({"[", "titles", "]"}).c_str()),
            "issue.ini:3: [titles]");
}

}  // namespace
