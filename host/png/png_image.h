// PNG files of the host: screenshots, the font sheet and the authoring tools.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velmira::host {

struct PngImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // width * height * 3, row by row
  // Each pixel's opacity (255 opaque), row by row; empty when every pixel is
  // opaque. rgb holds transparent pixels over black.
  std::vector<uint8_t> alpha;
  // Set when the file is an indexed PNG: the index of every pixel and the
  // file's palette (3 bytes an entry).
  bool indexed = false;
  std::vector<uint8_t> indices;
  std::vector<uint8_t> palette;
  size_t pastPalette = 0;  // pixels whose index has no entry (read as black)
};

// An 8-bit RGB PNG's bytes; false with why when libpng cannot make them.
bool EncodePngRgb(int width, int height, const uint8_t* rgb, std::vector<uint8_t>& bytes,
                  std::string& error);
// An 8-bit indexed PNG's bytes: one index a pixel and a palette of 256
// entries, 3 bytes (R, G, B) each.
bool EncodePngIndexed(int width, int height, const uint8_t* indices, const uint8_t* palette,
                      std::vector<uint8_t>& bytes, std::string& error);
// The same, written to path as every output is (host/files/output_file.h):
// false with a message naming the file written and why; written, when
// given, receives that name.
bool WritePngRgb(const std::string& path, int width, int height, const uint8_t* rgb,
                 std::string& error, std::string* written = nullptr);
bool WritePngIndexed(const std::string& path, int width, int height, const uint8_t* indices,
                     const uint8_t* palette, std::string& error, std::string* written = nullptr);
// Any PNG's bytes as RGB (over black where it is transparent); indexed files
// also keep their indices and palette. False with why on failure, bytes that
// end before their IEND chunk included.
bool DecodePng(const std::vector<uint8_t>& bytes, PngImage& image, std::string& error);

// The same for the PNG file at path, a regular file only, read once
// (host/files/file_bytes.h); the message names the file.
bool ReadPng(const std::string& path, PngImage& image, std::string& error);

}  // namespace velmira::host
