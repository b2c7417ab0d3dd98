// What ReadPng refuses before it costs anything: a chunk that claims more
// bytes than any picture read here needs, and sides beyond the largest.
#include "host/png/png_image.h"

#include <gtest/gtest.h>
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

}  // namespace
