// The title wave run directly on page 0, without the rest of the program.
#include "shell/wave.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/heap.h"
#include "platform/machine.h"
#include "platform/testing.h"
#include "platform/vga.h"
#include "screen/screen.h"
#include "tests/shell/shell_fixture.h"

using namespace velmira::platform;
using namespace velmira::screen;
using namespace velmira::shell;
using namespace velmira::host;
using namespace velmira::headless;

namespace {

void SetPixel(int x, int y, uint8_t colour) {
  WritableVgaPlane(x % 4)[y * 80 + x / 4] = colour;
}

// Planar mode with page 0 as the intro leaves it in spirit: a title (a
// column-coded pattern) in columns 50 to 254 of rows 0 to 29 on colour 177;
// and distinct colours beside the band and below the title bar that the wave
// must never touch.
class WaveTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetMachine(MachineConfig{});
    ResetScreenLibraryState();
    InitScreenLibrary();
    SetPlanarMode();
    ResetWaveState();
    BuildWaveTable();
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        uint8_t colour = 177;
        if (y >= 30)
          colour = static_cast<uint8_t>(x + y);
        else if (x < 23 || x > 283)
          colour = 90;
        else if (x >= 50 && x <= 254)
          colour = static_cast<uint8_t>(x - 50 + 3 * y);
        SetPixel(x, y, colour);
      }
    }
    start_ = Snapshot();
  }

  static std::vector<uint8_t> Snapshot() {
    std::vector<uint8_t> page(320 * 200);
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) page[y * 320 + x] = ScreenPixel(x, y);
    return page;
  }

  std::vector<uint8_t> start_;
};

TEST_F(WaveTest, BuildWaveTableHoldsTheRoundedSine) {
  const int expected[31] = {0, 2, 4, 5, 7, 8,  10, 11, 11, 12, 12, 12,  12,  11,  10, 9,
                            8, 6, 4, 3, 1, -1, -3, -5, -6, -8, -9, -10, -11, -12, -12};
  for (int i = 0; i <= 30; ++i) EXPECT_EQ(WaveTable[i], expected[i]) << "element " << i;
  EXPECT_EQ(WaveTable[80], -3);
  // The elements beyond the rotation hold their sine values until the first
  // step: element 100 is Round(Sin(100 / 6.5) * 12.18) = 4.
  EXPECT_EQ(WaveTable[100], 4);
  for (int i = 0; i < kWaveTableSize; ++i) EXPECT_EQ(WaveWork[i], 0);
}

TEST_F(WaveTest, FirstStepRotatesTheTableAndMovesRowsByNeighbourDifferences) {
  const std::vector<int8_t> built(WaveTable, WaveTable + kWaveTableSize);
  WaveTitle();

  EXPECT_EQ(WaveTable[0], -3);
  for (int i = 1; i <= 80; ++i) EXPECT_EQ(WaveTable[i], built[i - 1]) << "element " << i;
  for (int i = 81; i < kWaveTableSize; ++i) {
    EXPECT_EQ(WaveTable[i], 0) << "element " << i;
    EXPECT_EQ(WaveWork[i], 0) << "element " << i;
  }

  // Row 0 moves right by 3 (element 80, -3, now before element 0, 0), row 1
  // and row 2 by 2, row 3 by 1, ... by the differences of the built table.
  const std::vector<uint8_t> now = Snapshot();
  const int firstShifts[4] = {3, 2, 2, 1};
  for (int y = 0; y < 30; ++y) {
    const int shift = built[y] - (y == 0 ? built[80] : built[y - 1]);
    if (y < 4) {
      EXPECT_EQ(shift, firstShifts[y]) << "row " << y;
    }
    for (int x = 0; x < 320; ++x) {
      // The band (25..280) lands shifted; the columns it uncovers keep theirs.
      const int from = x - shift;
      const bool moved = from >= 25 && from <= 280;
      const uint8_t expected = moved ? start_[y * 320 + from] : start_[y * 320 + x];
      ASSERT_EQ(now[y * 320 + x], expected) << "row " << y << " column " << x;
    }
  }
  EXPECT_EQ(HeapBlocksInUse(), 0u);
}

TEST_F(WaveTest, EveryEightyOneStepsTheTitleBarIsBackAndNothingElseWasWritten) {
  const std::vector<int8_t> built(WaveTable, WaveTable + 81);
  for (int round = 1; round <= 2; ++round) {
    for (int step = 0; step < 81; ++step) {
      WaveTitle();
      // Rows 30 on and the columns outside 23..283 are never written.
      if (step % 20 == 0) {
        const std::vector<uint8_t> now = Snapshot();
        for (int y = 0; y < 200; ++y) {
          for (int x = 0; x < 320; ++x) {
            if (y < 30 && x >= 23 && x <= 283) continue;
            ASSERT_EQ(now[y * 320 + x], start_[y * 320 + x]) << "(" << x << ", " << y << ")";
          }
        }
      }
    }
    EXPECT_EQ(Snapshot(), start_) << "after " << 81 * round << " steps";
    EXPECT_EQ(std::vector<int8_t>(WaveTable, WaveTable + 81), built);
  }
}

TEST_F(WaveTest, RowWhoseGrabFindsNoHeapStaysWhereItIs) {
  // Take all but 200 bytes: the 260-byte row block cannot be had.
  std::vector<uint8_t*> taken;
  while (HeapLargestFree() > 200) {
    const uint32_t size = HeapLargestFree() - 200 > 60000 ? 60000 : HeapLargestFree() - 200;
    taken.push_back(HeapAllocate(size));
  }
  WaveTitle();
  EXPECT_EQ(Snapshot(), start_);
  EXPECT_EQ(WaveTable[0], -3);  // the table still turns
  EXPECT_EQ(ScreenError, kScreenNoHeap);
}

}  // namespace
