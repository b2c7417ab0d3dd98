// A PNG written a band of rows at a time: the same bytes as the picture
// written whole, however the rows are banded; a picture given too many or
// too few rows, or left unfinished, leaves the earlier file as it was.
#include "host/png/png_rows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "host/png/png_image.h"
#include "tests/support/temp_folder.h"

using namespace velmira::host;

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

// Pixels that libpng's filters and deflate treat differently: noise, a
// gradient, flat colour.
std::vector<uint8_t> Pixels(int width, int height, int kind) {
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  uint32_t seed = 12345;
  for (size_t i = 0; i < rgb.size(); ++i) {
    const size_t pixel = i / 3;
    const int x = static_cast<int>(pixel % static_cast<size_t>(width));
    const int y = static_cast<int>(pixel / static_cast<size_t>(width));
    seed = seed * 1103515245 + 12345;
    rgb[i] = kind == 0   ? static_cast<uint8_t>(seed >> 16)
             : kind == 1 ? static_cast<uint8_t>(x + y * (i % 3 + 1))
                         : static_cast<uint8_t>(24 + i % 3 * 8);
  }
  return rgb;
}

// Writes rgb to path in bands of band rows (the last one shorter).
bool WriteBanded(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
                 int band, std::string& error) {
  PngRowWriter writer;
  if (!writer.Open(path, width, height, error)) return false;
  for (int y = 0; y < height; y += band) {
    const int rows = std::min(band, height - y);
    if (!writer.WriteRows(&rgb[static_cast<size_t>(y) * width * 3], rows, error)) return false;
  }
  return writer.Finish(error);
}

TEST(PngRowWriter, TheBytesOfThePictureWrittenWholeHoweverItsRowsAreBanded) {
  struct Case {
    int width, height, kind, band;
  };
  const Case cases[] = {
      {320, 200, 0, 7},     // noise in uneven bands
      {1288, 660, 1, 220},  // a contact sheet's width, a band a row of shots
      {1288, 660, 1, 660},  // the same picture in one band
      {3, 1000, 2, 1},      // a row at a time
      {1, 1, 0, 1},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.width << " x " << c.height << " kind " << c.kind << " band " << c.band);
    const std::vector<uint8_t> rgb = Pixels(c.width, c.height, c.kind);
    std::vector<uint8_t> whole;
    std::string error;
    ASSERT_TRUE(EncodePngRgb(c.width, c.height, rgb.data(), whole, error)) << error;
    const std::string path = folder / "banded.png";
    ASSERT_TRUE(WriteBanded(path, c.width, c.height, rgb, c.band, error)) << error;
    EXPECT_EQ(FileBytes(path), whole);
    PngImage read;
    ASSERT_TRUE(ReadPng(path, read, error)) << error;
    EXPECT_EQ(read.rgb, rgb);
  }
}

TEST(PngRowWriter, APictureNotWrittenInFullLeavesTheEarlierFileAsItWas) {
  const std::vector<uint8_t> rgb = Pixels(4, 4, 0);
  struct Case {
    const char* what;
    std::function<bool(PngRowWriter&, std::string&)> write;  // after Open
    bool fails;                                              // with an error, else left unfinished
  };
  const Case cases[] = {
      {"rows past the last",
       [&rgb](PngRowWriter& writer, std::string& error) {
         return writer.WriteRows(rgb.data(), 3, error) && writer.WriteRows(rgb.data(), 2, error);
       },
       true},
      {"finished a row short",
       [&rgb](PngRowWriter& writer, std::string& error) {
         return writer.WriteRows(rgb.data(), 3, error) && writer.Finish(error);
       },
       true},
      {"never finished",
       [&rgb](PngRowWriter& writer, std::string& error) {
         return writer.WriteRows(rgb.data(), 4, error);
       },
       false},
  };
  TempFolder folder;
  const std::string path = folder / "sheet.png";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(path) << "earlier";
    std::string error;
    {
      PngRowWriter writer;
      ASSERT_TRUE(writer.Open(path, 4, 4, error)) << error;
      EXPECT_EQ(c.write(writer, error), !c.fails);
      if (c.fails) {
        EXPECT_TRUE(error.starts_with(path + ": ")) << error;
        EXPECT_FALSE(writer.Finish(error));  // the writer is done
      }
    }
    EXPECT_EQ(FileBytes(path), std::vector<uint8_t>({'e', 'a', 'r', 'l', 'i', 'e', 'r'}));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path), fs::directory_iterator()), 1);
  }
  std::string error;
  PngRowWriter writer;
  EXPECT_FALSE(writer.Open(folder / "missing/sheet.png", 4, 4, error));
  EXPECT_NE(error.find(folder / "missing/sheet.png"), std::string::npos) << error;
}

}  // namespace
