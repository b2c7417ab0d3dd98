#include "host/files/file_beside.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

int OpenFileBeside(const std::string& path, std::string& temp) {
  const std::string stem = path + "." + std::to_string(getpid());
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict)
    // about a literal put before a temporary string.
    temp = stem;
    if (attempt) {
      temp += '-';
      temp += std::to_string(attempt);
    }
    temp += ".tmp";
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST) break;
  }
  temp.clear();
  return -1;
}

bool RenameOver(const std::string& temp, const std::string& path) {
  if (std::rename(temp.c_str(), path.c_str()) == 0) return true;
  const int why = errno;
  std::remove(temp.c_str());
  errno = why;
  return false;
}
