// Reading input files whole and writing output files as every output is
// written (host/files/output_file.h): a failure never leaves half a file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/files/file_bytes.h"

namespace velmira::tools {

// False with a message naming the file when it cannot be read, or when it
// holds more than host::kLargestFileRead. A pipe or device named on purpose
// (/dev/stdin) is read unless kinds asks for regular files only.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error,
                   host::FileKinds kinds = host::FileKinds::AnyReadable);

// Writes bytes to path; false with "cannot write NAME: why".
bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

// Writes a PNG to path: RGB when palette is null, else one index a pixel and the 256-entry palette.
bool WritePngWhole(const std::string& path, int width, int height, const uint8_t* pixels,
                   const uint8_t* palette, std::string& error);

}  // namespace velmira::tools
