#include "frontends/window/follow_session.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

using namespace velmira::window;

namespace {

void Send(int fd, const std::string& text) {
  ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

struct Expected {
  HostEventKind kind;
  std::string path;
};

void ExpectEvents(const std::vector<HostEvent>& events, const std::vector<Expected>& expected) {
  ASSERT_EQ(events.size(), expected.size());
  for (std::size_t i = 0; i < events.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(events[i].kind, expected[i].kind);
    EXPECT_EQ(events[i].path, expected[i].path);
  }
}

// A preview's messages as the host events the window acts on, in the order
// they came, whether taken while the program runs or while the window waits;
// the preview gone closes the window.
TEST(FollowSessionTest, MessagesBecomeHostEventsInOrder) {
  int ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  FollowSession session(ends[1]);

  Send(ends[0], "problem odr.txt: line 3: too long\nclear\nissue /tmp/build 2\n");
  HostEventQueue queue;
  session.PostTo(queue);
  std::vector<HostEvent> posted;
  queue.TakeAll([&](const HostEvent& event) { posted.push_back(event); });
  ExpectEvents(posted, {{HostEventKind::BuildProblem, "odr.txt: line 3: too long"},
                        {HostEventKind::ClearProblems, ""},
                        {HostEventKind::NewBuild, "/tmp/build 2"}});

  Send(ends[0], "issue /tmp/build 3\nproblem gone\n");
  close(ends[0]);
  std::vector<HostEvent> waited;
  HostEvent event;
  while (session.Next(event)) waited.push_back(event);
  ExpectEvents(waited, {{HostEventKind::NewBuild, "/tmp/build 3"},
                        {HostEventKind::BuildProblem, "gone"},
                        {HostEventKind::Close, ""}});
  EXPECT_EQ(session.Fd(), -1);
  EXPECT_FALSE(session.Next(event));
  close(ends[1]);
}

// The preview hears "shown" once a new build is on the screen: at the
// program's first wait when nothing is replayed, and never without a preview.
TEST(FollowSessionTest, ShownIsDueOnlyWithAPreviewAndNothingReplayed) {
  FollowSession none(-1);
  none.Started(false);
  EXPECT_FALSE(none.ShownDue());

  int ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  FollowSession session(ends[1]);
  session.Started(true);
  EXPECT_FALSE(session.ShownDue()) << "a replay says shown as it ends instead";
  session.Started(false);
  ASSERT_TRUE(session.ShownDue());
  session.SayShown();
  EXPECT_FALSE(session.ShownDue());
  char answer[16] = {};
  ASSERT_EQ(read(ends[0], answer, sizeof answer), 6);
  EXPECT_STREQ(answer, "shown\n");
  close(ends[0]);
  close(ends[1]);
}

}  // namespace
