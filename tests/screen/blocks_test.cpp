/*
 * Grabs rectangles of a video page into heap blocks, puts them back elsewhere and compares the
 * results with pictures worked out separately. The fixture fills pages 1 and 2 with known
 * patterns, so a pixel's colour can be traced to the place it was grabbed from, while page 0 is
 * the usual target. The order matters in the put tests: prepare the page, build the expected image
 * from the current video memory, then call PutBlock and look for the first difference. Blocks
 * taken from the heap have to be freed before a test ends, because the teardown counts them.
 */
#include <vector>

#include "platform/heap.h"
#include "platform/testing.h"
#include "screen/screen.h"
#include "screen_fixture.h"

using namespace velmira::platform;
using namespace velmira::screen;

namespace {

class BlocksTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    FillPagePattern(1);
    FillPagePattern(2);
  }
  void TearDown() override { EXPECT_EQ(HeapBlocksInUse(), 0u); }
};

// The size sits in the first four bytes, width then height, each low byte first. A block 256 wide
// starts with 0, 1, which gives 0 | (1 << 8) = 256.
uint32_t BlockWidth(const Block* block) {
  return block[0] | (block[1] << 8);
}
uint32_t BlockHeight(const Block* block) {
  return block[2] | (block[3] << 8);
}

// The expected video memory after putting block at (x, y) of page, worked out
// pixel by pixel from the block's layout.
VideoImage ExpectedAfterPut(const uint8_t* block, int64_t x, int64_t y, int page) {
  // The capture is the starting point, so this has to run before the put under test; pixels the
  // block doesn't cover keep what they show now.
  VideoImage expected = CaptureVideo();
  for (int py = 0; py < 200; ++py) {
    for (int px = 0; px < 320; ++px) {
      int64_t column = px - x;
      int64_t row = py - y;
      // The signed difference maps a page pixel back into the block: at x = -9, page column 0 is
      // block column 9. Negative values are skipped here, so the casts to uint32_t below can't
      // wrap. A width or height of 0 skips every pixel.
      if (column < 0 || row < 0 || column >= BlockWidth(block) || row >= BlockHeight(block)) {
        continue;
      }
      expected.Pixel(page, px, py) =
          BlockPixel(block, static_cast<uint32_t>(column), static_cast<uint32_t>(row));
    }
  }
  return expected;
}

// Slice s holds columns s, s + 4, s + 8 and so on, counted from the block's left edge and not the
// page's. Width 10 puts columns 0, 4, 8 in slice 0 and 2, 6 in slice 2, hence {3, 3, 2, 2}.
// Clipping comes first: (-5, -3)-(6, 4) becomes (0, 0)-(6, 4), which is 7 by 5.
TEST_F(BlocksTest, GrabLaysOutSlicesByColumnModFour) {
  const struct {
    int16_t x1, y1, x2, y2;
    uint32_t width, height;
    uint32_t rowBytes[4];
  } cases[] = {
      {0, 0, 0, 0, 1, 1, {1, 0, 0, 0}},
      {3, 7, 7, 8, 5, 2, {2, 1, 1, 1}},
      {13, 100, 22, 104, 10, 5, {3, 3, 2, 2}},
      {318, 199, 320, 230, 2, 1, {1, 1, 0, 0}},
      {2, 50, 4, 52, 3, 3, {1, 1, 1, 0}},
      {-5, -3, 6, 4, 7, 5, {2, 2, 2, 1}},
      {0, 0, 319, 199, 320, 200, {80, 80, 80, 80}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "(" << c.x1 << ", " << c.y1 << ")-(" << c.x2 << ", " << c.y2 << ")");
    uint32_t freeBefore = HeapFree();
    Block* block = GrabBlock(c.x1, c.y1, c.x2, c.y2, 1);
    ASSERT_NE(block, nullptr);
    // The heap gives up exactly the header plus one byte per pixel, with no rounding: the 1 by 1
    // block costs 5 bytes.
    EXPECT_EQ(HeapFree(), freeBefore - (4 + c.width * c.height));
    EXPECT_EQ(BlockWidth(block), c.width);
    EXPECT_EQ(BlockHeight(block), c.height);
    int left = c.x1 < 0 ? 0 : c.x1;
    int top = c.y1 < 0 ? 0 : c.y1;
    // Slice by slice, row by row, every fourth column: byte for byte.
    const uint8_t* data = block + 4;
    for (uint32_t s = 0; s < 4; ++s) {
      for (uint32_t r = 0; r < c.height; ++r) {
        for (uint32_t i = 0; i < c.rowBytes[s]; ++i) {
          // The pointer runs on through all four slices without a reset, so one missing or extra
          // byte shifts everything after it and fails here.
          ASSERT_EQ(*data++, PatternColour(1, left + s + 4 * i, top + r))
              << "slice " << s << " row " << r << " byte " << i;
        }
      }
    }
    FreeBlock(block);
    EXPECT_EQ(HeapFree(), freeBefore);
  }
  // Read Map Select is left at the last slice's plane: (x1 + 3) mod 4.
  Block* block = GrabBlock(2, 0, 2, 0, 1);
  // A block one pixel wide has bytes only in slice 0, yet the register still ends on the plane of
  // slice 3: (2 + 3) mod 4 = 1.
  EXPECT_EQ(VgaGraphicsRegister(0x04), 1);
  FreeBlock(block);
}

