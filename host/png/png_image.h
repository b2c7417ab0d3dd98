// PNG files of the host: screenshots, the font sheet and the authoring tools.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
};

// Writes an 8-bit RGB PNG; false with a message naming the file on failure.
bool WritePngRgb(const std::string& path, int width, int height, const uint8_t* rgb,
                 std::string& error);
// Writes an 8-bit indexed PNG: one index a pixel and a palette of 256
// entries, 3 bytes (R, G, B) each; false with a message naming the file.
bool WritePngIndexed(const std::string& path, int width, int height, const uint8_t* indices,
                     const uint8_t* palette, std::string& error);
// Reads any PNG as RGB (over black where it is transparent); indexed files also keep
// their indices and palette. False with a message naming the file on failure.
bool ReadPng(const std::string& path, PngImage& image, std::string& error);
