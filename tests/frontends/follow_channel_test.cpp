#include "frontends/window/follow_channel.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

using namespace velmira::window;

namespace {

using Kind = FollowMessage::Kind;

void Send(int fd, const std::string& text) {
  ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

// Lines as they arrive, however the writes cut them; lines of no message
// are passed over; the preview's end is said once and nothing is read after.
TEST(FollowChannel, WholeLinesAsMessagesAndTheEndOnce) {
  int ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  FollowChannel channel(ends[1]);
  std::vector<FollowMessage> messages;
  channel.Read(messages);
  EXPECT_TRUE(messages.empty()) << "nothing sent: the read must not block or invent";

  // The last line has no newline yet, so two messages come out and "issue /tmp/a b" is kept back.
  Send(ends[0], "clear\nproblem articles/odr.txt: line 3: too long\nissue /tmp/a b");
  channel.Read(messages);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].kind, Kind::Clear);
  EXPECT_EQ(messages[1].kind, Kind::Problem);
  EXPECT_EQ(messages[1].text, "articles/odr.txt: line 3: too long");

  // "/c" completes the folder held from before. An issue without a folder and the unknown word
  // give no message, but a problem without text does.
  Send(ends[0], "/c\nissue \nwhat\nproblem \n");
  messages.clear();
  channel.Read(messages);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].kind, Kind::Issue);
  EXPECT_EQ(messages[0].text, "/tmp/a b/c") << "a folder's blanks are its own";
  EXPECT_EQ(messages[1].kind, Kind::Problem);
  EXPECT_EQ(messages[1].text, "");

  // The window's answer reaches the preview.
  channel.Say("shown");
  char answer[16] = {};
  // Five letters and the newline that Say adds. The array starts as zeros, so the text read is
  // properly ended.
  ASSERT_EQ(read(ends[0], answer, sizeof answer), 6);
  EXPECT_STREQ(answer, "shown\n");

  close(ends[0]);
  messages.clear();
  channel.Read(messages);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].kind, Kind::Ended);
  EXPECT_EQ(channel.Fd(), -1) << "an ended channel is waited on no more";
  messages.clear();
  channel.Read(messages);
  EXPECT_TRUE(messages.empty());
  close(ends[1]);
}

// A line is 4096 bytes at most: a longer one ends the channel with why, the
// lines before it kept, whether it ends later or never (a descriptor on
// /dev/zero, which has no line feed and no end).
TEST(FollowChannel, ALineOver4096BytesEndsTheChannel) {
  const std::string longest = "problem " + std::string(4096 - 8, 'x');
  struct Case {
    std::string sent;
    size_t problems;  // the Problem messages read before the end
  };
  const Case cases[] = {
      {longest + "\n" + longest + "y\nclear\n", 1},
      {"clear\nproblem a\n" + std::string(70000, 'z'), 1},
  };
  for (const Case& c : cases) {
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    int size = 1 << 20;
    setsockopt(ends[0], SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    Send(ends[0], c.sent);
    FollowChannel channel(ends[1]);
    std::vector<FollowMessage> messages;
    for (int look = 0; look < 10 && channel.Fd() >= 0; ++look) channel.Read(messages);
    ASSERT_FALSE(messages.empty());
    size_t problems = 0;
    for (const FollowMessage& message : messages) problems += message.kind == Kind::Problem;
    EXPECT_EQ(problems, c.problems);
    EXPECT_EQ(messages.back().kind, Kind::Ended);
    EXPECT_EQ(messages.back().text, "a line of the preview is longer than 4096 bytes");
    if (c.problems == 1 && messages.front().kind == Kind::Problem) {
      EXPECT_EQ(messages.front().text.size(), 4096u - 8) << "the longest line is taken whole";
    }
    close(ends[0]);
    close(ends[1]);
  }
  const int zero = open("/dev/zero", O_RDONLY);
  ASSERT_GE(zero, 0);
  FollowChannel channel(zero);
  std::vector<FollowMessage> messages;
  channel.Read(messages);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].kind, Kind::Ended);
  EXPECT_EQ(channel.Fd(), -1);
  close(zero);
}

}  // namespace
