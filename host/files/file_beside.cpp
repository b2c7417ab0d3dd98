/*
 * Opens a new file beside the target, later renamed over it or removed. FileBeside carries both
 * names from the opening to whichever ending the caller chooses; an empty finalName marks a device
 * or pipe written in place, which both endings leave alone. Neither ending closes the descriptor:
 * that falls to the caller.
 */
#include "host/files/file_beside.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

int OpenFileBeside(const std::string& path, FileBeside& file) {
  file = FileBeside{};
  std::error_code failure;
  const fs::file_status status = fs::status(path, failure);
  if (fs::is_directory(status)) {
    errno = EISDIR;
    return -1;
  }
  if (fs::is_character_file(status) || fs::is_block_file(status) || fs::is_fifo(status)) {
    file.writeTo = path;
    return open(path.c_str(), O_WRONLY);
  }
  // Through a symbolic link, the file it names is replaced.
  std::string target = path;
  if (fs::is_symlink(fs::symlink_status(path, failure)) && fs::exists(status)) {
    target = fs::canonical(path, failure).string();
    if (failure) target = path;
  }
  const std::string stem = target + "." + std::to_string(getpid());
  // For out.txt and process 42 the names tried are out.txt.42.tmp, out.txt.42-1.tmp and so on up
  // to -99. Only a taken name leads to another try; after any other error errno is left for the
  // caller.
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict)
    // about a literal put before a temporary string.
    std::string temp = stem;
    if (attempt) {
      temp += '-';
      temp += std::to_string(attempt);
    }
    temp += ".tmp";
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd >= 0) {
      file.writeTo = temp;
      file.finalName = target;
      return fd;
    }
    if (errno != EEXIST) break;
  }
  return -1;
}

bool FinishFileBeside(const FileBeside& file) {
  if (file.finalName.empty()) return true;
  if (std::rename(file.writeTo.c_str(), file.finalName.c_str()) == 0) return true;
  // The remove may set errno itself, so the rename's reason is kept across it.
  const int why = errno;
  std::remove(file.writeTo.c_str());
  errno = why;
  return false;
}

void AbandonFileBeside(const FileBeside& file) {
  if (!file.finalName.empty()) std::remove(file.writeTo.c_str());
}
