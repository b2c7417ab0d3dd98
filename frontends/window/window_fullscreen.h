// Fullscreen and back for the window: SDL's own fullscreen where a window
// manager answers it; without one (a bare X server), the window itself made
// to cover the screen without a frame, since SDL would draw for the screen's
// size in a window that keeps its own. Remembers the window's size and place
// to go back to.
#pragma once

#include <SDL.h>

#include "frontends/window/x_connection.h"

namespace velmira::window {

class WindowFullscreen {
 public:
  bool On() const { return on_; }
  // The size fullscreen goes back to: the window's as it opens, until the
  // window is made fullscreen; a text screen's wait sets it back to the size
  // before it grew the window.
  void SetWindowedSize(int width, int height) {
    windowedWidth_ = width;
    windowedHeight_ = height;
  }
  // The size fullscreen goes back to: the window's own while it is a window.
  int WindowedWidth() const { return windowedWidth_; }
  int WindowedHeight() const { return windowedHeight_; }
  // The window made fullscreen, or a window again; false when SDL refused
  // and nothing changed.
  bool Set(SDL_Window* window, const XConnection& x, bool fullscreen);

 private:
  bool on_ = false;
  // The size and place to go back to when fullscreen ends.
  int windowedWidth_ = 0;
  int windowedHeight_ = 0;
  int windowedX_ = SDL_WINDOWPOS_CENTERED;
  int windowedY_ = SDL_WINDOWPOS_CENTERED;
};

}  // namespace velmira::window
