// The emulated display in the window: 320 x 200 scaled by nearest neighbour
// to 4:3 (as a CRT showed mode 13h) or to square pixels, centred between
// black bars, drawn straight into the window's surface.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frontends/window/text_screen.h"
#include "platform/vga.h"

namespace velmira::window {

// Picture size for scale unit n: n x 320 by n x 240 at 4:3, n x 200 square.
int PictureWidth(int n);
int PictureHeight(int n, bool squarePixels);
// The largest scale unit whose picture is at most width x height (at least 1).
int LargestScaleWithin(int width, int height, bool squarePixels);
// The largest scale unit whose picture fits comfortably in usable, room left
// for the window's frame (at least 1): the default, and the most a scale
// asked for gets.
int FittingScale(const SDL_Rect& usable, bool squarePixels);

// A box of text the window draws over the picture: at its foot (messages)
// or in its middle (the host keys, pause). Each text is a line, wrapped when
// the picture is too narrow for it.
struct OverlayBox {
  std::vector<std::string> texts;
  bool centred = false;
};

// What the window shows of the emulated display, and where: the front end's
// one picture, which remembers what it drew so that it draws only changes.
class WindowPicture {
 public:
  WindowPicture() = default;
  ~WindowPicture();
  WindowPicture(const WindowPicture&) = delete;
  WindowPicture& operator=(const WindowPicture&) = delete;

  // Starts drawing into window; false with a reason when it has no surface.
  bool Start(SDL_Window* window, bool squarePixels, std::string& error);
  // Draws the rows of the emulated display that changed since the last call
  // and shows them; draws nothing when the picture is the same.
  void ShowChanged();
  // The next ShowChanged redraws the whole window (size changed, exposed).
  void Invalidate();
  // The display pixel (x, y) that window pixel (windowX, windowY) shows;
  // false on the black bars or outside the window.
  bool DisplayPoint(int windowX, int windowY, int& x, int& y) const;
  // The boxes drawn over the picture from now on, never into the display;
  // a change redraws the whole window.
  void SetOverlay(std::vector<OverlayBox> boxes);
  // Shows screen in the window instead of the display, as large as whole
  // font pixels allow; the next ShowChanged draws the display afresh.
  void ShowText(const TextScreen& screen);
  // The smallest window that shows screen's every cell at one font pixel a
  // pixel.
  static int TextWidth(const TextScreen& screen);
  static int TextHeight(const TextScreen& screen);

 private:
  static constexpr int kPixels = platform::kDisplayWidth * platform::kDisplayHeight;

  void Place(int width, int height);
  bool TakeSurface();
  int FirstWindowRow(int displayRow) const;
  int FirstWindowColumn(int displayColumn) const;
  template <int copies>
  void ScaleRowBy(const uint8_t* in, uint32_t* line, int left, int right) const;
  void ScaleRow(const uint8_t* in, uint32_t* line, int from, int to, int left, int right) const;
  int ShownShift(int row, int left, int right) const;
  void DrawRun(int row, int left, int right, bool moved);
  void DrawDisplayRows(int first, int last, bool everyPixel);
  void MapTextColours(uint32_t* colours) const;
  void DrawOverlay(SDL_Rect& band);
  void LayOutOverlay();

  SDL_Window* window_ = nullptr;
  bool squarePixels_ = false;
  // Where the picture goes. When the window's surface is not 32 bits a pixel,
  // it is drawn into canvas_ and copied across.
  SDL_Surface* surface_ = nullptr;
  int surfaceWidth_ = 0;
  int surfaceHeight_ = 0;
  SDL_Surface* canvas_ = nullptr;
  SDL_Surface* ownCanvas_ = nullptr;
  SDL_Rect place_{};               // the picture's rectangle in the window
  std::vector<int> sourceColumn_;  // for each column of place_, the display column
  bool wholeWindow_ = true;        // bars and picture to be drawn afresh
  uint8_t shown_[kPixels] = {};    // the colour indices last drawn
  uint8_t shownDac_[256 * 3] = {};
  uint8_t indices_[kPixels] = {};  // the display as last read from video memory
  platform::DisplayWatch watch_;   // what of video memory indices_ holds
  bool rowsWritten_[platform::kDisplayHeight] = {};
  // Each row's first and last column that differs from shown_ (left > right:
  // none), found by ShowChanged.
  int16_t changedLeft_[platform::kDisplayHeight] = {};
  int16_t changedRight_[platform::kDisplayHeight] = {};
  uint8_t dac_[256 * 3] = {};
  uint32_t dacSeen_ = 0;        // the DAC's count of changes when dac_ was read
  uint32_t pixelOf_[256] = {};  // each colour as a pixel of canvas_
  std::vector<OverlayBox> overlay_;
  std::vector<TextScreen> boxes_;  // as drawn, one for each of overlay_
};

}  // namespace velmira::window
