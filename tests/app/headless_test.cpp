#include "frontends/headless/headless.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "app/script.h"
#include "host/png/png_image.h"
#include "platform/bios.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/vga.h"
#include "tests/support/machine_support.h"

using namespace velmira::platform;
using namespace velmira::screen;
using namespace velmira::host;
using namespace velmira::headless;
using namespace velmira::app;

namespace fs = std::filesystem;

namespace {

// What the test programs saw.
struct ProgramLog {
  std::vector<uint8_t> bytesRead;
  std::vector<uint8_t> actions;  // the byte each pass acted on
  uint32_t animationSteps = 0;
  uint32_t stepsAtLastAction = 0;
};

ProgramLog Log;

// A stand-in for a menu loop: keeps the last of the waiting bytes, acts on it
// (draws a pixel of its colour, 'q' ends the program), then animates until a
// key is waiting.
void MenuLoopProgram() {
  Log = ProgramLog{};
  SetVideoMode(0x13);
  uint8_t key = 0;
  while (true) {
    while (KeyWaiting()) {
      key = ReadKeyByte();
      Log.bytesRead.push_back(key);
    }
    if (key != 0) {
      VideoWrite8(kVideoSegment, static_cast<uint16_t>(Log.actions.size()), key);
      Log.actions.push_back(key);
      Log.stepsAtLastAction = Log.animationSteps;
      if (key == 'q') {
        ConsoleWriteText("bye");
        EndProgram(3);
      }
    }
    do {
      VideoFill(kVideoSegment, 32000, static_cast<uint8_t>(Log.animationSteps), 16000);
      ++Log.animationSteps;
    } while (!KeyWaiting());
  }
}

// Draws row after row for ever and never looks at the keyboard.
void BusyProgram() {
  uint8_t row[80] = {};
  for (uint16_t offset = 0;; offset = static_cast<uint16_t>(offset + 80)) {
    VideoStoreBytes(kVideoSegment, offset, row, sizeof row);
  }
}

// Blocks in the BIOS read, as a program waiting for one key does.
void BlockingReadProgram() {
  Log = ProgramLog{};
  while (true) Log.bytesRead.push_back(ReadKeyByte());
}

// Mode 13h, colour 4 everywhere but colour 15 at (10, 20), then waits.
void PictureProgram() {
  SetVideoMode(0x13);
  VideoFill(kVideoSegment, 0, 4, kDisplayWidth * kDisplayHeight);
  VideoWrite8(kVideoSegment, 20 * kDisplayWidth + 10, 15);
  while (true) ReadKeyByte();
}

Script Parsed(std::string_view text) {
  Script script;
  ScriptError error;
  EXPECT_TRUE(ParseScript(text, script, error)) << error.message;
  return script;
}

HeadlessResult RunScript(void (*program)(), std::string_view script) {
  return RunHeadless(program, MachineConfig{}, Parsed(script));
}

std::vector<uint8_t> FileBytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("velmira-headless-" + std::to_string(getpid()) + "-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  std::string InFolder(const std::string& name) const { return (folder_ / name).string(); }

  fs::path folder_;
};

TEST_F(HeadlessTest, IdleEndsAfterTheActionAndOneAnimationStep) {
  HeadlessResult result = RunScript(MenuLoopProgram, "idle\nkey down\nidle\nquit\n");
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_FALSE(result.programEnded);
  EXPECT_TRUE(result.error.message.empty());
  EXPECT_EQ(Log.bytesRead, (std::vector<uint8_t>{0, 80}));
  EXPECT_EQ(Log.actions, (std::vector<uint8_t>{80}));
  // The first idle ends at the program's first wait for a key, after one
  // step; the key put in then is seen after one more step. The second idle
  // ends one step after the action on Down.
  EXPECT_EQ(Log.stepsAtLastAction, 2u);
  EXPECT_EQ(Log.animationSteps, 3u);
}

TEST_F(HeadlessTest, IdleAlsoEndsWhileTheProgramBlocksInARead) {
  HeadlessResult result = RunScript(BlockingReadProgram, "idle\nkey x\nidle\nkey y z\nidle\n");
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(Log.bytesRead, (std::vector<uint8_t>{'x', 'y', 'z'}));
}

TEST_F(HeadlessTest, KeysReachTheProgramAsBiosBytes) {
  RunScript(MenuLoopProgram,
            "key H\nidle\nkey 'M'\nidle\nkey ctrl+m\nidle\nkey esc\nidle\nkey left enter\nidle\n"
            "type ab\nidle\n");
  EXPECT_EQ(Log.bytesRead, (std::vector<uint8_t>{'H', 'M', 13, 27, 0, 75, 13, 'a', 'b'}));
  // Keys given together are read in one pass; only the last byte is acted on.
  EXPECT_EQ(Log.actions, (std::vector<uint8_t>{'H', 'M', 13, 27, 13, 'b'}));
}

TEST_F(HeadlessTest, AFullBufferDropsTheRestOfTheKeys) {
  RunScript(MenuLoopProgram, "idle\ntype abcdefghijklmnopqrst\nidle\n");
  EXPECT_EQ(Log.bytesRead, (std::vector<uint8_t>{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j',
                                                 'k', 'l', 'm', 'n', 'o'}));
}

TEST_F(HeadlessTest, WaitsLastTheirTimeToTheFrame) {
  struct Case {
    const char* script;
    EmulatedTime total;
  };
  const Case cases[] = {
      {"wait 1s\n", kPicosecondsPerSecond},
      {"wait 250ms\nwait 250ms\n", 500 * kPicosecondsPerMillisecond},
      {"wait 0s\nwait 30ms\n", 30 * kPicosecondsPerMillisecond},
  };
  // The busy program checks no keys, so only the refreshes advance the
  // script: each wait ends at the first retrace after its time is up.
  for (const Case& c : cases) {
    HeadlessResult result = RunScript(BusyProgram, c.script);
    EXPECT_EQ(result.exitStatus, 0) << c.script;
    EXPECT_GE(EmulatedNow(), c.total) << c.script;
    EXPECT_LT(EmulatedNow(), c.total + kFramePeriod) << c.script;
  }
  // The 70th retrace comes at 998 ms, so a second ends at the 71st.
  RunScript(BusyProgram, "wait 1s\n");
  EXPECT_EQ(FramesElapsed(), 71u);
}

// Steps that arrive during the run (a script from a pipe) run as the
// script's own would, at the same emulated times; a malformed line ends the
// run there, after the steps before it ran.
TEST_F(HeadlessTest, StepsThatArriveDuringTheRunRunAsTheScriptsOwnAndABadLineEndsIt) {
  RunScript(BusyProgram, "wait 250ms\nwait 1s\nwait 30ms\n");
  const EmulatedTime whole = EmulatedNow();
  const uint64_t frames = FramesElapsed();
  Script streamed = Parsed("wait 250ms\n");
  const std::vector<ScriptStep> coming = Parsed("wait 1s\nwait 30ms\n").steps;
  size_t next = 0;
  streamed.more = [&](ScriptStep& step, ScriptError&) {
    if (next == coming.size()) return false;
    step = coming[next++];
    return true;
  };
  HeadlessResult result = RunHeadless(BusyProgram, MachineConfig{}, streamed);
  EXPECT_TRUE(result.error.message.empty()) << result.error.message;
  EXPECT_EQ(next, coming.size());
  EXPECT_EQ(EmulatedNow(), whole);
  EXPECT_EQ(FramesElapsed(), frames);

  Script bad = Parsed("idle\n");
  const std::vector<ScriptStep> before = Parsed("type a\nidle\n").steps;
  next = 0;
  bad.more = [&](ScriptStep& step, ScriptError& error) {
    if (next < before.size()) {
      step = before[next++];
      return true;
    }
    error = {4, "unknown step 'jump'"};
    return false;
  };
  result = RunHeadless(MenuLoopProgram, MachineConfig{}, bad);
  EXPECT_TRUE(result.badScript);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.error.line, 4);
  EXPECT_EQ(result.error.message, "unknown step 'jump'");
  EXPECT_EQ(Log.bytesRead, std::vector<uint8_t>{'a'}) << "the steps before it ran";
}

