/*
 * Plays the preview at one end of a socket pair while a FollowChannel reads the other. Bytes are
 * gathered into lines and the lines become messages; a line without its end is held until a later
 * Read completes it. Say sends a line the other way, and closing the preview's end gives one last
 * message.
 */
#include "frontends/window/follow_channel.h"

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

}  // namespace
