#include "tools/lib/tool_files.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "host/files/file_beside.h"
#include "host/files/file_bytes.h"
#include "host/png/png_image.h"

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  if (ReadFileBytes(path, bytes, error)) return true;
  error = path + ": " + error;
  return false;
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
