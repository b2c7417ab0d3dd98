#include "host/files/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "host/files/stop_signals.h"
#include "host/text/format.h"
#include "host/text/translation.h"

namespace velmira::host {

namespace {

// The new files not yet finished, as fixed buffers a signal handler may read.
constexpr int kTemporarySlots = 8;
constexpr size_t kLongestTemporary = 4096;
char temporaries[kTemporarySlots][kLongestTemporary];
volatile sig_atomic_t temporaryUsed[kTemporarySlots];

void NoteTemporary(const std::string& temp) {
  if (temp.size() >= kLongestTemporary) return;
  for (int slot = 0; slot < kTemporarySlots; ++slot) {
    if (temporaryUsed[slot]) continue;
    std::memcpy(temporaries[slot], temp.c_str(), temp.size() + 1);
    temporaryUsed[slot] = 1;
    return;
  }
}

void ForgetTemporary(const std::string& temp) {
  for (int slot = 0; slot < kTemporarySlots; ++slot) {
    if (temporaryUsed[slot] && temp == temporaries[slot]) temporaryUsed[slot] = 0;
  }
}

std::string Failure(const std::string& name, const std::string& why) {
  return Format(Tr("cannot write %s: %s"), name.c_str(), why.c_str());
}

std::string Reason(int code) {
  return std::strerror(code ? code : EIO);
}

bool IsStandardOutput(const std::string& path) {
  if (path == "-" || path == "/dev/stdout" || path == "/dev/fd/1" || path == "/proc/self/fd/1")
    return true;
  struct stat mine, named;
  return fstat(STDOUT_FILENO, &mine) == 0 && stat(path.c_str(), &named) == 0 &&
         mine.st_dev == named.st_dev && mine.st_ino == named.st_ino;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Follows the links from path to the name actually written (which may not
// exist yet). False with why when a link cannot or must not be followed.
bool FollowLinks(const std::string& path, std::string& name, std::string& error) {
  name = path;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat info;
    if (lstat(name.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
    struct stat target;
    if (stat(name.c_str(), &target) != 0 && errno == ENOENT) {
      // A link to nothing where anyone may make links but only owners
      // remove them: the classic trap for a program writing a new file.
      struct stat folder;
      if (stat(FolderOf(name).c_str(), &folder) == 0 && (folder.st_mode & S_ISVTX) &&
          (folder.st_mode & S_IWOTH)) {
        error = Failure(path, Tr("a link to a file that does not exist, in a folder anyone may "
                                 "write to; not followed"));
        return false;
      }
    }
    char buffer[4096];
    const ssize_t length = readlink(name.c_str(), buffer, sizeof buffer - 1);
    if (length < 0) {
      error = Failure(path, Reason(errno));
      return false;
    }
    const std::string link(buffer, static_cast<size_t>(length));
    if (link.front() != '/' && name.find('/') != std::string::npos) {
      name = FolderOf(name) + "/" + link;
    } else {
      name = link;  // absolute, or beside a link named without a folder
    }
  }
  error = Failure(path, Reason(ELOOP));
  return false;
}

// name with suffix added to its last part, that part shortened as much as
// the folder's longest name needs (a name of 250 bytes is still written).
std::string TemporaryName(const std::string& name, const std::string& suffix) {
  const size_t slash = name.rfind('/');
  const size_t base = slash == std::string::npos ? 0 : slash + 1;
  long longest = pathconf(FolderOf(name).c_str(), _PC_NAME_MAX);
  if (longest <= 0) longest = NAME_MAX;
  const size_t room = static_cast<size_t>(longest) > suffix.size()
                          ? static_cast<size_t>(longest) - suffix.size()
                          : 1;
  const size_t kept = std::min(name.size() - base, room);
  return name.substr(0, base + kept) + suffix;
}

// A new file beside name under a name no other file has (O_EXCL: nothing
// else is overwritten), with the mode and owner of the file it replaces.
bool OpenBeside(const std::string& name, const struct stat* old, OutputFile& out,
                std::string& error) {
  const std::string pid = Joined({".", std::to_string(getpid())});
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string suffix =
        attempt ? Joined({pid, "-", std::to_string(attempt), ".tmp"}) : Joined({pid, ".tmp"});
    const std::string temp = TemporaryName(name, suffix);
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      error = Failure(name, Reason(errno));
      return false;
    }
    NoteTemporary(temp);
    if (old) {
      // The owner first: changing it clears the set-ID bits of the mode.
      if (fchown(fd, old->st_uid, old->st_gid) != 0 &&
          fchown(fd, static_cast<uid_t>(-1), old->st_gid) != 0) {
        // Not allowed: the new file is ours, as any file we make.
      }
      if (fchmod(fd, old->st_mode & 07777) != 0) {
        // Kept as made: a mode the owner may set is always allowed.
      }
    }
    out.fd = fd;
    out.name = name;
    out.temp = temp;
    out.ownsFd = true;
    return true;
  }
  error = Failure(name, Tr("no free name for a new file beside it"));
  return false;
}

const char* CannotBeOpened(mode_t mode) {
  if (S_ISFIFO(mode)) return Tr("a pipe that cannot be opened");
  if (S_ISSOCK(mode)) return Tr("a socket that cannot be opened");
  return Tr("a device that cannot be opened");
}

}  // namespace

bool OpenOutput(const std::string& path, OutputFile& out, std::string& error) {
  out = OutputFile{};
  if (path.empty()) {
    error = Tr("cannot write: the file name is empty");
    return false;
  }
  if (IsStandardOutput(path)) {
    out.fd = STDOUT_FILENO;
    out.name = Tr("standard output");
    return true;
  }
  std::string name;
  if (!FollowLinks(path, name, error)) return false;
  struct stat info;
  if (stat(name.c_str(), &info) != 0) {
    if (errno != ENOENT) {
      error = Failure(name, Reason(errno));
      return false;
    }
    return OpenBeside(name, nullptr, out, error);
  }
  if (S_ISDIR(info.st_mode)) {
    error = Failure(name, Tr("is a folder, not a file"));
    return false;
  }
  if (S_ISREG(info.st_mode)) return OpenBeside(name, &info, out, error);
  // Opening waits for nothing: a pipe no one reads fails at once.
  const int fd = open(name.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const int why = errno;
    if (why == ENXIO && S_ISFIFO(info.st_mode)) {
      error = Failure(name, Tr("no reader on the pipe"));
    } else if (why == ENXIO) {
      error = Failure(name, CannotBeOpened(info.st_mode));
    } else {
      error = Failure(name, Reason(why));
    }
    return false;
  }
  // Once open, writes wait as a pipe's reader reads.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  out.fd = fd;
  out.name = name;
  out.ownsFd = true;
  return true;
}

bool WriteOutput(OutputFile& out, const void* bytes, size_t count, std::string& error) {
  const auto* next = static_cast<const char*>(bytes);
  while (count > 0) {
    const ssize_t wrote = write(out.fd, next, count);
    if (wrote < 0 && errno == EINTR && StopSignal() == 0) continue;
    if (wrote < 0) {
      error = Failure(out.name, errno == EINTR ? Tr("interrupted by a signal") : Reason(errno));
      return false;
    }
    if (wrote == 0) {
      error = Failure(out.name, Reason(EIO));
      return false;
    }
    next += wrote;
    count -= static_cast<size_t>(wrote);
  }
  return true;
}

bool FinishOutput(OutputFile& out, std::string& error) {
  int why = 0;
  if (out.ownsFd && close(out.fd) != 0 && errno != EINTR) why = errno;
  out.fd = -1;
  if (!why && !out.temp.empty() && std::rename(out.temp.c_str(), out.name.c_str()) != 0)
    why = errno;
  if (!out.temp.empty()) {
    if (why) unlink(out.temp.c_str());
    ForgetTemporary(out.temp);
  }
  const std::string name = out.name;
  out = OutputFile{};
  if (!why) return true;
  error = Failure(name, Reason(why));
  return false;
}

void AbandonOutput(OutputFile& out) {
  if (out.fd >= 0 && out.ownsFd) close(out.fd);
  if (!out.temp.empty()) {
    unlink(out.temp.c_str());
    ForgetTemporary(out.temp);
  }
  out = OutputFile{};
}

bool WriteOutputWhole(const std::string& path, const void* bytes, size_t count, std::string& error,
                      std::string* written) {
  OutputFile out;
  if (!OpenOutput(path, out, error)) return false;
  const std::string name = out.name;
  if (!WriteOutput(out, bytes, count, error)) {
    AbandonOutput(out);
    return false;
  }
  if (!FinishOutput(out, error)) return false;
  if (written) *written = name;
  return true;
}

void RemoveTemporaryFiles() {
  for (int slot = 0; slot < kTemporarySlots; ++slot) {
    if (temporaryUsed[slot]) unlink(temporaries[slot]);
    temporaryUsed[slot] = 0;
  }
}

}  // namespace velmira::host