// Inverted rectangles and those wholly outside give nullptr. The case at x = 400 names page 7 and
// still sets no code, so the rectangle is judged before the page.
TEST_F(BlocksTest, GrabRejectsRectanglesOffThePageWithoutACode) {
  const struct {
    int16_t x1, y1, x2, y2;
    uint8_t page;
  } cases[] = {{10, 5, 3, 9, 1},    {0, 9, 5, 8, 1},      {400, 0, 500, 10, 7},
               {320, 0, 330, 5, 1}, {0, 200, 5, 210, 1},  {-10, 0, -1, 5, 1},
               {0, -9, 5, -1, 3},   {-32768, 0, -1, 0, 1}};
  for (const auto& c : cases) {
    ScreenError = 0;
    EXPECT_EQ(GrabBlock(c.x1, c.y1, c.x2, c.y2, c.page), nullptr)
        << c.x1 << ", " << c.y1 << ", " << c.x2 << ", " << c.y2;
    EXPECT_EQ(ScreenError, 0);
    EXPECT_EQ(HeapBlocksInUse(), 0u);
  }
}

// The block needs 4 + 121 = 125 bytes. With 124 free the code is 1 even for page 3; with 125 free,
// page 3 gives code 5.
TEST_F(BlocksTest, GrabAsksTheHeapBeforeCheckingThePage) {
  const uint32_t size = 4 + 11 * 11;
  const struct {
    uint32_t largestFree;
    uint8_t page;
    uint8_t code;
  } cases[] = {
      {size - 1, 1, 1}, {size - 1, 3, 1}, {size, 3, 5}, {size, 1, 0}, {size, 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("largest free " + std::to_string(c.largestFree) + ", page " +
                 std::to_string(c.page));
    // A filler in front leaves one free block of exactly largestFree bytes.
    ResetHeap(64 + c.largestFree);
    uint8_t* filler = HeapAllocate(64);
    ASSERT_EQ(HeapLargestFree(), c.largestFree);
    ScreenError = 0;
    Block* block = GrabBlock(0, 0, 10, 10, c.page);
    EXPECT_EQ(ScreenError, c.code);
    EXPECT_EQ(block != nullptr, c.code == 0);
    // The filler is one block, so a count of 1 after code 5 shows that the refused grab keeps no
    // memory.
    EXPECT_EQ(HeapBlocksInUse(), block != nullptr ? 2u : 1u);
    FreeBlock(block);
    HeapRelease(filler, 64);
  }
}

// The plane of a slice depends on where the block lands, not on where it was grabbed, so all 16
// pairs of x mod 4 are tried. Widths 1 to 3 leave some slices empty, and 5 and 9 give slice 0 one
// byte more per row than the others.
TEST_F(BlocksTest, PutShowsEveryPixelWhateverTheGrabAndPutPhases) {
  for (int16_t grabX = 0; grabX < 4; ++grabX) {
    for (int16_t putX = 100; putX < 104; ++putX) {
      for (int16_t width : {1, 2, 3, 4, 5, 9}) {
        SCOPED_TRACE("grab at " + std::to_string(grabX) + ", put at " + std::to_string(putX) +
                     ", width " + std::to_string(width));
        Block* block = GrabBlock(grabX, 20, static_cast<int16_t>(grabX + width - 1), 23, 1);
        ASSERT_NE(block, nullptr);
        for (int r = 0; r < 4; ++r) {
          for (int c = 0; c < width; ++c) {
            ASSERT_EQ(BlockPixel(block, c, r), PatternColour(1, grabX + c, 20 + r));
          }
        }
        ClearPage(0, 0);
        VideoImage expected = ExpectedAfterPut(block, putX, 50, 0);
        PutBlock(putX, 50, block, 0);
        EXPECT_EQ(FirstVideoDifference(expected), "");
        FreeBlock(block);
      }
    }
  }
}

// Source and target overlap, which works because the block is a copy. With a shift of 3, columns
// 28 to 283 show the old 25 to 280, and 25 to 27 keep their own colours. Width 256 also needs the
// header's high byte, as its low byte is 0.
TEST_F(BlocksTest, ATitleRowShiftsSidewaysOnItsOwnPage) {
  for (int16_t d : {-7, -2, -1, 0, 1, 3, 6}) {
    SCOPED_TRACE("shift " + std::to_string(d));
    FillPagePattern(0);
    Block* row = GrabBlock(25, 12, 280, 12, 0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(BlockWidth(row), 256u);
    PutBlock(static_cast<int16_t>(25 + d), 12, row, 0);
    for (int x = 0; x < 320; ++x) {
      bool moved = x >= 25 + d && x <= 280 + d;
      uint8_t expected = moved ? PatternColour(0, x - d, 12) : PatternColour(0, x, 12);
      ASSERT_EQ(PagePixel(0, x, 12), expected) << x;
    }
    FreeBlock(row);
  }
}

TEST_F(BlocksTest, PutClipsToThePage) {
  Block* block = GrabBlock(40, 40, 49, 49, 1);
  ASSERT_NE(block, nullptr);
  struct Put {
    int16_t x, y;
  };
  // For this 10 by 10 block, x = -9 leaves one column and x = -10 none, while (318, 195) leaves 2
  // columns and 5 rows.
  std::vector<Put> puts = {{0, 0},  {-9, 0},  {-10, 0}, {318, 195},  {319, 199},    {311, 190},
                           {0, -9}, {0, -10}, {5, 191}, {-32768, 0}, {100, -32768}, {313, 3}};
  // Left cuts 1 to 7 with top cuts 0 to 3, each a different slice order and byte offset.
  for (int16_t leftCut = 1; leftCut <= 7; ++leftCut) {
    for (int16_t topCut = 0; topCut <= 3; ++topCut) {
      puts.push_back({static_cast<int16_t>(-leftCut), static_cast<int16_t>(-topCut)});
      puts.push_back({static_cast<int16_t>(-leftCut), static_cast<int16_t>(150 - topCut)});
    }
  }
  for (const Put& put : puts) {
    SCOPED_TRACE("put at (" + std::to_string(put.x) + ", " + std::to_string(put.y) + ")");
    FillPagePattern(0);
    VideoImage expected = ExpectedAfterPut(block, put.x, put.y, 0);
    ScreenError = 0;
    PutBlock(put.x, put.y, block, 0);
    EXPECT_EQ(FirstVideoDifference(expected), "");
    EXPECT_EQ(ScreenError, 0);
  }
  // Spot checks in the page's own terms.
  FillPagePattern(0);
  // Only block column 9 is left, and it came from x = 40 + 9 = 49 on page 1; page column 1 must
  // stay untouched.
  PutBlock(-9, 0, block, 0);
  EXPECT_EQ(PagePixel(0, 0, 0), PatternColour(1, 49, 40));
  EXPECT_EQ(PagePixel(0, 1, 0), PatternColour(0, 1, 0));
  PutBlock(318, 195, block, 0);
  EXPECT_EQ(PagePixel(0, 319, 199), PatternColour(1, 41, 44));
  FreeBlock(block);
}

// Puts that draw nothing: a bad page is refused only for a block that could show.
TEST_F(BlocksTest, PutsThatDrawNothing) {
  Block* block = GrabBlock(0, 0, 9, 9, 1);
  ASSERT_NE(block, nullptr);
  // Starting past the right or bottom edge ends the put before the page is looked at, so (320, 0)
  // on page 7 gives no code. A block wholly off the left or top still has its page checked: (-10,
  // 0) gives 5 on page 7 and 0 on page 0.
  const struct {
    int16_t x, y;
    uint8_t page;
    uint8_t code;
  } cases[] = {{320, 0, 7, 0}, {0, 200, 7, 0},         {-10, 0, 7, 5},
               {0, 0, 3, 5},   {0, -10, 3, 5},         {-10, 0, 0, 0},
               {5, -10, 0, 0}, {-32768, -32768, 1, 0}, {319, -10, 2, 0}};
  for (const auto& c : cases) {
    VideoImage before = CaptureVideo();
    PortOut16(0x3C4, 0x0502);  // Map Mask: a value no put leaves
    ScreenError = 0;
    PutBlock(c.x, c.y, block, c.page);
    EXPECT_EQ(ScreenError, c.code) << c.x << ", " << c.y << " page " << int{c.page};
    EXPECT_EQ(FirstVideoDifference(before), "");
    // An unchanged picture alone would miss a put that sets up the plane registers and then writes
    // nothing.
    EXPECT_EQ(VgaSequencerRegister(0x02), 0x05);
  }
  ScreenError = 0;
  // A null block is dropped before the page check, so even page 9 sets no code.
  PutBlock(0, 0, nullptr, 0);
  PutBlock(0, 0, nullptr, 9);
  FreeBlock(nullptr);
  EXPECT_EQ(ScreenError, 0);
  FreeBlock(block);
}

// The 16 by 16 block covers 3 to 18 both ways, so its zeros replace the 5s there and column 19 is
// the first to keep its 5.
TEST_F(BlocksTest, ColourZeroIsNotTransparent) {
  ClearPage(1, 0);
  ClearPage(0, 5);
  Block* block = GrabBlock(0, 0, 15, 15, 1);
  PutBlock(3, 3, block, 0);
  EXPECT_EQ(PagePixel(0, 3, 3), 0);
  EXPECT_EQ(PagePixel(0, 18, 18), 0);
  EXPECT_EQ(PagePixel(0, 19, 18), 5);
  FreeBlock(block);
}

// The size to release is worked out from the block itself: 4 + 10 * 6 = 64 bytes.
TEST_F(BlocksTest, FreeReleasesWhatTheHeaderSays) {
  Block* block = GrabBlock(0, 0, 9, 5, 2);
  uint32_t freeBefore = HeapFree();
  FreeBlock(block);
  EXPECT_EQ(HeapFree() - freeBefore, 64u);
}

// Blocks made elsewhere: no width, no height, or sizes no grab makes.
TEST_F(BlocksTest, ForeignBlocksNeverReachBeyondThePage) {
  // These sizes strain 16-bit sums: 300 + 65535 doesn't fit, and at x = -32768 the first column
  // shown is 32768. The two tall blocks do the same for rows.
  const struct {
    uint16_t width, height;
    int16_t x, y;
  } cases[] = {
      {0, 5, 10, 10},       {5, 0, 10, 10},          {0, 0, 0, 0},
      {1000, 3, -500, 100}, {65535, 2, -32768, 198}, {65535, 1, 300, 50},
      {3, 1000, 317, -600}, {400, 300, -40, -50},    {2, 65535, 318, -32768},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " at (" +
                 std::to_string(c.x) + ", " + std::to_string(c.y) + ")");
    // These bytes belong to the vector and not to the heap, so they must not go to FreeBlock.
    std::vector<uint8_t> block(4 + size_t{c.width} * c.height);
    block[0] = static_cast<uint8_t>(c.width);
    block[1] = static_cast<uint8_t>(c.width >> 8);
    block[2] = static_cast<uint8_t>(c.height);
    block[3] = static_cast<uint8_t>(c.height >> 8);
    for (size_t i = 4; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 31 + 7);
    // All four planes are filled whole, not just page 1, so the memory around the page also has a
    // known value before the put.
    for (int plane = 0; plane < 4; ++plane) std::memset(WritableVgaPlane(plane), 0xEE, kPlaneSize);
    VideoImage expected = ExpectedAfterPut(block.data(), c.x, c.y, 1);
    PutBlock(c.x, c.y, block.data(), 1);
    EXPECT_EQ(FirstVideoDifference(expected), "");
  }
}

}  // namespace
