#include "host/files/file_bytes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "host/files/owned_file.h"

// Read with stdio: iostreams would double the size of the web page's
// WebAssembly, which links the issue check that reads with this.
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  std::error_code ignored;
  if (std::filesystem::is_directory(path, ignored)) {
    error = "is a folder, not a file";
    return false;
  }
  OwnedFile in(std::fopen(path.c_str(), "rb"));
  if (!in) {
    error = std::string("cannot open (") + std::strerror(errno) + ")";
    return false;
  }
  bytes.clear();
  const bool failed = !ReadStreamBytes(in.get(), bytes);
  if (failed) error = "cannot read";
  return !failed;
}

bool ReadStreamBytes(std::FILE* in, std::vector<uint8_t>& bytes) {
  uint8_t chunk[4096];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0) {
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  return std::ferror(in) == 0;
}
