#include "host/gif/display_recording.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/bios.h"
#include "platform/machine.h"
#include "platform/vga.h"
#include "tests/host/gif_reading.h"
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

void LookAtDisplay() {
  std::string error;
  if (!TakeDueFrames(error)) recordingFailed = true;
  const uint64_t period = (EmulatedNow() - recordingStarted) / kRecordingFramePeriod;
  if (RecordingRunning() && (looks.empty() || looks.back().period != period)) {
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
    ResetMachine(MachineConfig{});
    BiosRegisters registers;
    registers.ax = 0x13;
    CallVideoBios(registers);
    looks.clear();
    recordingFailed = false;
    FrontEnd hooks;
    hooks.refresh = LookAtDisplay;
    AttachFrontEnd(hooks);
  }
  void TearDown() override {
    DetachFrontEnd();
    AbandonRecording();
  }
  TempFolder folder;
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
    ASSERT_TRUE(StartRecording(path, wide, error)) << error;
    LookAtDisplay();
    AnimateBar();
    const EmulatedTime ran = EmulatedNow() - recordingStarted;
    ASSERT_TRUE(StopRecording(error)) << error;
    EXPECT_FALSE(recordingFailed);
    EXPECT_FALSE(RecordingRunning());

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
  ASSERT_TRUE(StartRecording(path, false, error)) << error;
  EXPECT_EQ(RecordingPath(), path);
  EXPECT_FALSE(StartRecording(folder / "two.gif", false, error));
  EXPECT_EQ(error, "a capture into " + path + " is already running");
  // A capture stopped as soon as it starts holds its one picture.
  ASSERT_TRUE(StopRecording(error)) << error;
  ReadGif gif;
  ASSERT_TRUE(ReadGifFile(path, gif, error)) << error;
  EXPECT_EQ(gif.frames.size(), 1u);
  EXPECT_FALSE(StopRecording(error));
  EXPECT_EQ(error, "no capture is running");
  EXPECT_FALSE(fs::exists(folder / "two.gif"));

  // One abandoned leaves nothing behind.
  ASSERT_TRUE(StartRecording(folder / "three.gif", false, error)) << error;
  Spend(100 * kPicosecondsPerMillisecond);
  AbandonRecording();
  EXPECT_FALSE(RecordingRunning());
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path), fs::directory_iterator()), 1);
}

}  // namespace
