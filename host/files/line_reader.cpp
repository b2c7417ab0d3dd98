#include "host/files/line_reader.h"

#include <unistd.h>

#include <cerrno>

namespace velmira::host {

bool LineReader::Read(int fd, std::vector<std::string>& lines) {
  bool open = true;
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) {
      partial_.append(buffer, static_cast<size_t>(got));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    open = false;  // the end of the stream, or an error
    break;
  }
  size_t start = 0;
  for (size_t end; (end = partial_.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(partial_.substr(start, end - start));
  }
  partial_.erase(0, start);
  return open;
}

}  // namespace velmira::host
