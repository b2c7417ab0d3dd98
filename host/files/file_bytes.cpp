#include "host/files/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace velmira::host {

namespace {

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "folder";
  if (S_ISFIFO(mode)) return "pipe";
  if (S_ISSOCK(mode)) return "socket";
  return "device";
}

}  // namespace

// Opened without waiting, so that a pipe in a file's place is told and not
// waited on; read with plain calls: iostreams would double the size of the
// web page's WebAssembly, which links the issue check that reads with this.
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error,
                   FileKinds kinds) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = std::string("cannot open (") + std::strerror(errno) + ")";
    return false;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    error = std::string("cannot open (") + std::strerror(errno) + ")";
    close(fd);
    return false;
  }
  if (S_ISDIR(info.st_mode) || (!S_ISREG(info.st_mode) && kinds == FileKinds::RegularOnly)) {
    error = std::string("is a ") + KindOf(info.st_mode) + ", not a file";
    close(fd);
    return false;
  }
  // A pipe opened on purpose is read as its writer writes.
  if (!S_ISREG(info.st_mode)) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  bytes.clear();
  if (S_ISREG(info.st_mode)) bytes.reserve(static_cast<size_t>(info.st_size));
  uint8_t chunk[65536];
  while (true) {
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = std::string("cannot read (") + std::strerror(errno) + ")";
      close(fd);
      return false;
    }
    if (got == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  close(fd);
  return true;
}

}  // namespace velmira::host
