#include "host/files/replaced_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <thread>
#include <vector>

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

// Removes the tree at folder: each of its folders' other entries by threads
// at once, each thread a folder at a time (removals in one folder wait for
// each other), then the folders, the deepest first, those of one depth at
// once. Links are not followed.
void RemoveTree(const fs::path& folder, int threads) {
  if (threads <= 1) {
    std::error_code failure;
    fs::remove_all(folder, failure);
    return;
  }
  struct Folder {
    std::string path;
    size_t depth;
  };
  std::vector<Folder> folders{{folder.string(), 0}};
  for (size_t at = 0; at < folders.size(); ++at) {
    DIR* listing = opendir(folders[at].path.c_str());
    if (!listing) continue;
    while (const dirent* entry = readdir(listing)) {
      if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
      bool isFolder = entry->d_type == DT_DIR;
      if (entry->d_type == DT_UNKNOWN) {
        struct stat status;
        isFolder = fstatat(dirfd(listing), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
                   S_ISDIR(status.st_mode);
      }
      if (isFolder)
        folders.push_back({folders[at].path + "/" + entry->d_name, folders[at].depth + 1});
    }
    closedir(listing);
  }
  // Each job on threads at once: job(i) for i in [from, to).
  const auto atOnce = [threads](size_t from, size_t to, const auto& job) {
    std::atomic<size_t> next{from};
    const auto work = [&] {
      for (size_t at = next++; at < to; at = next++) job(at);
    };
    std::vector<std::thread> workers;
    for (int t = 1; t < threads && static_cast<size_t>(t) < to - from; ++t)
      workers.emplace_back(work);
    work();
    for (std::thread& worker : workers) worker.join();
  };
  atOnce(0, folders.size(), [&](size_t at) {
    const int opened =
        open(folders[at].path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    DIR* listing = opened < 0 ? nullptr : fdopendir(opened);
    if (!listing) {
      if (opened >= 0) close(opened);
      return;
    }
    std::vector<std::string> names;
    while (const dirent* entry = readdir(listing)) {
      if (entry->d_type != DT_DIR) names.emplace_back(entry->d_name);
    }
    for (const std::string& name : names) unlinkat(opened, name.c_str(), 0);
    closedir(listing);
  });
  // The folders were listed by depth: a depth's run, from the deepest up.
  // What is left in one (an entry of unknown type, a folder made
  // meanwhile) goes the usual way.
  for (size_t end = folders.size(); end > 0;) {
    size_t start = end;
    while (start > 0 && folders[start - 1].depth == folders[end - 1].depth) --start;
    atOnce(start, end, [&](size_t at) {
      if (rmdir(folders[at].path.c_str()) != 0) {
        std::error_code failure;
        fs::remove_all(folders[at].path, failure);
      }
    });
    end = start;
  }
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

bool PutFolderInPlace(const fs::path& made, const fs::path& folder, std::string& why, int threads) {
  std::error_code failure;
  bool done = false;
  if (!fs::exists(fs::symlink_status(folder, failure))) {
    done = std::rename(made.c_str(), folder.c_str()) == 0;
  } else if (ExchangeNames(made, folder)) {
    // The earlier folder now has the new one's name, and goes with it.
    RemoveTree(made, threads);
    done = true;
  } else if (errno == EINVAL || errno == ENOSYS) {
    const fs::path old = made.string() + "-old";
    if (std::rename(folder.c_str(), old.c_str()) == 0) {
      if (std::rename(made.c_str(), folder.c_str()) == 0) {
        RemoveTree(old, threads);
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
