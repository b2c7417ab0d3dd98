#include "tools/lib/tool_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/png/png_image.h"

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  std::error_code ignored;
  if (std::filesystem::is_directory(path, ignored)) {
    error = path + ": is a folder, not a file";
    return false;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = path + ": cannot open (" + std::strerror(errno) + ")";
    return false;
  }
  bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  if (file.bad()) {
    error = path + ": cannot read";
    return false;
  }
  return true;
}

std::string CreateFileBeside(const std::string& path, std::string& error) {
  // O_EXCL so that an unrelated file of the same name is never overwritten;
  // the mode goes through the umask like any new file's.
  const std::string stem = path + "." + std::to_string(getpid());
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temp = stem;
    if (attempt) {
      temp += '-';
      temp += std::to_string(attempt);
    }
    temp += ".tmp";
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd >= 0) {
      close(fd);
      return temp;
    }
    if (errno != EEXIST) break;
  }
  error = path + ": cannot create a file there (" + std::strerror(errno) + ")";
  return "";
}

bool ReplaceFileWith(const std::string& temp, const std::string& path, std::string& error) {
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    error = path + ": cannot write (" + std::strerror(errno) + ")";
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes,
                    std::string& error) {
  const std::string temp = CreateFileBeside(path, error);
  if (temp.empty()) return false;
  bool written = false;
  {
    std::ofstream file(temp, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    file.close();
    written = !file.fail();
  }
  if (!written) {
    error = path + ": cannot write (the disk may be full)";
    std::remove(temp.c_str());
    return false;
  }
  return ReplaceFileWith(temp, path, error);
}

bool WritePngWhole(const std::string& path, int width, int height, const uint8_t* pixels,
                   const uint8_t* palette, std::string& error) {
  const std::string temp = CreateFileBeside(path, error);
  if (temp.empty()) return false;
  const bool written = palette ? WritePngIndexed(temp, width, height, pixels, palette, error)
                               : WritePngRgb(temp, width, height, pixels, error);
  if (!written) {
    std::remove(temp.c_str());
    return false;
  }
  return ReplaceFileWith(temp, path, error);
}
