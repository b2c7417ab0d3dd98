// Shared set-up and views of video memory for the screen library's tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/testing.h"
#include "platform/vga.h"
#include "screen/screen.h"
#include "tests/support/machine_support.h"

// All four planes, plane 0 first, as the pages and the bytes beyond them hold them.
struct VideoImage {
  std::vector<uint8_t> bytes = std::vector<uint8_t>(4 * velmira::platform::kPlaneSize);

  uint8_t& Pixel(int page, int x, int y) {
    return bytes[(x & 3) * velmira::platform::kPlaneSize + page * 16000 + y * 80 + x / 4];
  }
};

inline VideoImage CaptureVideo() {
  VideoImage image;
  for (int plane = 0; plane < 4; ++plane) {
    std::memcpy(image.bytes.data() + plane * velmira::platform::kPlaneSize,
                velmira::platform::VgaPlane(plane), velmira::platform::kPlaneSize);
  }
  return image;
}

inline void SetPagePixel(int page, int x, int y, uint8_t colour) {
  velmira::platform::WritableVgaPlane(x & 3)[page * 16000 + y * 80 + x / 4] = colour;
}

// A picture where neighbouring pixels differ, written straight into the planes.
inline uint8_t PatternColour(int page, int x, int y) {
  return static_cast<uint8_t>(x * 7 + y * 13 + page * 41 + 1);
}
inline void FillPagePattern(int page) {
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) SetPagePixel(page, x, y, PatternColour(page, x, y));
  }
}

// Where the video memory differs from expected, as "plane P offset O (page, x, y)".
inline std::string FirstVideoDifference(const VideoImage& expected) {
  VideoImage actual = CaptureVideo();
  for (uint32_t plane = 0; plane < 4; ++plane) {
    for (uint32_t offset = 0; offset < velmira::platform::kPlaneSize; ++offset) {
      uint32_t at = plane * velmira::platform::kPlaneSize + offset;
      if (actual.bytes[at] == expected.bytes[at]) continue;
      std::string where = "plane " + std::to_string(plane) + " offset " + std::to_string(offset);
      if (offset < 64000) {
        uint32_t page = offset / 16000;
        uint32_t within = offset % 16000;
        where += " (page " + std::to_string(page) + ", x " +
                 std::to_string(within % 80 * 4 + plane) + ", y " + std::to_string(within / 80) +
                 ")";
      }
      return where + ": " + std::to_string(actual.bytes[at]) + " instead of " +
             std::to_string(expected.bytes[at]);
    }
  }
  return "";
}

// Pixel (column, row) of a block, read by the layout: slice column mod 4,
// each slice's rows (width + 3 - slice) div 4 bytes long.
inline uint8_t BlockPixel(const uint8_t* block, uint32_t column, uint32_t row) {
  uint32_t width = block[0] | (block[1] << 8);
  uint32_t height = block[2] | (block[3] << 8);
  uint32_t slice = column % 4;
  size_t offset = 4;
  for (uint32_t s = 0; s < slice; ++s) offset += size_t{height} * ((width + 3 - s) / 4);
  return block[offset + size_t{row} * ((width + 3 - slice) / 4) + column / 4];
}

// A fresh machine with the library initialised and the planar mode set.
class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    velmira::platform::ResetMachine(velmira::platform::MachineConfig{});
    velmira::screen::ResetScreenLibraryState();
    velmira::screen::InitScreenLibrary();
    velmira::screen::SetPlanarMode();
  }
};