TEST_F(HeadlessTest, ShotAndVramWriteWhatTheDisplayShows) {
  HeadlessResult result = RunScript(PictureProgram, "idle\nshot " + InFolder("screen.png") +
                                                        "\nvram " + InFolder("screen.vram") + "\n");
  ASSERT_TRUE(result.error.message.empty()) << result.error.message;

  PngImage image;
  std::string error;
  ASSERT_TRUE(ReadPng(InFolder("screen.png"), image, error)) << error;
  ASSERT_EQ(image.width, 320);
  ASSERT_EQ(image.height, 200);
  auto pixel = [&](int x, int y) {
    const uint8_t* rgb = &image.rgb[(y * 320 + x) * 3];
    return std::vector<uint8_t>{rgb[0], rgb[1], rgb[2]};
  };
  // Default palette: colour 4 is dark red (42, 0, 0), colour 15 white.
  EXPECT_EQ(pixel(10, 20), (std::vector<uint8_t>{255, 255, 255}));
  EXPECT_EQ(pixel(11, 20), (std::vector<uint8_t>{170, 0, 0}));
  EXPECT_EQ(pixel(319, 199), (std::vector<uint8_t>{170, 0, 0}));

  std::vector<uint8_t> vram = FileBytes(InFolder("screen.vram"));
  ASSERT_EQ(vram.size(), 4 * kPlaneSize);
  // Chained mode 13h puts pixel offset 6410 in plane 2 at 6408.
  EXPECT_EQ(vram[2 * kPlaneSize + 6408], 15);
  EXPECT_EQ(vram[1 * kPlaneSize + 6408], 4);
  for (int plane = 0; plane < 4; ++plane) {
    EXPECT_TRUE(std::equal(VgaPlane(plane), VgaPlane(plane) + kPlaneSize,
                           vram.begin() + plane * kPlaneSize))
        << plane;
  }
}

