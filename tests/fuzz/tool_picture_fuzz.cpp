// The tools' picture file reader on contents of any size: a file is either
// named well-formed, and then reads into a page that writes back to the very
// same bytes, or it gets at least one problem; a page made from any pixels
// always makes a well-formed file.
#include <cstdint>
#include <string_view>
#include <vector>

#include "formats/issue_check.h"
#include "formats/picture.h"
#include "tests/fuzz/fuzz_support.h"

using namespace velmira::platform;
using namespace velmira::screen;
using namespace velmira::host;
using namespace velmira::formats;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> file(data, data + size);
  const std::string_view start(reinterpret_cast<const char*>(data), size < 16 ? size : 16);
  const std::vector<std::string> problems = PictureProblems(size, start);
  const bool wellFormed = size == kPictureFileBytes && start.starts_with("PIC");
  FUZZ_CHECK(problems.empty() == wellFormed, "%zu problems for %zu bytes", problems.size(), size);
  if (wellFormed) {
    const std::vector<uint8_t> page = PictureFileToPage(file);
    FUZZ_CHECK(page.size() == kPagePixels, "page of %zu pixels", page.size());
    FUZZ_CHECK(PageToPictureFile(page) == file, "the file does not write back the same");
    FUZZ_CHECK(PageToRgb(page).size() == 3 * kPagePixels, "RGB of the wrong size");
  } else if (size > 0) {
    // Any bytes as page pixels, repeated to fill the page.
    std::vector<uint8_t> page(kPagePixels);
    for (size_t i = 0; i < page.size(); ++i) page[i] = data[i % size];
    const std::vector<uint8_t> written = PageToPictureFile(page);
    const std::string_view head(reinterpret_cast<const char*>(written.data()), 16);
    FUZZ_CHECK(PictureProblems(written.size(), head).empty(), "a written file has problems");
    FUZZ_CHECK(PictureFileToPage(written) == page, "a written page does not read back");
  }
  return 0;
}
