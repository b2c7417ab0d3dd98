// The Alt of the window's own keys never reaches the magazine: it goes to the
// emulated keyboard only with a key of the magazine pressed while it is held.
#include "frontends/window/alt_hold.h"

#include <gtest/gtest.h>

#include <vector>

using namespace velmira::platform;
using namespace velmira::window;

namespace {

constexpr ScanCode kRightAlt = kExtendedKey | kPcKeyLeftAlt;
constexpr ScanCode kX = 0x2D;

struct Move {
  ScanCode key;
  bool down;
};

TEST(AltHold, AnAltReachesTheMagazineOnlyWithAKeyOfItsOwn) {
  struct Case {
    const char* what;
    std::vector<Move> host;  // what the window passes on (Alt+Enter's Enter never is)
    std::vector<KeyMove> keyboard;
  };
  const Case cases[] = {
      {"Alt+Enter: Alt down and up around the window's key",
       {{kPcKeyLeftAlt, true}, {kPcKeyLeftAlt, false}},
       {}},
      {"the right Alt too", {{kRightAlt, true}, {kRightAlt, false}}, {}},
      {"Alt+X: the Alt goes in just before the X",
       {{kPcKeyLeftAlt, true}, {kX, true}, {kX, false}, {kPcKeyLeftAlt, false}},
       {{kPcKeyLeftAlt, true}, {kX, true}, {kX, false}, {kPcKeyLeftAlt, false}}},
      {"a window key, then a key of the magazine with Alt still held",
       {{kPcKeyLeftAlt, true}, {kX, true}, {kPcKeyLeftAlt, false}},
       {{kPcKeyLeftAlt, true}, {kX, true}, {kPcKeyLeftAlt, false}}},
      {"both Alts: the second goes in as pressed",
       {{kPcKeyLeftAlt, true}, {kRightAlt, true}, {kRightAlt, false}, {kPcKeyLeftAlt, false}},
       {{kRightAlt, true}, {kRightAlt, false}}},
      {"keys without Alt pass as they come",
       {{kX, true}, {kX, false}, {kPcKeyEnter, true}},
       {{kX, true}, {kX, false}, {kPcKeyEnter, true}}},
  };
  for (const Case& c : cases) {
    AltHold hold;
    std::vector<KeyMove> keyboard;
    for (const Move& move : c.host) {
      for (const KeyMove& passed : hold.Pass(move.key, move.down)) keyboard.push_back(passed);
    }
    EXPECT_EQ(keyboard, c.keyboard) << c.what;
  }
}

TEST(AltHold, ALostKeyboardForgetsAHeldAlt) {
  AltHold hold;
  EXPECT_TRUE(hold.Pass(kPcKeyLeftAlt, true).empty());
  hold.Lost();
  EXPECT_EQ(hold.Pass(kX, true), (std::vector<KeyMove>{{kX, true}}));
}

}  // namespace
