#include "tools/lib/tool_files.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/files/file_beside.h"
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

namespace {

// The file to write for path; false with a message naming path when the
// folder does not allow it.
bool CreateFileBeside(const std::string& path, FileBeside& file, std::string& error) {
  const int fd = OpenFileBeside(path, file);
  if (fd < 0) {
    error = errno == EISDIR ? path + ": is a folder, not a file"
                            : path + ": cannot create a file there (" + std::strerror(errno) + ")";
    return false;
  }
  close(fd);
  return true;
}

// Renames the written file over path; on failure removes it and explains.
bool FinishFile(const FileBeside& file, const std::string& path, std::string& error) {
  if (FinishFileBeside(file)) return true;
  error = path + ": cannot write (" + std::strerror(errno) + ")";
  return false;
}

}  // namespace

bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes,
                    std::string& error) {
  FileBeside out;
  if (!CreateFileBeside(path, out, error)) return false;
  bool written = false;
  {
    std::ofstream file(out.writeTo, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    file.close();
    written = !file.fail();
  }
  if (!written) {
    error = path + ": cannot write (the disk may be full)";
    AbandonFileBeside(out);
    return false;
  }
  return FinishFile(out, path, error);
}

bool WritePngWhole(const std::string& path, int width, int height, const uint8_t* pixels,
                   const uint8_t* palette, std::string& error) {
  FileBeside out;
  if (!CreateFileBeside(path, out, error)) return false;
  const bool written = palette ? WritePngIndexed(out.writeTo, width, height, pixels, palette, error)
                               : WritePngRgb(out.writeTo, width, height, pixels, error);
  if (!written) {
    AbandonFileBeside(out);
    return false;
  }
  return FinishFile(out, path, error);
}
