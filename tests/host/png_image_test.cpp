#include "host/png/png_image.h"

#include <gtest/gtest.h>
#include <png.h>

#include "tests/support/temp_folder.h"

using namespace velmira::host;

namespace {

constexpr int kWidth = 5;
constexpr int kHeight = 3;

std::vector<uint8_t> Pixels(size_t channels) {
  std::vector<uint8_t> pixels(kWidth * kHeight * channels);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 37 + 11);
  return pixels;
}

// The RGB pixels of Pixels(3) as a PNG file's bytes.
std::vector<uint8_t> RgbPng() {
  const std::vector<uint8_t> rgb = Pixels(3);
  std::vector<uint8_t> bytes;
  std::string error;
  EXPECT_TRUE(EncodePngRgb(kWidth, kHeight, rgb.data(), bytes, error)) << error;
  return bytes;
}

TEST(PngImage, RgbAndIndexedImagesReadBackAsWritten) {
  std::string error;
  PngImage image;
  ASSERT_TRUE(DecodePng(RgbPng(), image, error)) << error;
  EXPECT_EQ(image.width, kWidth);
  EXPECT_EQ(image.height, kHeight);
  EXPECT_EQ(image.rgb, Pixels(3));
  EXPECT_FALSE(image.indexed);
  EXPECT_TRUE(image.alpha.empty());

  std::vector<uint8_t> palette(256 * 3);
  for (size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<uint8_t>(255 - i % 256);
  const std::vector<uint8_t> indices = Pixels(1);
  TempFolder folder;
  const std::string path = folder / "indexed.png";
  ASSERT_TRUE(WritePngIndexed(path, kWidth, kHeight, indices.data(), palette.data(), error))
      << error;
  ASSERT_TRUE(ReadPng(path, image, error)) << error;
  EXPECT_TRUE(image.indexed);
  EXPECT_EQ(image.indices, indices);
  EXPECT_EQ(image.palette, palette);
  EXPECT_EQ(image.pastPalette, 0u);
  for (size_t i = 0; i < indices.size(); ++i) {
    for (size_t k = 0; k < 3; ++k) {
      ASSERT_EQ(image.rgb[i * 3 + k], palette[indices[i] * 3 + k]) << "pixel " << i;
    }
  }
}

TEST(PngImage, TransparencyIsKeptApartOverBlack) {
  std::vector<uint8_t> rgba = Pixels(4);
  rgba[3] = 0;    // the first pixel clear
  rgba[7] = 255;  // the second opaque
  png_image written{};
  written.version = PNG_IMAGE_VERSION;
  written.width = kWidth;
  written.height = kHeight;
  written.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  ASSERT_TRUE(png_image_write_to_memory(&written, nullptr, &size, 0, rgba.data(), 0, nullptr));
  std::vector<uint8_t> bytes(size);
  ASSERT_TRUE(png_image_write_to_memory(&written, bytes.data(), &size, 0, rgba.data(), 0, nullptr));
  png_image_free(&written);

  PngImage image;
  std::string error;
  ASSERT_TRUE(DecodePng(bytes, image, error)) << error;
  ASSERT_EQ(image.alpha.size(), size_t{kWidth * kHeight});
  for (size_t i = 0; i < image.alpha.size(); ++i) EXPECT_EQ(image.alpha[i], rgba[i * 4 + 3]);
  EXPECT_EQ((std::vector<uint8_t>(image.rgb.begin(), image.rgb.begin() + 3)),
            (std::vector<uint8_t>{0, 0, 0}));
  EXPECT_EQ((std::vector<uint8_t>(image.rgb.begin() + 3, image.rgb.begin() + 6)),
            (std::vector<uint8_t>(rgba.begin() + 4, rgba.begin() + 7)));
}

TEST(PngImage, WhatCannotBeReadIsNamedWithItsFile) {
  const std::vector<uint8_t> whole = RgbPng();
  std::string error;
  TempFolder folder;
  // Without its IEND chunk (the last 12 bytes), and cut in its pixels.
  WriteBytes(folder / "no-end.png", std::vector<uint8_t>(whole.begin(), whole.end() - 12));
  WriteBytes(folder / "cut.png", std::vector<uint8_t>(whole.begin(), whole.begin() + 40));
  WriteBytes(folder / "text.png", {'h', 'e', 'l', 'l', 'o'});
  const struct {
    std::string name, message;
  } cases[] = {
      {"no-end.png", "truncated PNG file (it ends before its IEND chunk)"},
      {"cut.png", "not a readable PNG file"},
      {"text.png", "not a readable PNG file"},
      {"missing.png", "cannot open (No such file or directory)"},
      {"", "is a folder, not a file"},
  };
  for (const auto& c : cases) {
    const std::string path = folder / c.name;
    PngImage image;
    image.width = 9;
    EXPECT_FALSE(ReadPng(path, image, error)) << c.name;
    EXPECT_EQ(error, path + ": " + c.message);
    EXPECT_EQ(image.width, 0) << c.name << ": nothing is left of a failed read";
  }
}

}  // namespace