TEST_F(HeadlessTest, AFileThatCannotBeWrittenStopsTheRun) {
  for (const char* step : {"shot", "vram"}) {
    std::string file = InFolder("missing/out");
    HeadlessResult result =
        RunScript(MenuLoopProgram, "idle\n" + std::string(step) + " " + file + "\nkey q\nidle\n");
    EXPECT_EQ(result.exitStatus, 1) << step;
    EXPECT_FALSE(result.programEnded) << step;
    EXPECT_EQ(result.error.line, 2) << step;
    EXPECT_EQ(result.error.message, "cannot write " + file + ": No such file or directory") << step;
    EXPECT_TRUE(Log.actions.empty()) << step;
  }
}

TEST_F(HeadlessTest, TheProgramEndingByItselfGivesItsExitCode) {
  HeadlessResult result = RunScript(MenuLoopProgram, "idle\nkey q\nidle\nshot never.png\n");
  EXPECT_TRUE(result.programEnded);
  EXPECT_EQ(result.exitStatus, 3);
  EXPECT_EQ(ConsoleOutput(), "bye");
  EXPECT_FALSE(fs::exists("never.png"));
}

TEST_F(HeadlessTest, QuitAndTheEndOfTheScriptStopTheRunQuietly) {
  for (const char* script : {"quit\nkey q\nidle\n", "", "idle\n"}) {
    HeadlessResult result = RunScript(MenuLoopProgram, script);
    EXPECT_FALSE(result.programEnded) << script;
    EXPECT_EQ(result.exitStatus, 0) << script;
    EXPECT_TRUE(result.error.message.empty()) << script;
    EXPECT_TRUE(ConsoleOutput().empty()) << script;
  }
}

TEST_F(HeadlessTest, AStepStillWaitingAfterTenMinutesEndsTheRun) {
  HeadlessResult result = RunScript(BusyProgram, "wait 1s\nidle\n");
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.error.line, 2);
  EXPECT_EQ(result.error.message,
            "the program did not wait for a key within 10 minutes of emulated time");
  EXPECT_GE(EmulatedNow(), 601 * kPicosecondsPerSecond);
  // The idle began at the retrace that ended the wait, and ends at the first
  // retrace past its ten minutes.
  EXPECT_LT(EmulatedNow(), 601 * kPicosecondsPerSecond + 2 * kFramePeriod);
}

// Runners keep their state in themselves: one made beside another, run
// before and after it, gives the same files and result each time, and the
// other's failure and capture do not carry over into it.
TEST_F(HeadlessTest, TwoRunnersInOneProcessKeepTheirOwnState) {
  const Script first = Parsed("idle\nrecord " + InFolder("a.gif") +
                              "\nkey a\nidle\nwait 0.2s\nshot " + InFolder("a.png") + "\n");
  const Script second = Parsed("idle\nrecord " + InFolder("b.gif") + "\nkey b\nidle\nshot " +
                               InFolder("missing/b.png") + "\nkey q\nidle\n");
  ScriptRunner one(first);
  ScriptRunner two(second);

  const HeadlessResult before = one.Run(MenuLoopProgram, MachineConfig{});
  ASSERT_TRUE(before.error.message.empty()) << before.error.message;
  const std::vector<uint8_t> gif = FileBytes(InFolder("a.gif"));
  const std::vector<uint8_t> png = FileBytes(InFolder("a.png"));
  ASSERT_FALSE(gif.empty());
  fs::remove(InFolder("a.gif"));
  fs::remove(InFolder("a.png"));

  const HeadlessResult other = two.Run(MenuLoopProgram, MachineConfig{});
  EXPECT_EQ(other.error.line, 5);
  EXPECT_EQ(other.exitStatus, 1);
  EXPECT_EQ(Log.actions, (std::vector<uint8_t>{'b'}));
  EXPECT_TRUE(fs::exists(InFolder("b.gif"))) << "the failed run's capture is saved";

  const HeadlessResult after = one.Run(MenuLoopProgram, MachineConfig{});
  EXPECT_TRUE(after.error.message.empty()) << after.error.message;
  EXPECT_EQ(after.exitStatus, before.exitStatus);
  EXPECT_EQ(after.programEnded, before.programEnded);
  EXPECT_EQ(Log.actions, (std::vector<uint8_t>{'a'}));
  EXPECT_EQ(FileBytes(InFolder("a.gif")), gif);
  EXPECT_EQ(FileBytes(InFolder("a.png")), png);
}

}  // namespace
