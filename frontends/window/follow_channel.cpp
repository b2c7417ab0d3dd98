#include "frontends/window/follow_channel.h"

#include <fcntl.h>
#include <sys/socket.h>

#include "host/text/format.h"
#include "host/text/translation.h"

namespace velmira::window {

FollowChannel::FollowChannel(int fd) : fd_(fd) {
  if (fd_ < 0) return;
  const int flags = fcntl(fd_, F_GETFL);
  if (flags < 0 || fcntl(fd_, F_SETFL, flags | O_NONBLOCK) < 0) ended_ = true;
}

void FollowChannel::Read(std::vector<FollowMessage>& messages) {
  if (fd_ < 0 || ended_) return;
  std::vector<std::string> lines;
  // The end of the stream, or an error: the preview is gone.
  if (!reader_.Read(fd_, lines)) ended_ = true;
  for (const std::string& line : lines) {
    if (line.starts_with("issue ") && line.size() > 6) {
      messages.push_back({FollowMessage::Kind::Issue, line.substr(6)});
    } else if (line.starts_with("problem ")) {
      messages.push_back({FollowMessage::Kind::Problem, line.substr(8)});
    } else if (line == "clear") {
      messages.push_back({FollowMessage::Kind::Clear, {}});
    }
  }
  if (ended_) {
    messages.push_back({FollowMessage::Kind::Ended, {}});
    if (reader_.LineTooLong()) {
      messages.back().text = host::Format(
          host::Tr("a line of the preview is longer than %zu bytes"), host::kLongestLine);
    }
  }
}

void FollowChannel::Say(const char* line) const {
  if (fd_ < 0 || ended_) return;
  std::string text = std::string(line) + "\n";
  // Only a socket is answered: its peer gone must not end the reader with
  // SIGPIPE, which a pipe could not promise.
  [[maybe_unused]] const ssize_t sent =
      send(fd_, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

}  // namespace velmira::window
