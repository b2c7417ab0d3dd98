/*
 * Follows a picture from PNG to picture file and back by way of a page, which is 64000 palette
 * indices in row order. PngToPage makes the page, taking the stored indices when the PNG has the
 * default palette and the nearest colours otherwise. PageToPictureFile spreads it over four planes
 * behind the signature, and PictureFileToPage with PageToRgb leads back to colours. Since several
 * entries share a colour, the tests take care to say which index must come out.
 */
#include "formats/picture.h"

#include <gtest/gtest.h>
#include <png.h>

#include "formats/issue_check.h"
#include "host/png/png_image.h"
#include "tests/support/temp_folder.h"

using namespace velmira::platform;
using namespace velmira::host;
using namespace velmira::formats;

namespace {

using Bytes = std::vector<uint8_t>;

// ASSERT_TRUE needs a function that returns nothing, and it leaves just this helper: after a
// failed write the calling test goes on and fails when it reads the file.
void WriteIndexedPng(const std::string& path, const Bytes& indices, const Bytes& palette) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = kPageWidth;
  image.height = kPageHeight;
  image.format = PNG_FORMAT_RGB_COLORMAP;
  // Three bytes per colour, so a palette of 768 bytes gives 256 entries.
  image.colormap_entries = static_cast<png_uint_32>(palette.size() / 3);
  ASSERT_TRUE(
      png_image_write_to_file(&image, path.c_str(), 0, indices.data(), kPageWidth, palette.data()))
      << image.message;
}

PngImage ReadBack(const std::string& path) {
  PngImage image;
  std::string error;
  EXPECT_TRUE(ReadPng(path, image, error)) << error;
  return image;
}

// A page that uses entries which each have a colour of their own.
Bytes PatternPage() {
  Bytes pixels(kPagePixels);
  // The values run from 32 to 247. That keeps clear of the low entries and of 248 to 255, where
  // black and white occur more than once and an index could not be recovered from its colour.
  // Adding the row number, i / 320, makes the rows differ.
  for (size_t i = 0; i < kPagePixels; ++i)
    pixels[i] = static_cast<uint8_t>(32 + (i * 7 + i / 320) % 216);
  // 0 and 15 are the lowest entries for black and white, so they too come back as themselves.
  pixels[0] = 0;
  pixels[1] = 15;
  return pixels;
}

TEST(Picture, DefaultPaletteSeenAsEightBit) {
  // The comments give the palette's six-bit values, where 63 is full strength: 42 * 255 / 63 =
  // 170, and 5 gives 20.2, seen as 20.
  const auto rgb = DefaultPaletteRgb();
  EXPECT_EQ(rgb[1 * 3 + 2], 170);   // 42
  EXPECT_EQ(rgb[8 * 3], 85);        // 21
  EXPECT_EQ(rgb[15 * 3 + 1], 255);  // 63
  EXPECT_EQ(rgb[17 * 3], 20);       // 5
}

TEST(Picture, PlanesHoldColumnsByXModFour) {
  Bytes pixels(kPagePixels, 0);
  // Column 5 goes to plane 5 % 4 = 1, byte 5 / 4 = 1 of the row; a row takes 80 bytes in each
  // plane.
  pixels[2 * kPageWidth + 5] = 77;     // plane 1, row 2, byte 1
  // Column 319 gives plane 3 and byte 79, the end of the file, so a plane that is too long or too
  // short shows here.
  pixels[199 * kPageWidth + 319] = 9;  // plane 3, last byte
  const Bytes file = PageToPictureFile(pixels);
  ASSERT_EQ(file.size(), kPictureFileBytes);
  EXPECT_EQ(std::string(file.begin(), file.begin() + 3), "PIC");
  EXPECT_EQ(file[3 + 16000 + 2 * 80 + 1], 77);
  EXPECT_EQ(file[3 + 3 * 16000 + 199 * 80 + 79], 9);
  // Everything but the two set pixels must still be 0, so neither was written to a second place.
  EXPECT_EQ(std::count(file.begin() + 3, file.end(), 0), 64000 - 2);
  EXPECT_EQ(PictureFileToPage(file), pixels);
}

TEST(Picture, PngToPictureToPngRoundTrips) {
  TempFolder folder;
  const Bytes rgb = PageToRgb(PatternPage());
  std::string error;
  ASSERT_TRUE(WritePngRgb(folder / "in.png", kPageWidth, kPageHeight, rgb.data(), error));
  Bytes pixels;
  // Starts at a value that no count can have, so the 0 expected below must have been set by the
  // call.
  int changed = -1;
  ASSERT_TRUE(PngToPage(ReadBack(folder / "in.png"), pixels, changed, error)) << error;
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(pixels, PatternPage());
  const Bytes back = PageToRgb(PictureFileToPage(PageToPictureFile(pixels)));
  ASSERT_TRUE(WritePngRgb(folder / "out.png", kPageWidth, kPageHeight, back.data(), error));
  EXPECT_EQ(ReadBack(folder / "out.png").rgb, rgb);
}

