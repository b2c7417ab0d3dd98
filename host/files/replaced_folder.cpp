#include "host/files/replaced_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "host/text/format.h"

namespace velmira::host {

namespace fs = std::filesystem;

namespace {

// The new folders not yet put in place, as fixed buffers a signal handler
// may read.
constexpr int kFolderSlots = 4;
constexpr size_t kLongestFolder = 4096;
char newFolders[kFolderSlots][kLongestFolder];
volatile sig_atomic_t folderUsed[kFolderSlots];

void NoteFolder(const std::string& folder) {
  if (folder.size() >= kLongestFolder) return;
  for (int slot = 0; slot < kFolderSlots; ++slot) {
    if (folderUsed[slot]) continue;
    std::memcpy(newFolders[slot], folder.c_str(), folder.size() + 1);
    folderUsed[slot] = 1;
    return;
  }
}

void ForgetFolder(const std::string& folder) {
  for (int slot = 0; slot < kFolderSlots; ++slot) {
    if (folderUsed[slot] && folder == newFolders[slot]) folderUsed[slot] = 0;
  }
}

// Removes name under the folder open as at, and all it holds, with system
// calls alone (no allocation), so that a signal handler may call it. Links
// are removed, never followed; depth bounds the stack a deep tree takes.
void RemoveTreeAt(int at, const char* name, int depth) {
  if (unlinkat(at, name, 0) == 0 || (errno != EISDIR && errno != EPERM)) return;
#ifdef __EMSCRIPTEN__
  // The web page writes no folders whole.
  depth = 0;
#endif
  if (depth == 0) {
    unlinkat(at, name, AT_REMOVEDIR);
    return;
  }
  const int folder = openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder < 0) return;
  struct Entry {
    uint64_t inode;
    int64_t offset;
    unsigned short length;
    unsigned char type;
    char name[1];
  };
  alignas(8) char buffer[2048];
  for (;;) {
#ifdef __EMSCRIPTEN__
    const long got = 0;
#else
    const long got = syscall(SYS_getdents64, folder, buffer, sizeof buffer);
#endif
    if (got <= 0) break;
    for (long offset = 0; offset < got;) {
      const auto* entry = reinterpret_cast<const Entry*>(buffer + offset);
      offset += entry->length;
      if (std::strcmp(entry->name, ".") == 0 || std::strcmp(entry->name, "..") == 0) continue;
      RemoveTreeAt(folder, entry->name, depth - 1);
    }
  }
  close(folder);
  unlinkat(at, name, AT_REMOVEDIR);
}

// Swaps two names in one step; ENOSYS where the system cannot.
bool ExchangeNames(const fs::path& one, const fs::path& other) {
#ifdef RENAME_EXCHANGE
  return renameat2(AT_FDCWD, one.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE) == 0;
#else
  (void)one;
  (void)other;
  errno = ENOSYS;
  return false;
#endif
}

}  // namespace

bool FollowFolderLinks(const fs::path& given, fs::path& folder, std::string& why) {
  folder = given;
  for (int hop = 0; hop < 40; ++hop) {
    std::error_code failure;
    if (!fs::is_symlink(fs::symlink_status(folder, failure))) return true;
    const fs::path link = fs::read_symlink(folder, failure);
    if (failure) {
      why = failure.message();
      return false;
    }
    folder = link.is_absolute() || !folder.has_parent_path() ? link : folder.parent_path() / link;
  }
  why = std::strerror(ELOOP);
  return false;
}

bool MakeFolderBeside(const fs::path& folder, fs::path& made, std::string& why) {
  const fs::path parent = folder.has_parent_path() ? folder.parent_path() : fs::path(".");
  std::string pattern =
      (parent / Joined({".", folder.filename().string(), ".new-XXXXXX"})).string();
  if (!mkdtemp(pattern.data())) {
    why = std::strerror(errno);
    return false;
  }
  made = pattern;
  NoteFolder(pattern);
  // A folder made for the output is private; the output is not.
  const mode_t mask = umask(0);
  umask(mask);
  chmod(made.c_str(), 0777 & ~mask);
  return true;
}

bool PutFolderInPlace(const fs::path& made, const fs::path& folder, std::string& why) {
  std::error_code failure;
  bool done = false;
  if (!fs::exists(fs::symlink_status(folder, failure))) {
    done = std::rename(made.c_str(), folder.c_str()) == 0;
  } else if (ExchangeNames(made, folder)) {
    // The earlier folder now has the new one's name, and goes with it.
    fs::remove_all(made, failure);
    done = true;
  } else if (errno == EINVAL || errno == ENOSYS) {
    const fs::path old = made.string() + "-old";
    if (std::rename(folder.c_str(), old.c_str()) == 0) {
      if (std::rename(made.c_str(), folder.c_str()) == 0) {
        fs::remove_all(old, failure);
        done = true;
      } else {
        const int code = errno;
        std::rename(old.c_str(), folder.c_str());
        errno = code;
      }
    }
  }
  if (!done) {
    why = std::strerror(errno);
    return false;
  }
  ForgetFolder(made.string());
  return true;
}

void AbandonFolder(const fs::path& made) {
  std::error_code failure;
  fs::remove_all(made, failure);
  ForgetFolder(made.string());
}

void RemoveNewFolders() {
  for (int slot = 0; slot < kFolderSlots; ++slot) {
    if (folderUsed[slot]) RemoveTreeAt(AT_FDCWD, newFolders[slot], 16);
    folderUsed[slot] = 0;
  }
}

}  // namespace velmira::host
