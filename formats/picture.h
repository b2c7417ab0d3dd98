// Picture files and PNG images. A picture file is the image of one page
// (layout in platform/file_formats.h).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/png/png_image.h"
#include "platform/file_formats.h"

namespace velmira::formats {

constexpr int kPageWidth = 320;
constexpr int kPageHeight = 200;
constexpr size_t kPagePixels = 64000;

// The default palette as PNG colours: each 6-bit value v as v << 2 | v >> 4.
std::array<uint8_t, 768> DefaultPaletteRgb();

// The default palette's entry nearest to a colour by squared RGB distance;
// of equal distances the lowest index, so an exact colour gives its lowest entry.
uint8_t NearestDefaultColour(uint8_t red, uint8_t green, uint8_t blue);

// The page's pixels (row by row) from a 320 x 200 PNG, with the count of
// pixels whose colour is not in the default palette. False with a message
// (without the file name) for any other size.
bool PngToPage(const host::PngImage& image, std::vector<uint8_t>& pixels, int& changedPixels,
               std::string& error);

std::vector<uint8_t> PageToPictureFile(const std::vector<uint8_t>& pixels);
// The pixels of a well-formed picture file.
std::vector<uint8_t> PictureFileToPage(const std::vector<uint8_t>& file);
// The page's pixels as RGB through the default palette.
std::vector<uint8_t> PageToRgb(const std::vector<uint8_t>& pixels);

}  // namespace velmira::formats
