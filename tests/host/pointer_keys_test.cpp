/*
 * Checks how clicks, wheel steps, shoulder buttons and back requests become keystrokes for the
 * emulated program. A test first reports where the program is with PlaceChanged, then makes an
 * ask, which returns whether it was taken, and then draws the resulting keys out with NextKey. The
 * first argument of NextKey is a count of empty keyboard checks and decides whether the previous
 * key counts as answered. One table covers the mapping from place to keys; the later tests cover
 * the states without asks and the pacing of the queue.
 */
#include "host/display/pointer_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace velmira::platform;
using namespace velmira::host;

namespace {

// A menu of count entries 20 rows apart, each (20, 40 + 20i)-(119, 55 + 20i);
// the last exits when lastExits.
ProgramPlace Menu(int count, int highlighted, bool lastExits = false) {
  ProgramPlace place;
  place.kind = PlaceKind::Menu;
  place.entryCount = static_cast<uint8_t>(count);
  for (int i = 0; i < count; ++i) {
    PlaceEntry& entry = place.entries[i];
    // Ids start at 1, as does highlighted, so Menu(4, 1) highlights the entry at index 0.
    entry.id = static_cast<uint8_t>(i + 1);
    // Both corners belong to the entry. Entry 1 covers rows 40 to 55 and entry 2 rows 60 to 75,
    // which leaves rows 56 to 59 as a gap where a click hits nothing.
    entry.rect = {20, static_cast<int16_t>(40 + 20 * i), 119, static_cast<int16_t>(55 + 20 * i)};
    // The last entry decides what back does: one that leads Back is entered, while one that leads
    // to Exit is just highlighted, so that going back never quits by itself.
    entry.leads =
        i == count - 1 ? (lastExits ? EntryLeads::Exit : EntryLeads::Back) : EntryLeads::Article;
  }
  place.highlighted = static_cast<uint8_t>(highlighted);
  return place;
}

ProgramPlace Article() {
  ProgramPlace place;
  place.kind = PlaceKind::Article;
  // Page 2 of 3 has a neighbour on both sides, so a turn either way is possible.
  place.page = 2;
  place.pageCount = 3;
  return place;
}

std::string Name(ScanCode key) {
  switch (key) {
    case kPcKeyUp:
      return "up";
    case kPcKeyDown:
      return "down";
    case kPcKeyLeft:
      return "left";
    case kPcKeyRight:
      return "right";
    case kPcKeyEnter:
      return "enter";
    case kPcKeyEscape:
      return "esc";
  }
  // An unexpected key shows up as "?" in the compared list instead of being dropped.
  return "?";
}

// Every key the asks give, the program answering each one at once.
std::vector<std::string> KeysOut(PointerKeys& pointer) {
  // The argument 2 passes as an answer to the key before, so the loop runs until the queue is
  // empty.
  std::vector<std::string> keys;
  ScanCode key = 0;
  while (pointer.NextKey(2, key)) keys.push_back(Name(key));
  return keys;
}

using Keys = std::vector<std::string>;

TEST(PointerKeysTest, AsksBecomeTheKeysThatDoThemWhereTheProgramIs) {
  // Keys follow from the distance to the target. In Menu(4, 1), row 85 lies in entry 3 (rows 80 to
  // 95), giving 3 - 1 = 2 downs and an enter. Back in Menu(4, 2) goes to entry 4, again 2 downs
  // and an enter; in Menu(5, 3, true) the 2 downs come without the enter. In an article, columns
  // up to 106 turn back and those from 214 turn on, which are the outer thirds of a 320-pixel row.
  struct Case {
    const char* name;
    ProgramPlace place;
    bool (*ask)(PointerKeys&);
    Keys keys;
  };
  const Case cases[] = {
      {"a click below the highlight: downs, then enter",
       Menu(4, 1),
       [](PointerKeys& p) { return p.Click(60, 85); },
       {"down", "down", "enter"}},
      {"a click above it: ups, then enter",
       Menu(4, 4),
       [](PointerKeys& p) { return p.Click(20, 40); },
       {"up", "up", "up", "enter"}},
      {"a click on the highlighted entry: enter",
       Menu(3, 2),
       [](PointerKeys& p) { return p.Click(119, 75); },
       {"enter"}},
      {"a click beside every entry: nothing",
       Menu(3, 2),
       [](PointerKeys& p) { return p.Click(120, 75); },
       {}},
      {"a click between two entries: nothing",
       Menu(3, 2),
       [](PointerKeys& p) { return p.Click(60, 56); },
       {}},
      {"the wheel forward in a menu: down",
       Menu(3, 2),
       [](PointerKeys& p) { return p.Step(true); },
       {"down"}},
      {"back in a section menu: its last entry",
       Menu(4, 2),
       [](PointerKeys& p) { return p.Back(); },
       {"down", "down", "enter"}},
      {"back in the main menu only highlights the exit",
       Menu(5, 3, true),
       [](PointerKeys& p) { return p.Back(); },
       {"down", "down"}},
      {"back on the exit entry asks nothing",
       Menu(5, 5, true),
       [](PointerKeys& p) { return p.Back(); },
       {}},
      {"a shoulder in a menu: nothing",
       Menu(3, 1),
       [](PointerKeys& p) { return p.TurnPage(true); },
       {}},
      {"the article's left third turns back",
       Article(),
       [](PointerKeys& p) { return p.Click(106, 100); },
       {"left"}},
      {"its middle third does nothing",
       Article(),
       [](PointerKeys& p) { return p.Click(107, 100) || p.Click(213, 100); },
       {}},
      {"its right third turns on",
       Article(),
       [](PointerKeys& p) { return p.Click(214, 0); },
       {"right"}},
      {"the wheel back in an article: left",
       Article(),
       [](PointerKeys& p) { return p.Step(false); },
       {"left"}},
      {"a shoulder forward: right",
       Article(),
       [](PointerKeys& p) { return p.TurnPage(true); },
       {"right"}},
      {"back in an article: esc", Article(), [](PointerKeys& p) { return p.Back(); }, {"esc"}},
  };
  for (const Case& c : cases) {
    // A new object per case keeps keys or a place from an earlier case out of this one.
    PointerKeys pointer;
    pointer.PlaceChanged(c.place);
    // The return value must agree with the queue: true exactly when the ask produced keys.
    EXPECT_EQ(c.ask(pointer), !c.keys.empty()) << c.name;
    EXPECT_EQ(KeysOut(pointer), c.keys) << c.name;
  }
}

// With no place reported there is no highlight to count from, and at the end no program is left to
// read a key. Asks are refused in both states and leave nothing queued.
TEST(PointerKeysTest, NothingIsAskedBeforeTheFirstReportOrAtTheEnd) {
  PointerKeys pointer;
  EXPECT_FALSE(pointer.Click(60, 45));
  EXPECT_FALSE(pointer.Step(true));
  EXPECT_FALSE(pointer.Back());
  ProgramPlace end;
  end.kind = PlaceKind::End;
  pointer.PlaceChanged(end);
  EXPECT_FALSE(pointer.Click(60, 45));
  EXPECT_FALSE(pointer.Back());
  EXPECT_EQ(KeysOut(pointer), Keys{});
}

TEST(PointerKeysTest, EachKeyWaitsForTheAnswerToTheOneBefore) {
  PointerKeys pointer;
  pointer.PlaceChanged(Menu(4, 1));
  // Row 100 is the first row of entry 4, which covers 100 to 115.
  ASSERT_TRUE(pointer.Click(60, 100));  // entry 4: down, down, down, enter
  ScanCode key = 0;
  // The first key goes in at once.
  ASSERT_TRUE(pointer.NextKey(0, key));
  EXPECT_EQ(key, kPcKeyDown);
  // While the program reads it and draws (checks that find a key, or one
  // empty check), nothing more goes in.
  EXPECT_FALSE(pointer.NextKey(0, key));
  EXPECT_FALSE(pointer.NextKey(1, key));
  // A second click meanwhile is not taken: its path would start from an
  // entry no longer highlighted.
  EXPECT_TRUE(pointer.Busy());
  EXPECT_FALSE(pointer.Click(60, 45));
  EXPECT_FALSE(pointer.Back());
  // Two empty checks show that the program has dealt with the key and is waiting again, so the
  // next one may go.
  ASSERT_TRUE(pointer.NextKey(2, key));
  EXPECT_EQ(key, kPcKeyDown);
  // More than two checks also release one key, not several; the following call with 1 is refused
  // again.
  ASSERT_TRUE(pointer.NextKey(5, key));
  EXPECT_EQ(key, kPcKeyDown);
  EXPECT_FALSE(pointer.NextKey(1, key));
  ASSERT_TRUE(pointer.NextKey(2, key));
  EXPECT_EQ(key, kPcKeyEnter);
  // Busy ends when the last key is handed out, although the enter has not been answered yet.
  EXPECT_FALSE(pointer.Busy());
  // Wheel notches queue, a few at most.
  for (int i = 0; i < 20; ++i) pointer.Step(true);
  // The steps beyond the limit are dropped, so a long spin of the wheel cannot keep the menu
  // moving afterwards. Passing 2 in KeysOut also answers the enter still pending from above.
  EXPECT_EQ(KeysOut(pointer).size(), PointerKeys::kMostKeysWaiting);
}

}  // namespace
