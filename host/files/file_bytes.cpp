#include "host/files/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/files/stop_signals.h"
#include "host/text/format.h"
#include "host/text/translation.h"

namespace velmira::host {

namespace {

const char* NotAFile(mode_t mode) {
  if (S_ISDIR(mode)) return Tr("is a folder, not a file");
  if (S_ISFIFO(mode)) return Tr("is a pipe, not a file");
  if (S_ISSOCK(mode)) return Tr("is a socket, not a file");
  return Tr("is a device, not a file");
}

}  // namespace

// Opened without waiting, so that a pipe in a file's place is told and not
// waited on; read with plain calls: iostreams would double the size of the
// web page's WebAssembly, which links the issue check that reads with this.
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error,
                   FileKinds kinds) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = Format(Tr("cannot open (%s)"), std::strerror(errno));
    return false;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    error = Format(Tr("cannot open (%s)"), std::strerror(errno));
    close(fd);
    return false;
  }
  if (S_ISDIR(info.st_mode) || (!S_ISREG(info.st_mode) && kinds == FileKinds::RegularOnly)) {
    error = NotAFile(info.st_mode);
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
    // A stop signal ends a read that waits on a pipe's writer.
    if (got < 0 && errno == EINTR && StopSignal() == 0) continue;
    if (got < 0) {
      error = Format(Tr("cannot read (%s)"), std::strerror(errno));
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
