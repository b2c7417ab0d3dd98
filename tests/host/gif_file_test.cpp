#include "host/gif/gif_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/host/gif_reading.h"
#include "tests/support/temp_folder.h"

using namespace velmira::host;

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

constexpr int kWidth = 64;
constexpr int kHeight = 40;

std::vector<uint8_t> GreyPalette() {
  std::vector<uint8_t> palette(768);
  for (int i = 0; i < 768; ++i) palette[i] = static_cast<uint8_t>(i / 3);
  return palette;
}

GifPicture Picture(const std::vector<uint8_t>& palette) {
  GifPicture picture{kWidth, kHeight, std::vector<uint8_t>(kWidth * kHeight), palette};
  for (int i = 0; i < kWidth * kHeight; ++i) picture.indices[i] = static_cast<uint8_t>(i % 7 * 5);
  // Two rows of 0 and two of 255 with a patterned pair between them.
  std::fill_n(&picture.indices[20 * kWidth], 2 * kWidth, 0);
  std::fill_n(&picture.indices[24 * kWidth], 2 * kWidth, 255);
  return picture;
}

std::vector<uint32_t> Shown(const GifPicture& picture) {
  std::vector<uint32_t> shown;
  for (uint8_t index : picture.indices) {
    const uint8_t* c = &picture.palette[index * 3];
    shown.push_back((uint32_t{c[0]} << 16) | (uint32_t{c[1]} << 8) | c[2]);
  }
  return shown;
}

struct Step {
  const char* what;
  GifPicture picture;
  int delay;
  // What the frame should be stored as: its rectangle, and whether it needs
  // its own colours or is drawn through a transparent index.
  int left, top, width, height;
  bool localColours;
  bool transparent;
};

// Pictures that exercise every way a frame is stored.
std::vector<Step> Steps() {
  std::vector<Step> steps;
  const std::vector<uint8_t> grey = GreyPalette();
  GifPicture picture = Picture(grey);
  steps.push_back({"first: whole", picture, 2, 0, 0, kWidth, kHeight, false, false});

  for (int y = 10; y < 14; ++y)
    for (int x = 20; x < 30; ++x) picture.indices[y * kWidth + x] = 200;
  steps.push_back({"a solid box: only its rectangle", picture, 2, 20, 10, 10, 4, false, false});

  picture.palette[250 * 3] = 1;  // a colour no pixel shows
  steps.push_back({"invisible change: one pixel", picture, 6, 0, 0, 1, 1, true, false});

  // Two dots far apart: the rectangle between them is unchanged.
  picture.palette = grey;
  picture.indices[1 * kWidth + 1] = 201;
  picture.indices[38 * kWidth + 62] = 202;
  steps.push_back({"two far dots: transparent between", picture, 2, 1, 1, 62, 38, false, true});

  // Rows that take every index, with unchanged rows between them: no index
  // is left for transparency.
  for (int i = 0; i < 128; ++i) {
    picture.indices[20 * kWidth + i] = static_cast<uint8_t>(128 + i);
    picture.indices[24 * kWidth + i] = static_cast<uint8_t>(i);
  }
  steps.push_back({"every index changed", picture, 2, 0, 20, kWidth, 6, false, false});

  // Every colour darkens: the indices stay, every pixel changes colour.
  for (uint8_t& c : picture.palette) c = static_cast<uint8_t>(c / 2);
  steps.push_back(
      {"palette fade: whole with own colours", picture, 4, 0, 0, kWidth, kHeight, true, false});
  return steps;
}

void WriteSteps(const std::string& path, const std::vector<Step>& steps) {
  GifFile gif;
  std::string error;
  ASSERT_TRUE(OpenGif(gif, path, kWidth, kHeight, steps[0].picture.palette, error)) << error;
  for (const Step& step : steps) {
    ASSERT_TRUE(PutGifFrame(gif, step.picture, step.delay, error)) << step.what << ": " << error;
  }
  ASSERT_TRUE(CloseGif(gif, error)) << error;
}

TEST(GifFile, FramesDecodeToThePicturesInTheirRectanglesAndTheSameBytesEveryTime) {
  TempFolder folder;
  const std::vector<Step> steps = Steps();
  WriteSteps(folder / "a.gif", steps);
  WriteSteps(folder / "b.gif", steps);
  EXPECT_EQ(FileBytes(folder / "a.gif"), FileBytes(folder / "b.gif"));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path), fs::directory_iterator()), 2)
      << "no temporary file is left";

  ReadGif gif;
  std::string error;
  ASSERT_TRUE(ReadGifFile(folder / "a.gif", gif, error)) << error;
  EXPECT_EQ(gif.width, kWidth);
  EXPECT_EQ(gif.height, kHeight);
  EXPECT_TRUE(gif.loops);
  ASSERT_EQ(gif.frames.size(), steps.size());
  for (size_t i = 0; i < steps.size(); ++i) {
    const Step& step = steps[i];
    const ShownFrame& frame = gif.frames[i];
    EXPECT_TRUE(frame.picture == Shown(step.picture)) << step.what;
    EXPECT_EQ(frame.delay, step.delay) << step.what;
    EXPECT_EQ(frame.left, step.left) << step.what;
    EXPECT_EQ(frame.top, step.top) << step.what;
    EXPECT_EQ(frame.width, step.width) << step.what;
    EXPECT_EQ(frame.height, step.height) << step.what;
    EXPECT_EQ(frame.localColours, step.localColours) << step.what;
    EXPECT_EQ(frame.transparent >= 0, step.transparent) << step.what;
  }
}

TEST(GifFile, AFolderThatCannotBeWrittenIsNamed) {
  TempFolder folder;
  GifFile gif;
  std::string error;
  const std::string path = folder / "missing/capture.gif";
  EXPECT_FALSE(OpenGif(gif, path, kWidth, kHeight, GreyPalette(), error));
  EXPECT_EQ(error, "cannot write " + path + ": No such file or directory");
}

// A disk that fills up halfway: writes beyond a file size limit fail.
TEST(GifFile, AWriteFailureMidwayIsReportedAndLeavesTheFinalNameAsItWas) {
  TempFolder folder;
  const std::string path = folder / "capture.gif";
  std::ofstream(path) << "earlier";

  std::signal(SIGXFSZ, SIG_IGN);
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit limited = before;
  limited.rlim_cur = 20000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);

  GifFile gif;
  std::string error;
  bool failed = !OpenGif(gif, path, kWidth, kHeight, GreyPalette(), error);
  // Noise does not compress: each frame adds about its own size.
  uint32_t noise = 12345;
  GifPicture picture = Picture(GreyPalette());
  for (int frame = 0; frame < 20 && !failed; ++frame) {
    for (uint8_t& index : picture.indices) {
      noise = noise * 1103515245 + 12345;
      index = static_cast<uint8_t>(noise >> 24);
    }
    failed = !PutGifFrame(gif, picture, 2, error);
  }
  if (!failed) failed = !CloseGif(gif, error);
  setrlimit(RLIMIT_FSIZE, &before);

  EXPECT_TRUE(failed);
  EXPECT_EQ(error, "cannot write " + path + ": File too large");
  EXPECT_EQ(FileBytes(path), std::vector<uint8_t>({'e', 'a', 'r', 'l', 'i', 'e', 'r'}));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path), fs::directory_iterator()), 1)
      << "the temporary file is removed";
}

}  // namespace
