// The window's picture on SDL's dummy video driver: what it draws of the
// emulated display, frame after frame, against the same display drawn whole.
#include "frontends/window/window_picture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/bios.h"
#include "platform/machine.h"
#include "platform/vga.h"

using namespace velmira::platform;
using namespace velmira::window;

namespace {

// Mode 13h unchained in byte mode, as the magazine's planar screen: display
// pixel (x, y) of page 0 is byte y * 80 + x / 4 of plane x % 4.
void StartPlanarDisplay() {
  ResetMachine(MachineConfig{});
  BiosRegisters registers;
  registers.ax = 0x13;
  CallVideoBios(registers);
  PortOut16(0x3C4, 0x0604);
  PortOut8(0x3D4, 0x14);
  PortOut8(0x3D5, PortIn8(0x3D5) & 0xBF);
  PortOut8(0x3D4, 0x17);
  PortOut8(0x3D5, PortIn8(0x3D5) | 0x40);
}

void SetPixel(int x, int y, uint8_t colour) {
  PortOut16(0x3C4, static_cast<uint16_t>((1 << (x & 3)) << 8 | 0x02));
  VideoWrite8(0xA000, static_cast<uint16_t>(y * 80 + x / 4), colour);
}

// A title-like row: runs of a background colour broken by letters, at
// offset along the row.
uint8_t TitleColour(int x, int y, int offset) {
  const int at = x - offset;
  if (at < 30 || at > 250 || (at / 7) % 3 == 0) return 1;
  return static_cast<uint8_t>(16 + (at * 5 + y * 3) % 200);
}

std::vector<uint32_t> Pixels(SDL_Window* window) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  std::vector<uint32_t> pixels;
  for (int y = 0; y < surface->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                                        y * surface->pitch);
    pixels.insert(pixels.end(), row, row + surface->w);
  }
  return pixels;
}

// Rows moved sideways by a few pixels each frame (some to an edge), others
// changed in place, some moved with a pixel changed too: each frame the
// window shows what drawing the display whole shows, at whole and broken
// scales, in 4:3 and with square pixels.
TEST(WindowPictureTest, RowsMovedSidewaysShowAsTheDisplayDrawnWhole) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  const struct {
    int width, height;
    bool squarePixels;
  } sizes[] = {{960, 720, false}, {640, 400, true}, {320, 240, false}, {700, 525, false}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
    // One window drawn frame by frame, one drawn whole each time.
    SDL_Window* window = SDL_CreateWindow("picture", 0, 0, size.width, size.height, 0);
    SDL_Window* whole = SDL_CreateWindow("whole", 0, 0, size.width, size.height, 0);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    ASSERT_NE(whole, nullptr) << SDL_GetError();
    StartPlanarDisplay();
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) SetPixel(x, y, TitleColour(x, y, 0));
    }
    WindowPicture picture;
    WindowPicture wholePicture;
    std::string error;
    ASSERT_TRUE(picture.Start(window, size.squarePixels, error)) << error;
    ASSERT_TRUE(wholePicture.Start(whole, size.squarePixels, error)) << error;
    picture.ShowChanged();
    int offsets[40] = {};
    for (int frame = 1; frame <= 30; ++frame) {
      for (int y = 0; y < 40; ++y) {
        if (y % 5 == 4) {
          for (int x = 100; x < 140; ++x) SetPixel(x, y, static_cast<uint8_t>(frame * 7 + x + y));
          continue;
        }
        // Up to 60 pixels either way: past the edge of the row at times.
        offsets[y] += ((y + frame) % 7) - 3 + (y == 3 ? 25 : 0);
        for (int x = 0; x < 320; ++x) SetPixel(x, y, TitleColour(x, y, offsets[y] % 60));
        if (y % 6 == 1) SetPixel(150 + frame, y, 250);
      }
      picture.ShowChanged();
      wholePicture.Invalidate();
      wholePicture.ShowChanged();
      ASSERT_EQ(Pixels(window), Pixels(whole)) << "frame " << frame;
    }
    SDL_DestroyWindow(whole);
    SDL_DestroyWindow(window);
  }
  SDL_Quit();
}

}  // namespace
