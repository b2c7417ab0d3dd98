#include "host/gif/display_capture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/bios.h"
#include "platform/machine.h"
#include "platform/vga.h"
#include "tests/host/gif_reading.h"
#include "tests/support/hook_front_end.h"
#include "tests/support/machine_support.h"
#include "tests/support/temp_folder.h"

using namespace velmira::platform;
using namespace velmira::screen;
using namespace velmira::host;

namespace fs = std::filesystem;

namespace {

// What the display showed each time the hooks looked after a frame period
// began, as a headless shot would have saved it then.
struct Look {
  uint64_t period;
  std::vector<uint32_t> picture;
};
std::vector<Look> looks;
EmulatedTime captureStarted = 0;
bool captureFailed = false;

std::vector<uint32_t> DisplayNow() {
  std::vector<uint8_t> rgb(kDisplayWidth * kDisplayHeight * 3);
  RenderDisplayRgb(rgb.data());
  std::vector<uint32_t> picture;
  for (size_t i = 0; i < rgb.size(); i += 3) {
    picture.push_back((uint32_t{rgb[i]} << 16) | (uint32_t{rgb[i + 1]} << 8) | rgb[i + 2]);
  }
  return picture;
}

void LookAtDisplay(DisplayCapture& capture) {
  std::string error;
  if (!capture.TakeDueFrames(error)) captureFailed = true;
  const uint64_t period = (EmulatedNow() - captureStarted) / kCaptureFramePeriod;
  if (capture.Running() && (looks.empty() || looks.back().period != period)) {
    looks.push_back({period, DisplayNow()});
  }
}

void SetPaletteEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
  PortOut8(0x3C8, index);
  PortOut8(0x3C9, red);
  PortOut8(0x3C9, green);
  PortOut8(0x3C9, blue);
}

// Lets emulated time pass, as a program busy with its work does.
void Spend(EmulatedTime time) {
  const EmulatedTime until = EmulatedNow() + time;
  while (EmulatedNow() < until) ChargeCost(Cost::PortAccess, 50);
}

class DisplayCaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartMachineInMode13h();
    looks.clear();
    captureFailed = false;
    hooks.refresh = [this] { LookAtDisplay(capture); };
    AttachFrontEnd(hooks);
  }
  void TearDown() override { DetachFrontEnd(); }
  TempFolder folder;
  DisplayCapture capture;
  HookFrontEnd hooks;
};

// A bar that moves, stops, and changes colour, over about 0.8 s.
void AnimateBar() {
  for (int step = 0; step < 60; ++step) {
    const int x = step < 30 ? step * 5 : 150;
    for (int y = 50; y < 80; ++y) {
      for (int i = 0; i < 320; ++i) {
        VideoWrite8(kVideoSegment, static_cast<uint16_t>(y * 320 + i),
                    i >= x && i < x + 40 ? 4 : 1);
      }
    }
    if (step >= 45) SetPaletteEntry(4, static_cast<uint8_t>(step), 10, 63);
    Spend(static_cast<EmulatedTime>(7 + step % 13) * kPicosecondsPerMillisecond);
  }
}

TEST_F(DisplayCaptureTest, FramesShowTheDisplayAtEachFramePeriodAndLastAsLongAsTheCapture) {
  for (const bool fourByThree : {false, true}) {
    SCOPED_TRACE(fourByThree ? "4:3" : "320 x 200");
    looks.clear();
    const std::string path = folder / (fourByThree ? "four_by_three.gif" : "capture.gif");
    captureStarted = EmulatedNow();
    std::string error;
    ASSERT_TRUE(capture.Start(path, fourByThree, error)) << error;
    LookAtDisplay(capture);
    AnimateBar();
    const EmulatedTime ran = EmulatedNow() - captureStarted;
    ASSERT_TRUE(capture.Stop(error)) << error;
    EXPECT_FALSE(captureFailed);
    EXPECT_FALSE(capture.Running());

    ReadGif gif;
    ASSERT_TRUE(ReadGifFile(path, gif, error)) << error;
    EXPECT_EQ(gif.width, fourByThree ? kFourByThreeCaptureWidth : kDisplayWidth);
    EXPECT_EQ(gif.height, fourByThree ? kFourByThreeCaptureHeight : kDisplayHeight);
    EXPECT_EQ(TotalDelay(gif), static_cast<int>((ran + 5 * kPicosecondsPerMillisecond) /
                                                (10 * kPicosecondsPerMillisecond)));
    // Still stretches are one frame each, not one a period.
    EXPECT_LT(gif.frames.size(), looks.size());
    ASSERT_GT(looks.size(), 40u);
    for (const Look& look : looks) {
      const ShownFrame* frame = FrameShownAt(gif, static_cast<int>(look.period * 2));
      ASSERT_NE(frame, nullptr);
      std::vector<uint32_t> expected = look.picture;
      if (fourByThree) {
        // Each pixel 2 wide and 2.4 tall: the row under the centre of each.
        expected.clear();
        for (int y = 0; y < kFourByThreeCaptureHeight; ++y) {
          for (int x = 0; x < kFourByThreeCaptureWidth; ++x) {
            expected.push_back(look.picture[((2 * y + 1) * 5 / 24) * kDisplayWidth + x / 2]);
          }
        }
      }
      EXPECT_TRUE(frame->picture == expected) << "period " << look.period;
    }
  }
}

