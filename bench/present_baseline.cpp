// The least a window can do to show what the reader shows at rest: a plain
// SDL2 window of the same size that, 70 times a second, changes a band of
// the same number of rows of a 320 x 200 picture scaled to the window and
// sends that band to the display, and reads its events. bench/window_idle.sh
// measures its CPU beside the reader's.
// Usage: present_baseline WIDTH HEIGHT ROWS
#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr double kFramesPerSecond = 70.086;
constexpr int kDisplayWidth = 320;
constexpr int kDisplayHeight = 200;

// Drawn as the reader draws: straight into the window's surface, no GL.
int Run(int width, int height, int rows) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "present_baseline: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("Present baseline", SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, width, height, 0);
  SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
  if (surface == nullptr || surface->format->BytesPerPixel != 4) {
    std::fprintf(stderr, "present_baseline: no 32-bit window surface: %s\n", SDL_GetError());
    return 1;
  }
  const int bandHeight = rows * surface->h / kDisplayHeight;
  std::vector<uint32_t> line(static_cast<size_t>(surface->w));
  using Clock = std::chrono::steady_clock;
  const auto period = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(1.0 / kFramesPerSecond));
  auto due = Clock::now();
  for (uint32_t frame = 0;; ++frame) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_QUIT) {
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 0;
      }
    }
    // A different picture every frame: each display pixel's colour moves on.
    for (int x = 0; x < surface->w; ++x) {
      line[x] = 0x010101u * ((x * kDisplayWidth / surface->w + frame) & 0xFF);
    }
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    for (int y = 0; y < bandHeight; ++y) {
      std::memcpy(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch, line.data(),
                  line.size() * 4);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_Rect band{0, 0, surface->w, bandHeight};
    SDL_UpdateWindowSurfaceRects(window, &band, 1);
    due += period;
    std::this_thread::sleep_until(due);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: present_baseline WIDTH HEIGHT ROWS\n");
    return 2;
  }
  return Run(std::atoi(argv[1]), std::atoi(argv[2]), std::atoi(argv[3]));
}
