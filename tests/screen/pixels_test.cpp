/*
 * Checks PutPixel and DrawLine by comparing all of video memory with an expected image, so a stray
 * write anywhere counts as a failure. Tables give coordinates inside, across and outside the page
 * together with the pixels that should appear. ExpectLine clears page 2, builds the expected image
 * from a pixel list and draws. Lines too skewed to list by hand are checked only for staying on
 * their page, and a last test measures drawing cost in emulated time.
 */
#include <set>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/interrupts.h"
#include "platform/testing.h"
#include "screen/screen.h"
#include "screen_fixture.h"

using namespace velmira::platform;
using namespace velmira::screen;

namespace {

using Pixels = std::vector<std::pair<int, int>>;

class PixelsTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // Not the library's initial 15, so lines must take their colour from the variable.
    LineColor = 10;
  }
};

TEST_F(PixelsTest, PutPixelSetsOnlyPixelsOfThePage) {
  const struct {
    int16_t x, y;
    bool drawn;
  } cases[] = {{0, 0, true},    {319, 199, true}, {123, 45, true}, {-1, 5, false},
               {320, 5, false}, {5, -1, false},   {5, 200, false}, {-32768, 32767, false}};
  for (uint8_t page = 0; page < 4; ++page) {
    for (const auto& c : cases) {
      VideoImage expected = CaptureVideo();
      if (c.drawn) expected.Pixel(page, c.x, c.y) = 77;
      // A drawn pixel leaves interrupts on even when they were off before the call. For pixels off
      // the page nothing is demanded, so they are switched on again at the end of the round.
      DisableInterrupts();
      PutPixel(c.x, c.y, 77, page);
      EXPECT_EQ(FirstVideoDifference(expected), "") << c.x << ", " << c.y << " page " << int{page};
      if (c.drawn) {
        // One bit for the pixel's plane: x = 123 gives 123 & 3 = 3 and the mask 8.
        EXPECT_EQ(VgaSequencerRegister(0x02), 1 << (c.x & 3));
        EXPECT_TRUE(InterruptsEnabled());
      }
      EnableInterrupts();
    }
  }
}

TEST_F(PixelsTest, PutPixelOnAPageAbove3WritesNothing) {
  VideoImage before = CaptureVideo();
  for (uint8_t page : {4, 5, 100, 255}) {
    PutPixel(0, 0, 9, page);
    PutPixel(319, 199, 9, page);
  }
  EXPECT_EQ(FirstVideoDifference(before), "");
}

// Exactly the listed pixels of page 2 set to LineColor, nothing else anywhere.
void ExpectLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const Pixels& pixels) {
  // Must come before the capture, or the previous line would be part of the expected image.
  ClearPage(2, 0);
  VideoImage expected = CaptureVideo();
  for (const auto& [x, y] : pixels) expected.Pixel(2, x, y) = LineColor;
  DrawLine(x1, y1, x2, y2, 2);
  EXPECT_EQ(FirstVideoDifference(expected), "");
}

Pixels Row(int y) {
  Pixels row;
  for (int x = 0; x < 320; ++x) row.push_back({x, y});
  return row;
}

