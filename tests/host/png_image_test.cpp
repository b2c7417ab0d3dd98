// PNG images written and read back, and what reading refuses: before it
// costs anything, a chunk that claims more bytes than any picture read here
// needs and sides beyond the largest; and files that are no whole PNG.
#include "host/png/png_image.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

using namespace velmira::host;

namespace {

using Bytes = std::vector<uint8_t>;

void PutBig32(Bytes& bytes, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    bytes.push_back(static_cast<uint8_t>(value >> shift));
}

// A chunk of type with data; its length as declared (the data's own when 0).
void PutChunk(Bytes& png, const char* type, const Bytes& data, uint32_t declared = 0) {
  PutBig32(png, declared ? declared : static_cast<uint32_t>(data.size()));
  Bytes typed(type, type + 4);
  typed.insert(typed.end(), data.begin(), data.end());
  png.insert(png.end(), typed.begin(), typed.end());
  PutBig32(png, static_cast<uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

Bytes Header(uint32_t width, uint32_t height) {
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  Bytes ihdr;
  PutBig32(ihdr, width);
  PutBig32(ihdr, height);
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8-bit RGB
  PutChunk(png, "IHDR", ihdr);
  return png;
}

TEST(ReadPng, AChunkOrPictureLargerThanNeededIsRefusedAtItsHeader) {
  struct Case {
    const char* what;
    Bytes png;
    const char* error;  // after the file's name
  };
  Bytes text = Header(320, 200);
  PutChunk(text, "tEXt", Bytes(400, 'a'), 1600000000);  // a text of 1.6 GB, as it claims
  Bytes profile = Header(320, 200);
  PutChunk(profile, "iCCP", Bytes(300, 'b'), 1u << 30);
  const Case cases[] = {
      {"tEXt", text, ": not a readable PNG file (a chunk larger than any picture needs)"},
      {"iCCP", profile, ": not a readable PNG file (a chunk larger than any picture needs)"},
      {"width", Header(5000, 10), ": too large a picture (more than 4096 pixels a side)"},
      {"height", Header(10, 4097), ": too large a picture (more than 4096 pixels a side)"},
      {"both", Header(4096, 4096 + 1), ": too large a picture (more than 4096 pixels a side)"},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    const std::string path = folder / "picture.png";
    WriteBytes(path, c.png);
    PngImage image;
    std::string error;
    EXPECT_FALSE(ReadPng(path, image, error)) << c.what;
    EXPECT_EQ(error, path + c.error) << c.what;
  }
}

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
