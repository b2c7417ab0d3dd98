// The GIF writer on frames of any size, palette and pixels taken from the
// input: the file it writes reads back through giflib as the same pictures,
// each shown for its delay, whatever rectangle and transparency it chose.
#include <cstdint>
#include <string>
#include <vector>

#include "host/gif/gif_file.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/host/gif_reading.h"

using namespace velmira::platform;
using namespace velmira::screen;
using namespace velmira::host;

namespace {

// Takes bytes off the input as it lasts; zeros after its end.
struct Input {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  uint8_t Byte() { return at < size ? data[at++] : 0; }
};

std::vector<uint32_t> Shown(const GifPicture& picture) {
  std::vector<uint32_t> shown(picture.indices.size());
  for (size_t i = 0; i < shown.size(); ++i) {
    const uint8_t* entry = &picture.palette[picture.indices[i] * 3u];
    shown[i] = (uint32_t{entry[0]} << 16) | (uint32_t{entry[1]} << 8) | entry[2];
  }
  return shown;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input input{data, size};
  const int width = 1 + input.Byte() % 48;
  const int height = 1 + input.Byte() % 32;
  const int frames = 1 + input.Byte() % 6;
  // Few colours in the palette make equal colours under different indices,
  // and pixels that stay, as a display does.
  std::vector<uint8_t> palette(768);
  const int colours = 1 + input.Byte() % 8;
  for (size_t i = 0; i < palette.size(); ++i)
    palette[i] = static_cast<uint8_t>(i / 3 % colours * 37);
  GifPicture picture{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height),
                     palette};

  const std::string path = (FuzzFolder() / "capture.gif").string();
  GifFile gif;
  std::string error;
  FUZZ_CHECK(OpenGif(gif, path, width, height, palette, error), "%s", error.c_str());
  std::vector<std::vector<uint32_t>> pictures;
  std::vector<int> delays;
  for (int frame = 0; frame < frames; ++frame) {
    const uint8_t how = input.Byte();
    if (how & 1) {  // a new palette entry's colour: local colours
      const uint8_t entry = input.Byte();
      picture.palette[entry * 3u] = input.Byte();
    }
    // A run of pixels from the input, the rest as they were.
    const size_t start = input.Byte() * picture.indices.size() / 256;
    const size_t count = input.Byte() % 64;
    for (size_t i = start; i < start + count && i < picture.indices.size(); ++i) {
      picture.indices[i] = input.Byte();
    }
    const int delay = (how >> 1) == 127 ? kLongestGifDelay : how >> 1;
    FUZZ_CHECK(PutGifFrame(gif, picture, delay, error), "%s", error.c_str());
    pictures.push_back(Shown(picture));
    delays.push_back(delay);
  }
  FUZZ_CHECK(CloseGif(gif, error), "%s", error.c_str());

  ReadGif read;
  FUZZ_CHECK(ReadGifFile(path, read, error), "%s", error.c_str());
  FUZZ_CHECK(read.width == width && read.height == height, "%d x %d", read.width, read.height);
  FUZZ_CHECK(read.frames.size() == pictures.size(), "%zu frames of %zu", read.frames.size(),
             pictures.size());
  for (size_t i = 0; i < pictures.size(); ++i) {
    FUZZ_CHECK(read.frames[i].picture == pictures[i], "frame %zu shows another picture", i);
    FUZZ_CHECK(read.frames[i].delay == delays[i], "frame %zu: delay %d, not %d", i,
               read.frames[i].delay, delays[i]);
  }
  return 0;
}
