/*
 * Checks the screen library's state variables, mode setting, page display and page clearing
 * against the emulated adapter's registers and memory. The first tests reset the machine
 * themselves, since they look at the library before or during initialisation; the later ones start
 * from the fixture, already in planar mode. Values that a call should reset are spoilt beforehand,
 * and values it should leave alone are given odd settings. The last test runs one table of
 * operations over good and bad page numbers.
 */
#include <algorithm>
#include <functional>

#include "platform/bios.h"
#include "platform/heap.h"
#include "platform/interrupts.h"
#include "platform/testing.h"
#include "platform/vga.h"
#include "screen/library_state.h"
#include "screen/screen.h"
#include "screen_fixture.h"

using namespace velmira::platform;
using namespace velmira::screen;

namespace {

// The defaulted comparison covers every member, so one changed register makes two captures
// unequal.
struct RegisterFile {
  uint8_t misc;
  uint8_t sequencer[5];
  uint8_t graphics[9];
  uint8_t crtc[25];
  bool operator==(const RegisterFile&) const = default;
};

RegisterFile CaptureRegisters() {
  RegisterFile registers{};
  registers.misc = VgaMiscOutput();
  for (uint8_t i = 0; i < 5; ++i) registers.sequencer[i] = VgaSequencerRegister(i);
  for (uint8_t i = 0; i < 9; ++i) registers.graphics[i] = VgaGraphicsRegister(i);
  for (uint8_t i = 0; i < 25; ++i) registers.crtc[i] = VgaCrtcRegister(i);
  return registers;
}

// The start address is split over two registers: 0x3E and 0x80 give 0x3E80 = 16000, where page 1
// begins.
uint16_t DisplayStart() {
  return static_cast<uint16_t>((VgaCrtcRegister(0x0C) << 8) | VgaCrtcRegister(0x0D));
}

TEST(ScreenStateTest, ResetRestoresEveryLoadTimeValue) {
  ResetMachine(MachineConfig{});
  ResetScreenLibraryState();
  // Copied right after a reset, because the table itself is about to be overwritten.
  uint8_t shadeAt70[256];
  std::memcpy(shadeAt70, ShadeTable, sizeof shadeAt70);
  EXPECT_EQ(shadeAt70[15], 7);

  ScreenError = 8;
  TextColor = TextBackground = LineColor = 1;
  std::memset(CurrentPalette, 9, sizeof CurrentPalette);
  // Gives both the table and ShadePercent other contents, so the reset has to bring back the pair.
  BuildShadeTable(0);
  CrtcPort = 0x3B4;
  StatusPort = 0x3BA;
  SavedVideoMode = 0x13;
  ActivePage = 2;
  ResetScreenLibraryState();

  EXPECT_EQ(ScreenError, 0);
  EXPECT_EQ(TextColor, 15);
  EXPECT_EQ(TextBackground, 15);
  EXPECT_EQ(LineColor, 15);
  EXPECT_EQ(0, std::memcmp(CurrentPalette, DefaultPalette, sizeof CurrentPalette));
  EXPECT_EQ(ShadePercent, 70);
  EXPECT_EQ(0, std::memcmp(ShadeTable, shadeAt70, sizeof shadeAt70));
  EXPECT_EQ(CrtcPort, 0x3D4);
  EXPECT_EQ(StatusPort, 0x3DA);
  EXPECT_EQ(SavedVideoMode, 3);
  EXPECT_EQ(ActivePage, 0);
}

TEST(InitScreenLibraryTest, FindsTheAdapterAndTouchesNoRegister) {
  // Without a VGA the code is 6, yet the rest of the state is set up just the same.
  for (Adapter adapter : {Adapter::Vga, Adapter::Ega}) {
    SCOPED_TRACE(adapter == Adapter::Vga ? "vga" : "ega");
    MachineConfig config;
    config.adapter = adapter;
    ResetMachine(config);
    ResetScreenLibraryState();
    // An earlier code does not survive initialisation: the 2 becomes 0 or 6.
    ScreenError = 2;
    LineColor = 3;
    TextColor = 4;
    TextBackground = 5;
    ActivePage = 1;
    CurrentPalette[0] = 63;
    // Taken after the reset and before initialisation, so only what InitScreenLibrary does can
    // make a difference.
    RegisterFile before = CaptureRegisters();

    InitScreenLibrary();

    EXPECT_EQ(ScreenError, adapter == Adapter::Vga ? 0 : 6);
    EXPECT_EQ(ActivePage, 0);
    EXPECT_EQ(LineColor, 15);
    EXPECT_EQ(TextColor, 4);  // left as the shell set them
    EXPECT_EQ(TextBackground, 5);
    EXPECT_EQ(SavedVideoMode, 3);
    EXPECT_EQ(0, std::memcmp(CurrentPalette, DefaultPalette, sizeof CurrentPalette));
    EXPECT_EQ(CrtcPort, 0x3D4);
    EXPECT_EQ(StatusPort, 0x3DA);
    EXPECT_TRUE(CaptureRegisters() == before);
    EXPECT_EQ(CurrentVideoMode(), 3);
  }
}

TEST(InitScreenLibraryTest, MonochromePortsWhenMiscellaneousOutputSaysSo) {
  ResetMachine(MachineConfig{});
  ResetScreenLibraryState();
  // Bit 0 of Miscellaneous Output chooses between colour ports at 0x3Dx and monochrome ports at
  // 0x3Bx; the other bits are kept.
  PortOut8(0x3C2, static_cast<uint8_t>(VgaMiscOutput() & ~1));
  InitScreenLibrary();
  EXPECT_EQ(CrtcPort, 0x3B4);
  EXPECT_EQ(StatusPort, 0x3BA);
}

TEST(SetPlanarModeTest, ClearsAllMemoryUnchainsAndShowsPageOne) {
  ResetMachine(MachineConfig{});
  ResetScreenLibraryState();
  InitScreenLibrary();
  // Fills the planes to their full size, beyond the 64000 bytes of the four pages, so memory that
  // is not cleared shows up.
  for (int plane = 0; plane < 4; ++plane) std::memset(WritableVgaPlane(plane), 0x5A, kPlaneSize);
  CurrentPalette[7] = 1;

  SetPlanarMode();

  for (int plane = 0; plane < 4; ++plane) {
    const uint8_t* bytes = VgaPlane(plane);
    EXPECT_EQ(std::count(bytes, bytes + kPlaneSize, 0), static_cast<long>(kPlaneSize));
  }
  EXPECT_EQ(CurrentVideoMode(), 0x13);
  EXPECT_EQ(VgaSequencerRegister(0x04) & 0x0C, 0x04);  // chain 4 off, odd/even off
  EXPECT_EQ(VgaSequencerRegister(0x02), 0x0F);
  EXPECT_EQ(VgaCrtcRegister(0x14) & 0x40, 0);     // no double-word addressing
  EXPECT_EQ(VgaCrtcRegister(0x17) & 0x40, 0x40);  // byte addressing
  EXPECT_EQ(DisplayStart(), 16000);
  EXPECT_EQ(0, std::memcmp(CurrentPalette, DefaultPalette, sizeof CurrentPalette));
  // 256 colours of three components each; the hardware palette must agree with the library's copy.
  for (uint16_t i = 0; i < 768; ++i) ASSERT_EQ(VgaDacComponent(i), DefaultPalette[i]) << i;
  EXPECT_EQ(ScreenError, 0);
}

TEST_F(ScreenTest, ShowPageUsesTheLowTwoBits) {
  // The page is taken modulo 4: 254 & 3 = 2, and 2 * 16000 = 0x7D00.
  const struct {
    uint8_t page;
    uint8_t high, low;
  } cases[] = {{0, 0x00, 0x00}, {1, 0x3E, 0x80}, {2, 0x7D, 0x00},  {3, 0xBB, 0x80},
               {4, 0x00, 0x00}, {7, 0xBB, 0x80}, {254, 0x7D, 0x00}};
  for (const auto& c : cases) {
    ShowPage(c.page);
    EXPECT_EQ(VgaCrtcRegister(0x0C), c.high) << int{c.page};
    EXPECT_EQ(VgaCrtcRegister(0x0D), c.low) << int{c.page};
    EXPECT_TRUE(InterruptsEnabled());
  }
  // Showing a page does not change ActivePage.
  EXPECT_EQ(ActivePage, 0);
  EXPECT_EQ(ScreenError, 0);
}

TEST_F(ScreenTest, TheDisplayShowsThePageShowPageChose) {
  ClearPage(0, 3);
  ClearPage(1, 4);
  // Drawn after the clear, which would wipe it. One odd pixel well inside the page proves the row
  // length and plane order as well as the start address.
  SetPagePixel(1, 317, 150, 200);
  uint8_t shown[320 * 200];
  for (uint8_t page : {1, 0, 5}) {
    ShowPage(page);
    RenderDisplayIndices(shown);
    uint8_t background = (page & 3) == 1 ? 4 : 3;
    EXPECT_EQ(shown[0], background) << int{page};
    EXPECT_EQ(shown[150 * 320 + 317], (page & 3) == 1 ? 200 : 3) << int{page};
    EXPECT_EQ(shown[199 * 320 + 319], background) << int{page};
  }
}

TEST_F(ScreenTest, ClearPageFillsOnePageOnly) {
  for (int plane = 0; plane < 4; ++plane) std::memset(WritableVgaPlane(plane), 0x11, kPlaneSize);
  VideoImage expected = CaptureVideo();
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) expected.Pixel(3, x, y) = 0xC4;
  }
  ClearPage(3, 0xC4);
  EXPECT_EQ(FirstVideoDifference(expected), "");
  // With all four planes enabled, one byte written fills four neighbouring pixels.
  EXPECT_EQ(VgaSequencerRegister(0x02), 0x0F);
  EXPECT_EQ(ScreenError, 0);
}

