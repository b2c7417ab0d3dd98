#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/script.h"
#include "frontends/headless/headless.h"
#include "host/gif/display_capture.h"
#include "host/png/png_image.h"
#include "platform/vga.h"
#include "shell/magazine.h"
#include "tests/host/gif_reading.h"

using namespace velmira::platform;
using namespace velmira::shell;
using namespace velmira::host;
using namespace velmira::headless;
using namespace velmira::app;

namespace fs = std::filesystem;

namespace {

class CaptureRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() /
             ("velmira-capture-run-" +
              std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
              std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    config.issueFolder = VELMIRA_BINARY_DIR "/issue";
  }
  void TearDown() override { fs::remove_all(folder); }

  // Runs the script with every "D/" standing for the test's folder.
  HeadlessResult Run(std::string text) {
    for (size_t at = text.find("D/"); at != std::string::npos; at = text.find("D/", at)) {
      text.replace(at, 2, folder.string() + "/");
    }
    Script script;
    ScriptError error;
    EXPECT_TRUE(ParseScript(text, script, error)) << error.message;
    return RunHeadless(RunMagazineProgram, config, script);
  }
  std::string At(const std::string& name) const { return (folder / name).string(); }

  fs::path folder;
  MachineConfig config;
};

std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

// A shot as the picture a GIF frame shows, 0xRRGGBB a pixel; in 4:3 each
// pixel is 2 wide and 2.4 tall, the row under the centre of each.
std::vector<uint32_t> ShotPicture(const std::string& path, bool fourByThree) {
  PngImage shot;
  std::string error;
  EXPECT_TRUE(ReadPng(path, shot, error)) << error;
  if (shot.rgb.empty()) return {};
  std::vector<uint32_t> picture;
  const int width = fourByThree ? kFourByThreeCaptureWidth : kDisplayWidth;
  const int height = fourByThree ? kFourByThreeCaptureHeight : kDisplayHeight;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int from = fourByThree ? ((2 * y + 1) * 5 / 24) * kDisplayWidth + x / 2 : y * width + x;
      const uint8_t* c = &shot.rgb[static_cast<size_t>(from) * 3];
      picture.push_back((uint32_t{c[0]} << 16) | (uint32_t{c[1]} << 8) | c[2]);
    }
  }
  return picture;
}

// The main menu's wave, then an article's marquee in 4:3, each with a shot
// as the capture starts and one when a wait from there ends: both in the
// same look at the display as a frame.
constexpr const char* kScript =
    "idle\n"
    "record D/menu.gif\n"
    "shot D/menu-0.png\n"
    "wait 1s\n"
    "shot D/menu-1.png\n"
    "wait 300ms\n"
    "record stop\n"
    "key down\nidle\nkey down\nidle\nkey enter\nidle\n"
    "record D/article.gif 4x3\n"
    "shot D/article-0.png\n"
    "wait 700ms\n"
    "shot D/article-1.png\n"
    "wait 500ms\n";  // the end of the script saves the capture

TEST_F(CaptureRunTest, FramesEqualTheShotsTakenWithThemAndTheSameScriptGivesTheSameBytes) {
  HeadlessResult first = Run(kScript);
  ASSERT_TRUE(first.error.message.empty()) << first.error.message;
  EXPECT_EQ(first.exitStatus, 0);
  struct Capture {
    const char* name;
    bool fourByThree;
    int shotAt;  // hundredths of a second after the start
    int lasts;   // at least, as long as the waits after the start
  };
  for (const Capture& capture : {Capture{"menu", false, 100, 130}, {"article", true, 70, 120}}) {
    SCOPED_TRACE(capture.name);
    ReadGif gif;
    std::string error;
    ASSERT_TRUE(ReadGifFile(At(std::string(capture.name) + ".gif"), gif, error)) << error;
    EXPECT_EQ(gif.width, capture.fourByThree ? kFourByThreeCaptureWidth : kDisplayWidth);
    EXPECT_GT(gif.frames.size(), 20u) << "the picture moves";
    const std::string shot = At(capture.name);
    EXPECT_TRUE(FrameShownAt(gif, 0)->picture == ShotPicture(shot + "-0.png", capture.fourByThree));
    EXPECT_TRUE(FrameShownAt(gif, capture.shotAt)->picture ==
                ShotPicture(shot + "-1.png", capture.fourByThree));
    // A step ends at the program's first look after its time: a little later.
    EXPECT_GE(TotalDelay(gif), capture.lasts);
    EXPECT_LE(TotalDelay(gif), capture.lasts + 3);
  }

  const std::vector<uint8_t> menu = FileBytes(At("menu.gif"));
  const std::vector<uint8_t> article = FileBytes(At("article.gif"));
  HeadlessResult second = Run(kScript);
  ASSERT_TRUE(second.error.message.empty()) << second.error.message;
  EXPECT_TRUE(FileBytes(At("menu.gif")) == menu);
  EXPECT_TRUE(FileBytes(At("article.gif")) == article);
}

TEST_F(CaptureRunTest, TenSecondsOfTheIdleMainMenuStayUnderAMegabyte) {
  HeadlessResult result = Run("idle\nrecord D/idle.gif\nwait 10s\nrecord stop\n");
  ASSERT_TRUE(result.error.message.empty()) << result.error.message;
  const auto size = fs::file_size(folder / "idle.gif");
  EXPECT_LE(size, 1'000'000u);
  ReadGif gif;
  std::string error;
  ASSERT_TRUE(ReadGifFile(At("idle.gif"), gif, error)) << error;
  EXPECT_EQ(TotalDelay(gif), 1000);
  std::printf("a 10 s capture of the idle main menu: %ju bytes, %zu frames\n",
              static_cast<uintmax_t>(size), gif.frames.size());
}

TEST_F(CaptureRunTest, ACaptureThatCannotBeWrittenStopsTheRunAtItsLine) {
  HeadlessResult result = Run("idle\nrecord D/missing/menu.gif\nwait 1s\n");
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.error.line, 2);
  EXPECT_EQ(result.error.message,
            "cannot write " + At("missing/menu.gif") + ": No such file or directory");
  // A run that ends the program by itself saves the capture too.
  result =
      Run("idle\nrecord D/last.gif\nkey down\nidle\nkey down\nidle\nkey down\nidle\nkey "
          "down\nidle\nkey enter\nidle\n");
  EXPECT_TRUE(result.programEnded) << result.error.message;
  ReadGif gif;
  std::string error;
  EXPECT_TRUE(ReadGifFile(At("last.gif"), gif, error)) << error;
  // Nothing half written is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

}  // namespace
