/*
 * Converts one page between four forms: a PNG image, a row-by-row array of palette indexes, the
 * four-plane picture file and plain RGB. The index array is the hub: PngToPage makes it,
 * PageToPictureFile and PictureFileToPage carry it to and from the file, and PageToRgb colours it.
 * Both file directions share FileOffsetOf, so they agree on the layout, and the colour work goes
 * through DefaultPaletteRgb.
 */
#include "formats/picture.h"

#include <algorithm>
#include <map>

#include "host/text/format.h"
#include "host/text/translation.h"
#include "screen/screen.h"

namespace velmira::formats {

using namespace velmira::platform;
using namespace velmira::screen;
using namespace velmira::host;

namespace {

constexpr size_t kPlaneSize = kPicturePlaneBytes;
constexpr std::string_view kSignature = kPictureSignature;

// Each plane holds every fourth pixel of a row, 80 bytes a row, with x % 4 choosing the plane.
// Pixel (5, 2) lies in plane 1 at byte 2 * 80 + 1 = 161, counted after the signature.
size_t FileOffsetOf(size_t x, size_t y) {
  return kSignature.size() + (x % 4) * kPlaneSize + y * (kPageWidth / 4) + x / 4;
}

// Whether an indexed PNG is to be read by index: every entry of its palette
// is the default palette's entry of that number and every index has an entry.
bool IsReadByIndex(const PngImage& image) {
  // The size limit keeps the comparison below from running past the 768 bytes of the default
  // palette.
  if (!image.indexed || image.palette.empty() || image.palette.size() > 768) return false;
  const std::array<uint8_t, 768> palette = DefaultPaletteRgb();
  if (!std::equal(image.palette.begin(), image.palette.end(), palette.begin())) return false;
  const size_t entries = image.palette.size() / 3;
  for (uint8_t index : image.indices) {
    if (index >= entries) return false;
  }
  return true;
}

}  // namespace

std::array<uint8_t, 768> DefaultPaletteRgb() {
  std::array<uint8_t, 768> rgb{};
  for (size_t i = 0; i < rgb.size(); ++i) {
    const uint8_t v = DefaultPalette[i];
    // The top two of the six bits fill the low ones, so 0 stays 0 and 63 becomes 252 | 3 = 255,
    // full brightness.
    rgb[i] = static_cast<uint8_t>(v << 2 | v >> 4);
  }
  return rgb;
}

uint8_t NearestDefaultColour(uint8_t red, uint8_t green, uint8_t blue) {
  static const std::array<uint8_t, 768> palette = DefaultPaletteRgb();
  int best = 0;
  int bestDistance = 1 << 30;
  for (int i = 0; i < 256; ++i) {
    const int dr = palette[i * 3] - red;
    const int dg = palette[i * 3 + 1] - green;
    const int db = palette[i * 3 + 2] - blue;
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return static_cast<uint8_t>(best);
}

bool PngToPage(const PngImage& image, std::vector<uint8_t>& pixels, int& changedPixels,
               std::string& error) {
  changedPixels = 0;
  if (image.width != kPageWidth || image.height != kPageHeight) {
    error = Format(Tr("picture is %d x %d; a page is 320 x 200"), image.width, image.height);
    return false;
  }
  if (IsReadByIndex(image)) {
    // Indexes are kept as they are, since a search by colour would merge entries that share one
    // colour; changedPixels stays 0.
    pixels = image.indices;
    return true;
  }
  const std::array<uint8_t, 768> palette = DefaultPaletteRgb();
  std::map<uint32_t, uint8_t> known;  // colour -> entry, as a picture has few colours
  pixels.resize(kPagePixels);
  for (size_t i = 0; i < kPagePixels; ++i) {
    const uint8_t* rgb = &image.rgb[i * 3];
    const uint32_t colour = static_cast<uint32_t>(rgb[0] << 16 | rgb[1] << 8 | rgb[2]);
    auto found = known.find(colour);
    if (found == known.end()) {
      found = known.emplace(colour, NearestDefaultColour(rgb[0], rgb[1], rgb[2])).first;
    }
    const uint8_t entry = found->second;
    pixels[i] = entry;
    // Counts pixels, not colours: one foreign colour on 50 pixels adds 50.
    if (!std::equal(rgb, rgb + 3, &palette[entry * 3])) ++changedPixels;
  }
  return true;
}

std::vector<uint8_t> PageToPictureFile(const std::vector<uint8_t>& pixels) {
  std::vector<uint8_t> file(kPictureFileBytes);
  std::copy(kSignature.begin(), kSignature.end(), file.begin());
  for (size_t y = 0; y < kPageHeight; ++y) {
    for (size_t x = 0; x < kPageWidth; ++x) file[FileOffsetOf(x, y)] = pixels[y * kPageWidth + x];
  }
  return file;
}

// The caller must pass a complete file, since each pixel is read straight from its offset and the
// signature is passed over.
std::vector<uint8_t> PictureFileToPage(const std::vector<uint8_t>& file) {
  std::vector<uint8_t> pixels(kPagePixels);
  for (size_t y = 0; y < kPageHeight; ++y) {
    for (size_t x = 0; x < kPageWidth; ++x) pixels[y * kPageWidth + x] = file[FileOffsetOf(x, y)];
  }
  return pixels;
}

std::vector<uint8_t> PageToRgb(const std::vector<uint8_t>& pixels) {
  const std::array<uint8_t, 768> palette = DefaultPaletteRgb();
  std::vector<uint8_t> rgb(pixels.size() * 3);
  for (size_t i = 0; i < pixels.size(); ++i) {
    std::copy_n(&palette[pixels[i] * 3], 3, &rgb[i * 3]);
  }
  return rgb;
}

}  // namespace velmira::formats
