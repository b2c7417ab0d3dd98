#include "host/files/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

// Opens path without waiting, so that a pipe in a file's place is told and
// not waited on; -1 with why.
int OpenToRead(const std::string& path, FileKinds kinds, struct stat& info, std::string& error) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = Format(Tr("cannot open (%s)"), std::strerror(errno));
    return -1;
  }
  if (fstat(fd, &info) != 0) {
    error = Format(Tr("cannot open (%s)"), std::strerror(errno));
    close(fd);
    return -1;
  }
  const bool refused = S_ISREG(info.st_mode)    ? false
                       : S_ISDIR(info.st_mode)  ? true
                       : S_ISFIFO(info.st_mode) ? kinds == FileKinds::RegularOnly
                                                : kinds != FileKinds::AnyReadable;
  if (refused) {
    error = NotAFile(info.st_mode);
    close(fd);
    return -1;
  }
  // A pipe opened on purpose is read as its writer writes.
  if (!S_ISREG(info.st_mode)) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// Up to most bytes of fd into bytes; false with why.
bool ReadUpTo(int fd, size_t most, std::vector<uint8_t>& bytes, std::string& error) {
  uint8_t chunk[65536];
  while (bytes.size() < most) {
    const ssize_t got = read(fd, chunk, std::min(sizeof chunk, most - bytes.size()));
    // A stop signal ends a read that waits on a pipe's writer.
    if (got < 0 && errno == EINTR && StopSignal() == 0) continue;
    if (got < 0) {
      error = Format(Tr("cannot read (%s)"), std::strerror(errno));
      return false;
    }
    if (got == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  return true;
}

}  // namespace

std::string SizeInWords(size_t bytes) {
  constexpr size_t kKiB = 1024;
  if (bytes >= kKiB * kKiB && bytes % (kKiB * kKiB) == 0) {
    return Format(Tr("%zu MiB"), bytes / (kKiB * kKiB));
  }
  if (bytes >= kKiB && bytes % kKiB == 0) return Format(Tr("%zu KiB"), bytes / kKiB);
  return Format(TrPlural("%zu byte", "%zu bytes", bytes), bytes);
}

// Read with plain calls: iostreams would double the size of the web page's
// WebAssembly, which links the issue check that reads with this.
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error,
                   FileKinds kinds, size_t largest) {
  struct stat info {};
  const int fd = OpenToRead(path, kinds, info, error);
  if (fd < 0) return false;
  if (S_ISREG(info.st_mode) && static_cast<uint64_t>(info.st_size) > largest) {
    const auto size = static_cast<unsigned long long>(info.st_size);
    error = Format(TrPlural("%llu byte; at most %s are read", "%llu bytes; at most %s are read",
                            static_cast<unsigned long>(size)),
                   size, SizeInWords(largest).c_str());
    close(fd);
    return false;
  }
  bytes.clear();
  if (S_ISREG(info.st_mode)) bytes.reserve(static_cast<size_t>(info.st_size));
  const bool read = ReadDescriptorBytes(fd, bytes, error, largest);
  close(fd);
  return read;
}

bool ReadDescriptorBytes(int fd, std::vector<uint8_t>& bytes, std::string& error, size_t largest) {
  // One byte over the bound tells a stream (or a file that grows as it is
  // read) that is too long.
  if (!ReadUpTo(fd, largest + 1, bytes, error)) return false;
  if (bytes.size() > largest) {
    bytes.clear();
    bytes.shrink_to_fit();
    const std::string bound = SizeInWords(largest);
    error = Format(Tr("more than %s; at most %s are read"), bound.c_str(), bound.c_str());
    return false;
  }
  return true;
}

bool ReadFileStart(const std::string& path, size_t most, std::vector<uint8_t>& bytes,
                   uint64_t& size, std::string& error) {
  struct stat info {};
  const int fd = OpenToRead(path, FileKinds::RegularOnly, info, error);
  if (fd < 0) return false;
  bytes.clear();
  size = static_cast<uint64_t>(info.st_size);
  const bool read = ReadUpTo(fd, most, bytes, error);
  close(fd);
  return read;
}

}  // namespace velmira::host