TEST(Picture, ColoursMapToTheLowestOrNearestEntry) {
  struct Case {
    uint8_t r, g, b;
    uint8_t entry;
  };
  // Where entries share a colour the lowest one wins, which makes the result independent of how
  // the table is searched.
  const Case cases[] = {
      {0, 0, 0, 0},         // also 16 and 248-255
      {255, 255, 255, 15},  // also 31
      {85, 85, 85, 8},      // exact
      {250, 250, 250, 15},  // nearest
      {1, 0, 0, 0},         // nearest, shared colour: lowest entry
      {0, 0, 160, 1},       // nearest to (0,0,170)
  };
  for (const Case& c : cases) {
    // The casts make the components print as numbers; a uint8_t would be printed as a character.
    EXPECT_EQ(NearestDefaultColour(c.r, c.g, c.b), c.entry)
        << int(c.r) << "," << int(c.g) << "," << int(c.b);
  }
}

TEST(Picture, CountsPixelsGivenTheNearestColour) {
  PngImage image;
  image.width = kPageWidth;
  image.height = kPageHeight;
  image.rgb = PageToRgb(PatternPage());
  const uint8_t off[][3] = {{250, 250, 250}, {250, 250, 250}, {1, 2, 3}};
  // Pixels 100 to 102 are overwritten. The first two have the same colour and both count, so the
  // result is a number of pixels, not of colours.
  for (size_t k = 0; k < 3; ++k) std::copy_n(off[k], 3, &image.rgb[(100 + k) * 3]);
  Bytes pixels;
  int changed = 0;
  std::string error;
  ASSERT_TRUE(PngToPage(image, pixels, changed, error));
  EXPECT_EQ(changed, 3);
  EXPECT_EQ(pixels[100], 15);
  EXPECT_EQ(pixels[102], 0);
  EXPECT_EQ(pixels[103], PatternPage()[103]);
}

TEST(Picture, IndexedPngWithTheDefaultPaletteIsReadByIndex) {
  TempFolder folder;
  Bytes indices = PatternPage();
  // By colour these would come back as 0, 0 and 15. Getting 16, 255 and 31 proves that the indices
  // themselves were taken.
  indices[0] = 16;  // black, like 0 and 248-255
  indices[1] = 255;
  indices[2] = 31;  // white, like 15
  const auto palette = DefaultPaletteRgb();
  WriteIndexedPng(folder / "default.png", indices, Bytes(palette.begin(), palette.end()));

  Bytes pixels;
  int changed = 0;
  std::string error;
  ASSERT_TRUE(PngToPage(ReadBack(folder / "default.png"), pixels, changed, error)) << error;
  EXPECT_EQ(pixels, indices);

  // Another palette: its colours are mapped, so black becomes entry 0.
  Bytes other(palette.begin(), palette.end());
  // One bit in the red of entry 100 is enough to make this another palette.
  other[100 * 3] ^= 1;
  WriteIndexedPng(folder / "other.png", indices, other);
  ASSERT_TRUE(PngToPage(ReadBack(folder / "other.png"), pixels, changed, error)) << error;
  EXPECT_EQ(pixels[0], 0);
  EXPECT_EQ(pixels[1], 0);
  EXPECT_EQ(pixels[2], 15);
  // Only pixels of entry 100 have a colour that the default palette lacks. Black and white still
  // match exactly, so their pixels are not counted although their indices change.
  EXPECT_EQ(changed, std::count(indices.begin(), indices.end(), 100));
}

TEST(Picture, RefusesAnyOtherSize) {
  // The last two sizes miss by a single row or column, so a close size is refused as well.
  for (auto [width, height] : {std::pair{640, 480}, {320, 199}, {321, 200}}) {
    PngImage image;
    image.width = width;
    image.height = height;
    image.rgb.assign(static_cast<size_t>(width) * height * 3, 0);
    Bytes pixels;
    int changed = 0;
    std::string error;
    EXPECT_FALSE(PngToPage(image, pixels, changed, error));
    EXPECT_EQ(error, "picture is " + std::to_string(width) + " x " + std::to_string(height) +
                         "; a page is 320 x 200");
  }
}

TEST(Picture, ProblemsOfPictureFiles) {
  struct Case {
    uint64_t size;
    std::string start;
    std::vector<std::string> problems;
  };
  // The file of two bytes fails both tests, and both are reported, the size first.
  const std::vector<Case> cases = {
      {64003, "PIC", {}},
      {64002, "PIC", {"64002 bytes; a picture file is 64003 bytes"}},
      {64004, "PIC", {"64004 bytes; a picture file is 64003 bytes"}},
      {64003, "pic", {"does not begin with \"PIC\""}},
      {2, "PI", {"2 bytes; a picture file is 64003 bytes", "does not begin with \"PIC\""}},
  };
  for (const Case& c : cases) EXPECT_EQ(PictureProblems(c.size, c.start), c.problems) << c.size;
}

}  // namespace
