// ReadPng on file contents of any kind: it reads or refuses with a message
// naming the file, never crashes, and what it reads is consistent; the tools'
// conversion of what it read to a page then works on it. Each chunk's CRC is
// made right first, as turning libpng's CRC check off would.
#include <cstdint>
#include <string>
#include <vector>

#include "formats/picture.h"
#include "host/png/png_image.h"
#include "tests/fuzz/fuzz_support.h"

using namespace velmira::platform;
using namespace velmira::screen;
using namespace velmira::host;
using namespace velmira::formats;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // CRCs made right: libpng's check would refuse nearly every mutation.
  const std::vector<uint8_t> bytes = WithPngCrcsRight(data, size);
  WriteFuzzFile("input.png", bytes.data(), bytes.size());
  const std::string path = (FuzzFolder() / "input.png").string();
  PngImage image;
  std::string error;
  if (!ReadPng(path, image, error)) {
    FUZZ_CHECK(error.starts_with(path), "a refusal that does not name the file: %s", error.c_str());
    return 0;
  }
  const size_t pixels = size_t(image.width) * size_t(image.height);
  FUZZ_CHECK(image.width > 0 && image.height > 0, "%d x %d", image.width, image.height);
  FUZZ_CHECK(image.rgb.size() == 3 * pixels, "RGB of %zu bytes for %zu pixels", image.rgb.size(),
             pixels);
  if (image.indexed) {
    FUZZ_CHECK(image.indices.size() == pixels, "%zu indices", image.indices.size());
    FUZZ_CHECK(image.palette.size() % 3 == 0 && image.palette.size() <= 768, "palette of %zu",
               image.palette.size());
  }
  std::vector<uint8_t> page;
  int changed = 0;
  const bool converted = PngToPage(image, page, changed, error);
  FUZZ_CHECK(converted == (image.width == kPageWidth && image.height == kPageHeight),
             "PngToPage on %d x %d", image.width, image.height);
  if (converted) FUZZ_CHECK(page.size() == kPagePixels, "page of %zu", page.size());
  return 0;
}