TEST_F(PixelsTest, LinesSetThePixelsOfTheirCase) {
  // Halves round up: in (0, 0)-(4, 2), x = 1 lies at y = 0.5 and is set at 1. The expected pixels
  // of clipped lines fit an outside end being moved to the border, the fraction dropped, and the
  // line drawn afresh from there: (-3, 1)-(4, 3) enters at row 1 + 3 * 2 / 7 = 1, and (0, 1)-(4,
  // 3) is drawn.
  const struct {
    int16_t x1, y1, x2, y2;
    Pixels pixels;
  } cases[] = {
      {0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
      {5, 2, 0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
      {0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
      {0, 0, 2, 5, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}},
      {0, 4, 3, 0, {{0, 4}, {1, 3}, {2, 2}, {2, 1}, {3, 0}}},
      {0, 0, 5, 5, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}},
      {3, 3, 3, 3, {{3, 3}}},
      {5, 10, 5, 7, {{5, 10}, {5, 9}, {5, 8}, {5, 7}}},
      {-3, 1, 4, 3, {{0, 1}, {1, 2}, {2, 2}, {3, 3}, {4, 3}}},
      {317, 197, 323, 199, {{317, 197}, {318, 198}, {319, 198}}},
      {0, -3, 3, 3, {{1, 0}, {2, 1}, {2, 2}, {3, 3}}},
      {10, 195, 14, 205, {{10, 195}, {11, 196}, {11, 197}, {12, 198}, {12, 199}}},
      {-2, 2, 2, -2, {{0, 0}}},
      {-10, 5, 5, -10, {}},
      {400, 10, 500, 20, {}},
      {-5, 250, 20, 260, {}},
      {0, 13, 319, 13, Row(13)},
      {319, 199, 0, 199, Row(199)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "(" << c.x1 << ", " << c.y1 << ")-(" << c.x2 << ", " << c.y2 << ")");
    ExpectLine(c.x1, c.y1, c.x2, c.y2, c.pixels);
  }
  Pixels column;
  for (int y = 0; y < 200; ++y) column.push_back({0, y});
  ExpectLine(0, 0, 0, 199, column);
  // Lines partly or wholly outside the page are no error.
  EXPECT_EQ(ScreenError, 0);
}

TEST_F(PixelsTest, EndpointsFarApartClipExactly) {
  Pixels diagonal;
  for (int i = 0; i < 200; ++i) diagonal.push_back({i, i});
  // The ends differ by 65535, more than 16 bits with a sign can hold, so the differences need
  // wider arithmetic.
  ExpectLine(-32768, -32768, 32767, 32767, diagonal);
  ExpectLine(32767, 32767, -32768, -32768, diagonal);
  ExpectLine(-32768, 100, 32767, 100, Row(100));
  Pixels column;
  for (int y = 0; y < 200; ++y) column.push_back({319, y});
  ExpectLine(319, 32767, 319, -32768, column);
  ExpectLine(-32768, 32767, 32767, 32767, {});

  // Lines at other slopes: whatever they set lies on page 2 and only there.
  const struct {
    int16_t x1, y1, x2, y2;
  } skewed[] = {{-32768, -16000, 32767, 16000},
                {32767, -32567, -32567, 32767},
                {-30000, 199, 30000, 0},
                {160, -32768, 161, 32767}};
  for (const auto& s : skewed) {
    ClearPage(2, 0);
    VideoImage before = CaptureVideo();
    DrawLine(s.x1, s.y1, s.x2, s.y2, 2);
    VideoImage after = CaptureVideo();
    int set = 0;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        // Taking the line's pixels out again must give back the image from before; a pixel of
        // another colour or outside page 2 would remain as a difference.
        if (after.Pixel(2, x, y) == LineColor) {
          ++set;
          after.Pixel(2, x, y) = 0;
        }
      }
    }
    EXPECT_GT(set, 0) << s.x1 << ", " << s.y1;
    EXPECT_TRUE(after.bytes == before.bytes) << s.x1 << ", " << s.y1;
  }
}

TEST_F(PixelsTest, LineOnPage3IsRefused) {
  VideoImage before = CaptureVideo();
  DrawLine(0, 0, 10, 10, 3);
  EXPECT_EQ(ScreenError, 5);
  EXPECT_EQ(FirstVideoDifference(before), "");
}

// Register writes are what drawing costs on the hardware: a flat line selects
// the plane for every pixel, a steep one only after a step to the right.
TEST_F(PixelsTest, PlaneSelectionsPerLine) {
  // A steep line needs one selection per column it visits: (0, 0)-(2, 5) sets 6 pixels in columns
  // 0 to 2, so 3 selections, and ends in plane 2 with mask 4.
  const struct {
    int16_t x1, y1, x2, y2;
    uint32_t pixels, planeSelections;
    uint8_t lastMask;
  } cases[] = {
      {0, 0, 0, 199, 200, 1, 1},
      {0, 13, 319, 13, 320, 320, 8},
      {0, 0, 2, 5, 6, 3, 4},
      {5, 10, 5, 7, 4, 1, 2},
  };
  for (const auto& c : cases) {
    EmulatedTime start = EmulatedNow();
    DrawLine(c.x1, c.y1, c.x2, c.y2, 0);
    // Compared for equality, so one extra port access or a pixel written twice fails the test.
    EmulatedTime expected =
        c.pixels * CostOf(Cost::VideoByte) + c.planeSelections * CostOf(Cost::PortAccess);
    EXPECT_EQ(EmulatedNow() - start, expected) << c.x1 << ", " << c.y1;
    EXPECT_EQ(VgaSequencerRegister(0x02), c.lastMask);
  }
}

}  // namespace
