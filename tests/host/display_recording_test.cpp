#include "host/gif/display_recording.h"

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

namespace fs = std::filesystem;

namespace {

// What the display showed each time the hooks looked after a frame period
// began, as a headless shot would have saved it then.
struct Look {
  uint64_t period;
  std::vector<uint32_t> picture;
};
std::vector<Look> looks;
EmulatedTime recordingStarted = 0;
bool recordingFailed = false;

std::vector<uint32_t> DisplayNow() {
  std::vector<uint8_t> rgb(kDisplayWidth * kDisplayHeight * 3);
  RenderDisplayRgb(rgb.data());
  std::vector<uint32_t> picture;
  for (size_t i = 0; i < rgb.size(); i += 3) {
    picture.push_back((uint32_t{rgb[i]} << 16) | (uint32_t{rgb[i + 1]} << 8) | rgb[i + 2]);
  }
  return picture;
}

void LookAtDisplay(DisplayRecording& recording) {
  std::string error;
  if (!recording.TakeDueFrames(error)) recordingFailed = true;
  const uint64_t period = (EmulatedNow() - recordingStarted) / kRecordingFramePeriod;
  if (recording.Running() && (looks.empty() || looks.back().period != period)) {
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

class DisplayRecordingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartMachineInMode13h();
    looks.clear();
    recordingFailed = false;
    hooks.refresh = [this] { LookAtDisplay(recording); };
    AttachFrontEnd(hooks);
  }
  void TearDown() override { DetachFrontEnd(); }
  TempFolder folder;
  DisplayRecording recording;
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

TEST_F(DisplayRecordingTest, FramesShowTheDisplayAtEachFramePeriodAndLastAsLongAsTheCapture) {
  for (const bool wide : {false, true}) {
    SCOPED_TRACE(wide ? "4:3" : "320 x 200");
    looks.clear();
    const std::string path = folder / (wide ? "wide.gif" : "capture.gif");
    recordingStarted = EmulatedNow();
    std::string error;
    ASSERT_TRUE(recording.Start(path, wide, error)) << error;
    LookAtDisplay(recording);
    AnimateBar();
    const EmulatedTime ran = EmulatedNow() - recordingStarted;
    ASSERT_TRUE(recording.Stop(error)) << error;
    EXPECT_FALSE(recordingFailed);
    EXPECT_FALSE(recording.Running());

    ReadGif gif;
    ASSERT_TRUE(ReadGifFile(path, gif, error)) << error;
    EXPECT_EQ(gif.width, wide ? kWideRecordingWidth : kDisplayWidth);
    EXPECT_EQ(gif.height, wide ? kWideRecordingHeight : kDisplayHeight);
    EXPECT_EQ(TotalDelay(gif), static_cast<int>((ran + 5 * kPicosecondsPerMillisecond) /
                                                (10 * kPicosecondsPerMillisecond)));
    // Still stretches are one frame each, not one a period.
    EXPECT_LT(gif.frames.size(), looks.size());
    ASSERT_GT(looks.size(), 40u);
    for (const Look& look : looks) {
      const ShownFrame* frame = FrameShownAt(gif, static_cast<int>(look.period * 2));
      ASSERT_NE(frame, nullptr);
      std::vector<uint32_t> expected = look.picture;
      if (wide) {
        // Each pixel 2 wide and 2.4 tall: the row under the centre of each.
        expected.clear();
        for (int y = 0; y < kWideRecordingHeight; ++y) {
          for (int x = 0; x < kWideRecordingWidth; ++x) {
            expected.push_back(look.picture[((2 * y + 1) * 5 / 24) * kDisplayWidth + x / 2]);
          }
        }
      }
      EXPECT_TRUE(frame->picture == expected) << "period " << look.period;
    }
  }
}

TEST_F(DisplayRecordingTest, OneCaptureAtATimeAndStopNeedsOne) {
  std::string error;
  const std::string path = folder / "one.gif";
  ASSERT_TRUE(recording.Start(path, false, error)) << error;
  EXPECT_EQ(recording.Path(), path);
  EXPECT_FALSE(recording.Start(folder / "two.gif", false, error));
  EXPECT_EQ(error, "a capture into " + path + " is already running");
  // A capture stopped as soon as it starts holds its one picture.
  ASSERT_TRUE(recording.Stop(error)) << error;
  ReadGif gif;
  ASSERT_TRUE(ReadGifFile(path, gif, error)) << error;
  EXPECT_EQ(gif.frames.size(), 1u);
  EXPECT_FALSE(recording.Stop(error));
  EXPECT_EQ(error, "no capture is running");
  EXPECT_FALSE(fs::exists(folder / "two.gif"));

  // One abandoned leaves nothing behind, and neither does one whose
  // recording goes away while it runs.
  ASSERT_TRUE(recording.Start(folder / "three.gif", false, error)) << error;
  Spend(100 * kPicosecondsPerMillisecond);
  recording.Abandon();
  EXPECT_FALSE(recording.Running());
  {
    DisplayRecording dropped;
    ASSERT_TRUE(dropped.Start(folder / "four.gif", false, error)) << error;
    Spend(100 * kPicosecondsPerMillisecond);
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path), fs::directory_iterator()), 1);
}

std::vector<char> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each recording is its own: two run side by side into their own files, and
// the second, wide, changes nothing of the first, which is the same file as
// a capture of the same run made alone.
TEST_F(DisplayRecordingTest, TwoRecordingsRunSideBySide) {
  std::string error;
  const std::string alonePath = folder / "alone.gif";
  ASSERT_TRUE(recording.Start(alonePath, false, error)) << error;
  AnimateBar();
  ASSERT_TRUE(recording.Stop(error)) << error;

  // The same run again, with a second capture beside the first.
  DisplayRecording second;
  HookFrontEnd both;
  both.refresh = [&] {
    if (!recording.TakeDueFrames(error) || !second.TakeDueFrames(error)) recordingFailed = true;
  };
  SetUp();
  AttachFrontEnd(both);
  const std::string firstPath = folder / "first.gif";
  const std::string secondPath = folder / "second.gif";
  ASSERT_TRUE(recording.Start(firstPath, false, error)) << error;
  ASSERT_TRUE(second.Start(secondPath, true, error)) << error;
  EXPECT_NE(recording.Path(), second.Path());
  AnimateBar();
  ASSERT_TRUE(second.Stop(error)) << error;
  EXPECT_TRUE(recording.Running());
  ASSERT_TRUE(recording.Stop(error)) << error;
  EXPECT_FALSE(recordingFailed);

  EXPECT_EQ(FileBytes(firstPath), FileBytes(alonePath));
  ReadGif wide;
  ASSERT_TRUE(ReadGifFile(secondPath, wide, error)) << error;
  EXPECT_EQ(wide.width, kWideRecordingWidth);
  EXPECT_GT(wide.frames.size(), 10u);
}

}  // namespace
