// Reading input files whole and writing output files so that a failure never
// leaves half a file: the bytes go to a temporary file beside the output,
// which is renamed over it only once it is complete (through a symbolic link
// the file it names; a device or pipe such as /dev/stdout is written as it is).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// False with a message naming the file when it cannot be read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);

// Writes bytes to path through a temporary file beside it.
bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

// Writes a PNG through a temporary file beside path: RGB when palette is
// null, else one index a pixel and the 256-entry palette.
bool WritePngWhole(const std::string& path, int width, int height, const uint8_t* pixels,
                   const uint8_t* palette, std::string& error);
