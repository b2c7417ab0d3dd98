/*
 * Drives the emulated video BIOS through its registers, the way a DOS program would with interrupt
 * 10h. Call loads the registers, makes the request and returns what came back; the tests then
 * compare registers, video mode, plane memory and the emulated time charged. The machine is shared
 * global state, so it is reset before each test.
 */
#include "platform/bios.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/machine.h"
#include "platform/testing.h"
#include "platform/vga.h"

using namespace velmira::platform;

namespace {

// BX, CX and DX start with marker values, so a register the service should leave alone can be
// recognised afterwards.
BiosRegisters Call(uint16_t ax, uint16_t bx = 0x1234) {
  BiosRegisters registers;
  registers.ax = ax;
  registers.bx = bx;
  registers.cx = 0x5555;
  registers.dx = 0x6666;
  CallVideoBios(registers);
  return registers;
}

class BiosTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetMachine(MachineConfig{}); }
};

TEST_F(BiosTest, StartsInTextModeAndReportsTheMode) {
  BiosRegisters text = Call(0x0F00);
  EXPECT_EQ(text.ax, 0x5003);  // 80 columns, mode 03h
  // BL keeps 34h from the marker 1234h, since the service fills BH alone.
  EXPECT_EQ(text.bx, 0x0034);  // page 0 in BH
  Call(0x0013);
  // AH is 28h, which is 40 columns, and AL is mode 13h.
  EXPECT_EQ(Call(0x0F00).ax, 0x2813);
  EXPECT_EQ(CurrentVideoMode(), 0x13);
}

TEST_F(BiosTest, ModeSetClearsMemoryUnlessBitSevenIsSet) {
  struct Case {
    uint16_t ax;
    uint8_t mode;
    uint8_t left;  // a plane byte that was 77h before the call
  };
  for (const Case& c : {Case{0x0013, 0x13, 0}, Case{0x0093, 0x13, 0x77}, Case{0x0003, 0x03, 0},
                        Case{0x0083, 0x03, 0x77}}) {
    // Filled again for each case, because a clearing mode set wipes the byte. AX 0093h is mode 13h
    // with bit 7 (80h) added: the mode changes and the 77h stays.
    for (int plane = 0; plane < 4; ++plane) WritableVgaPlane(plane)[0x8000] = 0x77;
    EmulatedTime before = EmulatedNow();
    Call(c.ax);
    EXPECT_EQ(EmulatedNow() - before, CostOf(Cost::BiosModeSet));
    EXPECT_EQ(CurrentVideoMode(), c.mode);
    for (int plane = 0; plane < 4; ++plane) EXPECT_EQ(VgaPlane(plane)[0x8000], c.left) << c.ax;
  }
}

TEST_F(BiosTest, UnknownModesAndServicesChangeNothing) {
  Call(0x0013);
  WritableVgaPlane(0)[5] = 9;
  for (uint16_t ax : {uint16_t{0x0012}, uint16_t{0x0001}, uint16_t{0x1A01}, uint16_t{0x0E41}}) {
    EmulatedTime before = EmulatedNow();
    BiosRegisters out = Call(ax);
    EXPECT_EQ(out.ax, ax);
    EXPECT_EQ(out.bx, 0x1234);
    // A request that does nothing still costs the time of a BIOS call.
    EXPECT_EQ(EmulatedNow() - before, CostOf(Cost::BiosVideoCall));
  }
  EXPECT_EQ(CurrentVideoMode(), 0x13);
  EXPECT_EQ(VgaPlane(0)[5], 9);
}

TEST_F(BiosTest, DisplayCombinationCodeOnlyFromAVga) {
  BiosRegisters vga = Call(0x1A00);
  EXPECT_EQ(vga.ax, 0x1A1A);
  EXPECT_EQ(vga.bx, 0x0008);
  EXPECT_EQ(vga.cx, 0x5555);

  MachineConfig config;
  config.adapter = Adapter::Ega;
  ResetMachine(config);
  BiosRegisters ega = Call(0x1A00);
  // AL stays 00h instead of becoming 1Ah, which is how a program learns that the service is absent
  // and the adapter is no VGA.
  EXPECT_EQ(ega.ax, 0x1A00);
  EXPECT_EQ(ega.bx, 0x1234);
  EXPECT_EQ(CurrentVideoMode(), 0x03);
}

}  // namespace
