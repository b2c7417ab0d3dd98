#include "tools/lib/tool_files.h"

#include "host/files/file_bytes.h"
#include "host/files/output_file.h"
#include "host/png/png_image.h"

namespace velmira::tools {

using namespace velmira::host;

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error,
                   FileKinds kinds) {
  if (ReadFileBytes(path, bytes, error, kinds)) return true;
  error = path + ": " + error;
  return false;
}

bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes,
                    std::string& error) {
  return WriteOutputWhole(path, bytes.data(), bytes.size(), error);
}

bool WritePngWhole(const std::string& path, int width, int height, const uint8_t* pixels,
                   const uint8_t* palette, std::string& error) {
  return palette ? WritePngIndexed(path, width, height, pixels, palette, error)
                 : WritePngRgb(path, width, height, pixels, error);
}

}  // namespace velmira::tools
