// The lines a preview sends the window, on any bytes cut into any pieces:
// the messages are those of the whole text split at its line feeds, a line
// over 4096 bytes ends the channel with why, and the end comes once.
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/window/follow_channel.h"
#include "host/files/line_reader.h"
#include "tests/fuzz/fuzz_support.h"

using namespace velmira::platform;
using namespace velmira::screen;
using namespace velmira::window;
using Kind = FollowMessage::Kind;

namespace {

// A socket's buffer holds this much without a reader.
constexpr size_t kMostBytes = 100000;

// The messages of text as a whole, from its lines.
std::vector<FollowMessage> Expected(std::string_view text) {
  std::vector<FollowMessage> messages;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string_view::npos; start = end + 1) {
    const std::string line(text.substr(start, end - start));
    if (line.size() > velmira::host::kLongestLine) break;
    if (line.starts_with("issue ") && line.size() > 6) {
      messages.push_back({Kind::Issue, line.substr(6)});
    } else if (line.starts_with("problem ")) {
      messages.push_back({Kind::Problem, line.substr(8)});
    } else if (line == "clear") {
      messages.push_back({Kind::Clear, {}});
    }
  }
  // The first line too long, whole or not yet ended, is where it stops.
  const size_t lineEnd = text.find('\n', start);
  const size_t rest = (lineEnd == std::string_view::npos ? text.size() : lineEnd) - start;
  messages.push_back({Kind::Ended, rest > velmira::host::kLongestLine
                                       ? "a line of the preview is longer than 4096 bytes"
                                       : ""});
  return messages;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > kMostBytes) return 0;
  // The first byte sets how the rest is cut into writes.
  const size_t piece = 1 + size_t{data[0]} * 37;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  int ends[2];
  FUZZ_CHECK(socketpair(AF_UNIX, SOCK_STREAM, 0, ends) == 0, "no socket pair");
  int buffer = 1 << 20;
  setsockopt(ends[0], SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
  FollowChannel channel(ends[1]);
  std::vector<FollowMessage> messages;
  for (size_t at = 0; at < text.size() && channel.Fd() >= 0; at += piece) {
    const size_t count = std::min(piece, text.size() - at);
    FUZZ_CHECK(write(ends[0], text.data() + at, count) == static_cast<ssize_t>(count),
               "the socket took less");
    channel.Read(messages);
  }
  close(ends[0]);
  // Each read takes 64 KiB at most: the rest comes at the next.
  for (int look = 0; look < 8 && channel.Fd() >= 0; ++look) channel.Read(messages);
  FUZZ_CHECK(channel.Fd() == -1, "the channel did not end");
  const std::vector<FollowMessage> expected = Expected(text);
  FUZZ_CHECK(messages.size() == expected.size(), "%zu messages, not %zu", messages.size(),
             expected.size());
  for (size_t i = 0; i < messages.size(); ++i) {
    FUZZ_CHECK(messages[i].kind == expected[i].kind && messages[i].text == expected[i].text,
               "message %zu differs", i);
  }
  channel.Read(messages);
  FUZZ_CHECK(messages.size() == expected.size(), "a message after the end");
  close(ends[1]);
  return 0;
}
