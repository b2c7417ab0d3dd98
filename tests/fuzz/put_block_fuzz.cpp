// PutBlock with any header at any position on any page, and GrabBlock of any
// rectangle of any page with any heap, each against a plain model of the
// planar page: every visible pixel lands where it belongs, and nothing else of
// video memory changes. A block GrabBlock did not make (zero width or height,
// 65535 columns) must not write outside the page either.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/console.h"
#include "platform/heap.h"
#include "platform/testing.h"
#include "tests/fuzz/fuzz_support.h"

using namespace velmira::platform;
using namespace velmira::screen;

namespace {

// Blocks larger than this are not built: their bytes would have to exist.
constexpr uint64_t kMostBlockBytes = 1 << 18;

// Zeros after the end let a short input still run a whole case. The position never passes size, so
// the subtraction size - at in PutAnyBlock cannot wrap.
struct Input {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  uint8_t Byte() { return at < size ? data[at++] : 0; }
  uint16_t Word() { return static_cast<uint16_t>(Byte() | Byte() << 8); }
};

// Counts the columns c below width with c % 4 == s. For width 5, slice 0 has (5 + 3) / 4 = 2 bytes
// a row (columns 0 and 4) and slices 1 to 3 have 1. With s at most 3 the unsigned subtraction
// cannot wrap.
uint32_t SliceRowBytes(uint32_t width, uint32_t s) {
  return (width + 3 - s) / 4;
}

// Offset in the block of pixel (c, r), as the block layout places it.
size_t BlockPixelOffset(uint32_t width, uint32_t height, uint32_t c, uint32_t r) {
  // Skips the 4-byte header, then the whole slices before the pixel's own. In a block 5 wide and 2
  // high, pixel (4, 1) is in slice 0 at 4 + 1 * 2 + 1 = 7, and pixel (1, 0) follows that slice at
  // 4 + 2 * 2 = 8.
  size_t offset = 4;
  const uint32_t s = c % 4;
  for (uint32_t k = 0; k < s; ++k) offset += size_t{height} * SliceRowBytes(width, k);
  return offset + size_t{r} * SliceRowBytes(width, s) + c / 4;
}

// The captured memory holds the planes one after another. Pixel (5, 2) of page 1 is in plane 1 at
// offset 16000 + 160 + 1 = 16161. Coordinates must already be clipped to the page.
size_t VideoIndex(uint8_t page, int x, int y) {
  return (x & 3) * size_t{kPlaneSize} + page * 16000 + y * 80 + x / 4;
}

// What PutBlock must leave in video memory, given what was there.
void ModelPut(std::vector<uint8_t>& video, int x, int y, const uint8_t* block, uint8_t page) {
  const uint32_t width = block[0] | block[1] << 8;
  const uint32_t height = block[2] | block[3] << 8;
  if (x > 319 || y > 199 || page > 2) return;
  // Clips to the page while px - x and py - y still count from the block's own corner: at x = -3
  // the first pixel drawn is column 3. The 64-bit sums keep a negative position from turning into
  // a huge unsigned one. A zero width or height runs no iteration.
  for (int py = std::max(y, 0); py < std::min<int64_t>(int64_t{y} + height, 200); ++py) {
    for (int px = std::max(x, 0); px < std::min<int64_t>(int64_t{x} + width, 320); ++px) {
      video[VideoIndex(page, px, py)] = block[BlockPixelOffset(
          width, height, static_cast<uint32_t>(px - x), static_cast<uint32_t>(py - y))];
    }
  }
}

void CheckVideo(const std::vector<uint8_t>& expected, const char* what) {
  // The range 0, 0 is empty, so every byte of video memory is compared; a negative result means no
  // difference.
  const int64_t change = FirstChangeOutside(expected, 0, 0);
  FUZZ_CHECK(change < 0, "%s: video memory differs from the model at plane %lld offset %lld", what,
             static_cast<long long>(change / kPlaneSize),
             static_cast<long long>(change % kPlaneSize));
}

void PutAnyBlock(Input& in) {
  const auto x = static_cast<int16_t>(in.Word());
  const auto y = static_cast<int16_t>(in.Word());
  const uint8_t page = in.Byte() % 8;
  const uint16_t width = in.Word();
  uint16_t height = in.Word();
  // Cuts the height before the header is written, so header and buffer agree. At width 65535 at
  // most 262144 / 65535 = 4 rows remain. The width test also prevents a division by zero.
  if (width > 0 && uint64_t{width} * height > kMostBlockBytes) {
    height = static_cast<uint16_t>(kMostBlockBytes / width);
  }
  std::vector<uint8_t> block(4 + size_t{width} * height);
  block[0] = static_cast<uint8_t>(width);
  block[1] = static_cast<uint8_t>(width >> 8);
  block[2] = static_cast<uint8_t>(height);
  block[3] = static_cast<uint8_t>(height >> 8);
  const size_t pixelsGiven = in.size - in.at;
  for (size_t i = 4; i < block.size(); ++i) {
    // The rest of the input repeats over the pixels; when none is left, the low byte of the index
    // gives a pattern.
    block[i] = pixelsGiven ? in.data[in.at + (i - 4) % pixelsGiven] : static_cast<uint8_t>(i);
  }
  StartPlanarMachine();
  // Must come after the machine starts and before PutBlock, so that model and real call begin from
  // the same memory.
  std::vector<uint8_t> expected = CaptureVideoMemory();
  ModelPut(expected, x, y, block.data(), page);
  PutBlock(x, y, block.data(), page);
  CheckVideo(expected, "PutBlock");
  // A bad page is reported only if the block starts before the right and bottom edges: x = 320 on
  // page 5 draws nothing and still gives kScreenOk.
  const bool refused = page > 2 && x <= 319 && y <= 199;
  FUZZ_CHECK(ScreenError == (refused ? kScreenBadPage : kScreenOk), "ScreenError %u", ScreenError);
}

void GrabAndPut(Input& in) {
  const auto x1 = static_cast<int16_t>(in.Word());
  const auto y1 = static_cast<int16_t>(in.Word());
  const auto x2 = static_cast<int16_t>(in.Word());
  const auto y2 = static_cast<int16_t>(in.Word());
  const uint8_t grabPage = in.Byte() % 8;
  // Ranges from 0 to 262395 bytes, so a full-page block of 64004 bytes fits in some runs and not
  // in others.
  const uint32_t heapBytes = 4u * in.Word() + in.Byte();
  const auto x = static_cast<int16_t>(in.Word());
  const auto y = static_cast<int16_t>(in.Word());
  const uint8_t putPage = in.Byte() % 4;

  StartPlanarMachine(heapBytes);
  const std::vector<uint8_t> before = CaptureVideoMemory();
  Block* block = GrabBlock(x1, y1, x2, y2, grabPage);
  CheckVideo(before, "GrabBlock");

  const bool offPage = x1 > 319 || y1 > 199 || x2 < 0 || y2 < 0 || x1 > x2 || y1 > y2;
  const int left = std::max<int>(x1, 0), top = std::max<int>(y1, 0);
  const int width = std::min<int>(x2, 319) - left + 1;
  const int height = std::min<int>(y2, 199) - top + 1;
  // Off the page, width and height may be zero or negative, so they are not used. Otherwise they
  // are the clipped size: x1 = -2 and x2 = 5 give left 0 and width 6.
  const uint32_t bytes = offPage ? 0 : 4 + uint32_t(width) * uint32_t(height);
  uint8_t code = kScreenOk;
  // Too little heap is reported ahead of a bad page when both apply.
  if (!offPage)
    code = bytes > heapBytes ? kScreenNoHeap : grabPage > 2 ? kScreenBadPage : kScreenOk;
  FUZZ_CHECK(ScreenError == code, "GrabBlock: ScreenError %u, expected %u", ScreenError, code);
  // A rectangle off the page gives a null block with kScreenOk, so ScreenError alone does not tell
  // whether a block was made.
  FUZZ_CHECK((block != nullptr) == (!offPage && code == kScreenOk), "GrabBlock: block %s",
             block ? "made" : "null");
  if (block == nullptr) {
    FUZZ_CHECK(HeapBlocksInUse() == 0, "a failed grab left heap allocated");
    return;
  }
  FUZZ_CHECK(block[0] + (block[1] << 8) == width && block[2] + (block[3] << 8) == height,
             "header %d x %d", block[0] + (block[1] << 8), block[2] + (block[3] << 8));
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < width; ++c) {
      FUZZ_CHECK(block[BlockPixelOffset(width, height, c, r)] ==
                     before[VideoIndex(grabPage, left + c, top + r)],
                 "GrabBlock: pixel (%d, %d) of the block", c, r);
    }
  }
  std::vector<uint8_t> expected = before;
  // Page 3 can come up here; the model then leaves the memory as it was, and PutBlock must too.
  ModelPut(expected, x, y, block, putPage);
  PutBlock(x, y, block, putPage);
  CheckVideo(expected, "PutBlock of a grabbed block");
  FreeBlock(block);
  FUZZ_CHECK(HeapBlocksInUse() == 0 && HeapFree() == heapBytes, "FreeBlock gave back too little");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in{data, size};
  try {
    // The lowest bit of the first byte picks the test; the bytes after it feed the chosen one.
    if (in.Byte() & 1) {
      GrabAndPut(in);
    } else {
      PutAnyBlock(in);
    }
  } catch (const ProgramEnded& ended) {
    FUZZ_CHECK(false, "the program ended with code %d", ended.exitCode);
  }
  return 0;
}
