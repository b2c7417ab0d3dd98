/*
 * Checks the default palette, the table that maps each colour to a darker one, and the loading of
 * a palette into the VGA DAC. Palettes are 768 bytes, red, green and blue for each of 256 entries,
 * with components from 0 to 63. SetPalette makes a palette current and BuildShadeTable then
 * searches it, so the shade tests call them in that order with false as the second argument, which
 * leaves the table alone until it is built explicitly.
 */
#include "platform/bios.h"
#include "platform/clock.h"
#include "platform/interrupts.h"
#include "platform/machine.h"
#include "platform/testing.h"
#include "screen/library_state.h"
#include "screen/screen.h"
#include "screen_fixture.h"
#include "tests/support/hook_front_end.h"
#include "tests/support/machine_support.h"

using namespace velmira::platform;
using namespace velmira::screen;

namespace {

// The DAC is read straight after the mode is set, before any palette is loaded, so it still holds
// the BIOS's own values.
TEST(DefaultPaletteTest, IsWhatTheBiosLoadsForMode13h) {
  StartMachineInMode13h();
  for (uint16_t i = 0; i < 768; ++i) ASSERT_EQ(DefaultPalette[i], VgaDacComponent(i)) << i;
  // A few entries named outright: bright white, the first wheel's blue, the last grey.
  const struct {
    int entry;
    uint8_t red, green, blue;
  } named[] = {{15, 63, 63, 63},  {31, 63, 63, 63},  {32, 0, 0, 63}, {44, 63, 63, 0},
               {103, 45, 49, 63}, {247, 11, 12, 16}, {255, 0, 0, 0}};
  for (const auto& n : named) {
    EXPECT_EQ(DefaultPalette[3 * n.entry], n.red) << n.entry;
    EXPECT_EQ(DefaultPalette[3 * n.entry + 1], n.green) << n.entry;
    EXPECT_EQ(DefaultPalette[3 * n.entry + 2], n.blue) << n.entry;
  }
}

class ShadeTableTest : public ScreenTest {};

// At 100 percent an entry maps to the lowest index with its colour: 31 is white like 15, and 16
// and 248 to 255 are black like 0. At 70 percent white's 63 becomes about 44, and entry 7, (42,
// 42, 42), is the nearest that isn't brighter.
TEST_F(ShadeTableTest, MapsTheDefaultPalette) {
  BuildShadeTable(100);
  EXPECT_EQ(ShadePercent, 100);
  for (int i = 0; i < 256; ++i) {
    int expected = i;
    if (i == 16 || i >= 248) expected = 0;
    if (i == 31) expected = 15;
    EXPECT_EQ(ShadeTable[i], expected) << i;
  }
  BuildShadeTable(0);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(ShadeTable[i], 0) << i;
  BuildShadeTable(70);
  EXPECT_EQ(ShadeTable[15], 7);
  EXPECT_EQ(ScreenError, 0);
}

// 101 is the first value refused. The table built for 50 has to survive, along with the percent
// that describes it.
TEST_F(ShadeTableTest, PercentAbove100IsRefused) {
  BuildShadeTable(50);
  uint8_t before[256];
  std::memcpy(before, ShadeTable, sizeof before);
  for (uint8_t percent : {101, 255}) {
    ScreenError = 0;
    BuildShadeTable(percent);
    EXPECT_EQ(ScreenError, 8);
    EXPECT_EQ(ShadePercent, 50);
    EXPECT_EQ(0, std::memcmp(ShadeTable, before, sizeof before));
  }
}

TEST_F(ShadeTableTest, TakesTheNearestOfAllWhenNothingIsDarkEnough) {
  // A palette with no black: entry 0 is (10, 11, 12), entry 200 the darkest.
  uint8_t palette[768];
  // At 0 percent the target is black, but no component here is below 10, so no entry passes the
  // not-brighter test and the search falls back to the whole palette. Entry 200 wins with (10, 10,
  // 11).
  for (int i = 0; i < 768; ++i) palette[i] = static_cast<uint8_t>(10 + i % 50);
  const uint8_t nearBlack[3] = {10, 10, 11};
  std::memcpy(palette + 3 * 200, nearBlack, 3);
  SetPalette(palette, false);
  BuildShadeTable(0);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(ShadeTable[i], 200) << i;
}

TEST_F(ShadeTableTest, PicksTheNearestNotBrighterEntryLowestIndexFirst) {
  uint8_t palette[768] = {};
  // Entry 0 (0,0,0); entry 1 (40,40,40), whose 50 % is (20,20,20); candidates
  // 2 (20,20,21) brighter in blue, 3 and 4 (19,20,20) equal, 5 (10,10,10).
  const uint8_t entries[][3] = {{0, 0, 0},    {40, 40, 40}, {20, 20, 21},
                                {19, 20, 20}, {19, 20, 20}, {10, 10, 10}};
  for (int i = 0; i < 6; ++i) std::memcpy(palette + 3 * i, entries[i], 3);
  // White is brighter than any 50 percent target, so the filler entries can't be chosen for the
  // entries checked below.
  for (int i = 6; i < 256; ++i) std::memset(palette + 3 * i, 63, 3);
  SetPalette(palette, false);
  BuildShadeTable(50);
  // Entry 2 is out because its blue, 21, exceeds 20; 3 and 4 tie, and the lower index wins.
  EXPECT_EQ(ShadeTable[1], 3);
  EXPECT_EQ(ShadeTable[0], 0);
  EXPECT_EQ(ShadeTable[5], 0);  // (5,5,5): only black is not brighter
}

TEST_F(ScreenTest, SetPaletteLoadsTheDacAtTheStartOfARetrace) {
  uint8_t palette[768];
  for (int i = 0; i < 768; ++i) palette[i] = static_cast<uint8_t>((i * 5) % 64);
  // The hook runs as each retrace begins: the DAC must still be untouched then.
  static bool dacUntouchedAtRetrace;
  // The flags are static so that the lambda can reach them without a capture. They outlive the
  // test body, hence the reset before use.
  static bool interruptsMaskedAtRetrace;
  dacUntouchedAtRetrace = false;
  interruptsMaskedAtRetrace = false;
  HookFrontEnd frontEnd;
  frontEnd.refresh = [] {
    // Component 3 is the red of entry 1: 0 in the default palette and 15 in the new one, so the
    // two can be told apart.
    dacUntouchedAtRetrace = VgaDacComponent(3) == DefaultPalette[3];
    interruptsMaskedAtRetrace = !InterruptsEnabled();
  };

  for (bool startInRetrace : {false, true}) {
    SCOPED_TRACE(startInRetrace ? "called during a retrace" : "called between retraces");
    // The default palette goes back in before the hook is attached, so each round starts from the
    // same DAC and this load isn't observed.
    SetPalette(DefaultPalette, false);
    // Charging port costs moves the emulated clock on until a retrace is under way. SetPalette
    // then has to wait for the next one instead of loading part-way through.
    if (startInRetrace) {
      while (!InVerticalRetrace()) ChargeCost(Cost::PortAccess);
    }
    uint64_t frames = FramesElapsed();
    AttachFrontEnd(frontEnd);
    SetPalette(palette, false);
    DetachFrontEnd();
    // One retrace began during the call (the one in progress is let go by).
    EXPECT_EQ(FramesElapsed(), frames + 1);
    EXPECT_TRUE(dacUntouchedAtRetrace);
    EXPECT_TRUE(interruptsMaskedAtRetrace);
    EXPECT_TRUE(InterruptsEnabled());
    for (uint16_t i = 0; i < 768; ++i) ASSERT_EQ(VgaDacComponent(i), palette[i]) << i;
    EXPECT_EQ(0, std::memcmp(CurrentPalette, palette, sizeof palette));
  }
}

TEST_F(ScreenTest, SetPaletteRebuildsTheShadeTableOnlyWhenAsked) {
  uint8_t inverted[768];
  // Reverses the order of the entries but keeps red, green and blue in place: entry n takes the
  // colour of 255 - n. For i = 4 the index is 765 - 3 + 1 = 763, the green of entry 254.
  for (int i = 0; i < 768; ++i) inverted[i] = DefaultPalette[765 - i / 3 * 3 + i % 3];
  uint8_t before[256];
  std::memcpy(before, ShadeTable, sizeof before);
  SetPalette(inverted, false);
  EXPECT_EQ(0, std::memcmp(ShadeTable, before, sizeof before));

  SetPalette(inverted, true);
  uint8_t rebuilt[256];
  std::memcpy(rebuilt, ShadeTable, sizeof rebuilt);
  EXPECT_NE(0, std::memcmp(rebuilt, before, sizeof before));
  // Entry 240 is now white, (63,63,63); 70 % of it is best shown by the grey at 8.
  EXPECT_EQ(rebuilt[240], 248);
  EXPECT_EQ(ShadePercent, 70);
}

}  // namespace
