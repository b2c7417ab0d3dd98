#include "frontends/window/follow_channel.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace velmira::window {

FollowChannel::FollowChannel(int fd) : fd_(fd) {
  if (fd_ < 0) return;
  const int flags = fcntl(fd_, F_GETFL);
  if (flags < 0 || fcntl(fd_, F_SETFL, flags | O_NONBLOCK) < 0) ended_ = true;
}

void FollowChannel::Read(std::vector<FollowMessage>& messages) {
  if (fd_ < 0 || ended_) return;
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(fd_, buffer, sizeof buffer);
    if (got > 0) {
      partial_.append(buffer, static_cast<size_t>(got));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    ended_ = true;  // the end of the stream, or an error: the preview is gone
    break;
  }
  size_t start = 0;
  for (size_t end; (end = partial_.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = partial_.substr(start, end - start);
    if (line.starts_with("issue ") && line.size() > 6) {
      messages.push_back({FollowMessage::Kind::Issue, line.substr(6)});
    } else if (line.starts_with("problem ")) {
      messages.push_back({FollowMessage::Kind::Problem, line.substr(8)});
    } else if (line == "clear") {
      messages.push_back({FollowMessage::Kind::Clear, {}});
    }
  }
  partial_.erase(0, start);
  if (ended_) messages.push_back({FollowMessage::Kind::Ended, {}});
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