TEST_F(ScreenTest, RestoreTextModeSetsTheSavedMode) {
  RestoreTextMode();
  // The fixture has switched to mode 0x13 since; 3 is the value SavedVideoMode holds after
  // initialisation.
  EXPECT_EQ(CurrentVideoMode(), 3);
}

// Every page operation checks its page itself; a refused page changes nothing
// but ScreenError, and an accepted one leaves an earlier code alone.
TEST_F(ScreenTest, PageNumbersEachOperationAccepts) {
  FillPagePattern(1);
  Block* block = GrabBlock(0, 0, 9, 9, 1);
  ASSERT_NE(block, nullptr);
  // ClearPage takes page 3, the others stop at 2. The load of a missing file gets past the page
  // test on pages 0 to 2 and only then fails with 2, which replaces the earlier code.
  const struct {
    const char* name;
    uint8_t lastPage;
    bool draws;
    uint8_t codeWhenAccepted;  // the earlier 7 stays on success
    std::function<void(uint8_t)> operate;
  } operations[] = {
      {"ClearPage", 3, true, 7, [](uint8_t page) { ClearPage(page, 9); }},
      {"LoadPicture of a missing file", 2, false, 2,
       [](uint8_t page) { LoadPicture(MakeShortString("missing.dat"), page); }},
      {"GrabBlock", 2, false, 7,
       [](uint8_t page) {
         // A refused page yields null, and that null goes to FreeBlock too, so freeing null must
         // do no harm.
         Block* grabbed = GrabBlock(0, 0, 3, 3, page);
         EXPECT_EQ(grabbed != nullptr, page <= 2);
         FreeBlock(grabbed);
       }},
      {"PutBlock", 2, true, 7, [block](uint8_t page) { PutBlock(2, 2, block, page); }},
      {"DrawLine", 2, true, 7, [](uint8_t page) { DrawLine(0, 0, 50, 20, page); }},
      {"DrawText", 2, true, 7, [](uint8_t page) { DrawText(0, 0, page, MakeShortString("AB")); }},
  };
  for (const auto& operation : operations) {
    for (int page : {0, 1, 2, 3, 4, 7, 255}) {
      SCOPED_TRACE(std::string(operation.name) + " on page " + std::to_string(page));
      // Page 1 is left out: it keeps the pattern until the ClearPage row fills it with 9, and the
      // drawing operations after that still change it.
      ClearPage(0, 0);
      ClearPage(2, 0);
      ClearPage(3, 0);
      VideoImage before = CaptureVideo();
      ScreenError = kScreenNotPicture;
      operation.operate(static_cast<uint8_t>(page));
      if (page <= operation.lastPage) {
        EXPECT_EQ(ScreenError, operation.codeWhenAccepted);
        // An operation that draws must leave a difference, one that does not draw must leave none.
        EXPECT_EQ(FirstVideoDifference(before).empty(), !operation.draws);
      } else {
        EXPECT_EQ(ScreenError, 5);
        EXPECT_EQ(FirstVideoDifference(before), "");
      }
    }
  }
  // Only now, since the PutBlock entry keeps using the pointer through all its rounds.
  FreeBlock(block);
  EXPECT_EQ(HeapBlocksInUse(), 0u);
}

}  // namespace
