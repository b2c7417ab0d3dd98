#include "host/files/line_reader.h"

#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace velmira::host {

namespace {

constexpr size_t kMostReadACall = 65536;

}  // namespace

bool LineReader::Read(int fd, std::vector<std::string>& lines) {
  if (tooLong_) return false;
  bool open = true;
  char buffer[4096];
  for (size_t taken = 0; taken < kMostReadACall;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (got <= 0) {
      open = false;  // the end of the stream, or an error
      break;
    }
    taken += static_cast<size_t>(got);
    size_t start = 0;
    const std::string_view chunk(buffer, static_cast<size_t>(got));
    for (size_t end; (end = chunk.find('\n', start)) != std::string_view::npos; start = end + 1) {
      partial_.append(chunk.substr(start, end - start));
      if (partial_.size() > kLongestLine) break;
      lines.push_back(std::move(partial_));
      partial_.clear();
    }
    if (partial_.size() <= kLongestLine) partial_.append(chunk.substr(start));
    if (partial_.size() > kLongestLine) {
      tooLong_ = true;
      partial_.clear();
      return false;
    }
  }
  return open;
}

}  // namespace velmira::host