TEST_F(DisplayCaptureTest, OneCaptureAtATimeAndStopNeedsOne) {
  std::string error;
  const std::string path = folder / "one.gif";
  ASSERT_TRUE(capture.Start(path, false, error)) << error;
  EXPECT_EQ(capture.Path(), path);
  EXPECT_FALSE(capture.Start(folder / "two.gif", false, error));
  EXPECT_EQ(error, "a capture into " + path + " is already running");
  // A capture stopped as soon as it starts holds its one picture.
  ASSERT_TRUE(capture.Stop(error)) << error;
  ReadGif gif;
  ASSERT_TRUE(ReadGifFile(path, gif, error)) << error;
  EXPECT_EQ(gif.frames.size(), 1u);
  EXPECT_FALSE(capture.Stop(error));
  EXPECT_EQ(error, "no capture is running");
  EXPECT_FALSE(fs::exists(folder / "two.gif"));

  // One abandoned leaves nothing behind, and neither does one whose
  // capture goes away while it runs.
  ASSERT_TRUE(capture.Start(folder / "three.gif", false, error)) << error;
  Spend(100 * kPicosecondsPerMillisecond);
  capture.Abandon();
  EXPECT_FALSE(capture.Running());
  {
    DisplayCapture dropped;
    ASSERT_TRUE(dropped.Start(folder / "four.gif", false, error)) << error;
    Spend(100 * kPicosecondsPerMillisecond);
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path), fs::directory_iterator()), 1);
}

std::vector<char> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each capture is its own: two run side by side into their own files, and
// the second, in 4:3, changes nothing of the first, which is the same file as
// a capture of the same run made alone.
TEST_F(DisplayCaptureTest, TwoRecordingsRunSideBySide) {
  std::string error;
  const std::string alonePath = folder / "alone.gif";
  ASSERT_TRUE(capture.Start(alonePath, false, error)) << error;
  AnimateBar();
  ASSERT_TRUE(capture.Stop(error)) << error;

  // The same run again, with a second capture beside the first.
  DisplayCapture second;
  HookFrontEnd both;
  both.refresh = [&] {
    if (!capture.TakeDueFrames(error) || !second.TakeDueFrames(error)) captureFailed = true;
  };
  SetUp();
  AttachFrontEnd(both);
  const std::string firstPath = folder / "first.gif";
  const std::string secondPath = folder / "second.gif";
  ASSERT_TRUE(capture.Start(firstPath, false, error)) << error;
  ASSERT_TRUE(second.Start(secondPath, true, error)) << error;
  EXPECT_NE(capture.Path(), second.Path());
  AnimateBar();
  ASSERT_TRUE(second.Stop(error)) << error;
  EXPECT_TRUE(capture.Running());
  ASSERT_TRUE(capture.Stop(error)) << error;
  EXPECT_FALSE(captureFailed);

  EXPECT_EQ(FileBytes(firstPath), FileBytes(alonePath));
  ReadGif fourByThree;
  ASSERT_TRUE(ReadGifFile(secondPath, fourByThree, error)) << error;
  EXPECT_EQ(fourByThree.width, kFourByThreeCaptureWidth);
  EXPECT_GT(fourByThree.frames.size(), 10u);
}

}  // namespace
