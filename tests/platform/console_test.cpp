/*
 * Checks console output, the ways a run can end, and the power-on state of the whole machine. A
 * program's end is an exception, ProgramEnded, carrying an exit code and a quiet flag; EndOf turns
 * it into a value that the tests can compare. The machine tests change many devices, reset, and
 * look for leftovers.
 */
#include "platform/console.h"

#include <gtest/gtest.h>

#include "platform/bios.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/interrupts.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/testing.h"
#include "platform/vga.h"
#include "tests/support/hook_front_end.h"

using namespace velmira::platform;

namespace {

// Returns the exception the action ends with. An action that returns normally is recorded as a
// failure, and the default value lets the calling test carry on. Other exceptions pass through.
ProgramEnded EndOf(void (*action)()) {
  try {
    action();
  } catch (const ProgramEnded& ended) {
    return ended;
  }
  ADD_FAILURE() << "the program did not end";
  return {};
}

TEST(ConsoleTest, TextAndLineEndsAreKept) {
  ResetMachine(MachineConfig{});
  ConsoleWriteLineEnd();
  ConsoleWriteText("Velmira #1");
  ConsoleWriteLineEnd();
  EXPECT_EQ(ConsoleOutput(), "\r\nVelmira #1\r\n");
  // The cost is per call and not per character: the ten-character text costs as much as a line
  // end.
  EXPECT_EQ(EmulatedNow(), 3 * CostOf(Cost::ConsoleWrite));
}

TEST(ConsoleTest, RuntimeErrorReportsAndEndsWithItsNumber) {
  struct Case {
    void (*fail)();
    int exitCode;
    const char* report;
  };
  // The number is padded to three decimal digits, and segment and offset to four upper-case hex
  // digits each, so 2 becomes 002 and 00C0h keeps its zeros.
  const Case cases[] = {
      {[] { RuntimeError(2, 0x1A2B, 0x00C0); }, 2, "Runtime error 002 at 1A2B:00C0.\r\n"},
      {[] { RuntimeError(100, 0, 0xFFFF); }, 100, "Runtime error 100 at 0000:FFFF.\r\n"},
      {[] { RuntimeError(203, 0xBEEF, 0x0001); }, 203, "Runtime error 203 at BEEF:0001.\r\n"},
  };
  for (const Case& c : cases) {
    ResetMachine(MachineConfig{});
    ConsoleWriteText("before");
    ProgramEnded ended = EndOf(c.fail);
    EXPECT_EQ(ended.exitCode, c.exitCode);
    EXPECT_FALSE(ended.quiet);
    // The report follows directly on earlier text; no line end is put before it.
    EXPECT_EQ(ConsoleOutput(), std::string("before") + c.report);
  }
}

TEST(ConsoleTest, ProgramEndAndStopFromOutside) {
  ProgramEnded ended = EndOf([] { EndProgram(7); });
  EXPECT_EQ(ended.exitCode, 7);
  EXPECT_FALSE(ended.quiet);
  ended = EndOf([] { StopRun(); });
  EXPECT_EQ(ended.exitCode, 0);
  // The quiet flag tells a stop from outside from a program that ended itself, since exit code 0
  // alone could mean either.
  EXPECT_TRUE(ended.quiet);
}

void NoRefresh() {}

TEST(MachineTest, ResetPowersEveryDeviceOnAfresh) {
  MachineConfig config;
  config.heapBytes = 4096;
  config.speed = 2.0;
  config.issueFolder = "elsewhere";
  ResetMachine(config);
  // Taken at speed 2.0, so it is half the standard cost; after the reset the cost must be twice
  // this.
  EmulatedTime halfCost = CostOf(Cost::KeyboardCheck);

  BiosRegisters graphics;
  graphics.ax = 0x0013;
  CallVideoBios(graphics);
  // This and the calls after it disturb one device each: video memory, keyboard buffer, heap,
  // console and interrupt flag. A device the reset forgot then fails its own check below.
  VideoFill(0xA000, 0, 5, 100);
  PutKeystroke(30, 'a');
  HeapAllocate(100);
  ConsoleWriteText("x");
  DisableInterrupts();
  HookFrontEnd frontEnd;
  frontEnd.refresh = NoRefresh;
  AttachFrontEnd(frontEnd);

  ResetMachine(MachineConfig{});
  EXPECT_EQ(CurrentVideoMode(), 0x03);
  EXPECT_EQ(VgaMiscOutput(), 0x67);
  EXPECT_EQ(VgaPlane(0)[0], 0);
  EXPECT_EQ(EmulatedNow(), 0u);
  EXPECT_EQ(FramesElapsed(), 0u);
  EXPECT_EQ(CostOf(Cost::KeyboardCheck), 2 * halfCost);
  EXPECT_EQ(KeystrokesBuffered(), 0);
  EXPECT_EQ(HeapBlocksInUse(), 0u);
  EXPECT_EQ(HeapFree(), kDefaultHeapBytes);
  EXPECT_EQ(ConsoleOutput(), "");
  EXPECT_TRUE(InterruptsEnabled());
  EXPECT_EQ(FileFolder(), ".");
}

TEST(MachineTest, InterruptMaskingCostsEachTime) {
  ResetMachine(MachineConfig{});
  DisableInterrupts();
  EXPECT_FALSE(InterruptsEnabled());
  EnableInterrupts();
  EXPECT_TRUE(InterruptsEnabled());
  // Disabling and enabling are charged separately, at the same price.
  EXPECT_EQ(EmulatedNow(), 2 * CostOf(Cost::InterruptMask));
}

}  // namespace
