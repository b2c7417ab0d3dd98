#include "frontends/window/host_events.h"

#include <gtest/gtest.h>

#include <vector>

using namespace velmira::platform;
using namespace velmira::window;

namespace {

std::vector<HostEventKind> Kinds(const std::vector<HostEvent>& events) {
  std::vector<HostEventKind> kinds;
  for (const HostEvent& event : events) kinds.push_back(event.kind);
  return kinds;
}

// Keys for the machine go in at the keyboard check in the order they came;
// the window's own wait there and act at the retrace, in their order.
TEST(HostEventQueueTest, KeyboardChecksTakeTheKeysAndTheRetraceTakesTheRest) {
  HostEventQueue queue;
  queue.Post({HostEventKind::Key, kPcKeyDown, true});
  queue.Post({HostEventKind::Screenshot});
  queue.Post({HostEventKind::Key, kPcKeyDown, false});
  queue.Post({HostEventKind::ToggleCapture});
  queue.Post({HostEventKind::KeysLost});
  queue.Post({HostEventKind::Redraw});

  std::vector<HostEvent> atCheck;
  queue.TakeKeyboardEvents([&](const HostEvent& event) { atCheck.push_back(event); });
  EXPECT_EQ(Kinds(atCheck), (std::vector<HostEventKind>{HostEventKind::Key, HostEventKind::Key,
                                                        HostEventKind::KeysLost}));
  ASSERT_EQ(atCheck.size(), 3u);
  EXPECT_TRUE(atCheck[0].down);
  EXPECT_FALSE(atCheck[1].down);
  EXPECT_FALSE(queue.Empty());

  // A second check in the same frame finds no keys and leaves the rest.
  int taken = 0;
  queue.TakeKeyboardEvents([&](const HostEvent&) { ++taken; });
  EXPECT_EQ(taken, 0);

  queue.Post({HostEventKind::LockKeys, 0, false, true, false});
  std::vector<HostEvent> atRetrace;
  queue.TakeAll([&](const HostEvent& event) { atRetrace.push_back(event); });
  EXPECT_EQ(Kinds(atRetrace),
            (std::vector<HostEventKind>{HostEventKind::Screenshot, HostEventKind::ToggleCapture,
                                        HostEventKind::Redraw, HostEventKind::LockKeys}));
  EXPECT_TRUE(queue.Empty());
}

// Closing ends the run from inside the take; what came before it has acted
// and nothing is left to act twice.
TEST(HostEventQueueTest, AnEventIsOutOfTheQueueBeforeItActs) {
  HostEventQueue queue;
  queue.Post({HostEventKind::Screenshot});
  queue.Post({HostEventKind::Close});
  queue.Post({HostEventKind::ToggleFullscreen});
  std::vector<HostEventKind> acted;
  struct Closed {};
  EXPECT_THROW(queue.TakeAll([&](const HostEvent& event) {
    acted.push_back(event.kind);
    if (event.kind == HostEventKind::Close) throw Closed{};
  }),
               Closed);
  EXPECT_EQ(acted, (std::vector<HostEventKind>{HostEventKind::Screenshot, HostEventKind::Close}));
  EXPECT_TRUE(queue.Empty());
}

}  // namespace
