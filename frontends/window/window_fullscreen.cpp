#include "frontends/window/window_fullscreen.h"

#include <algorithm>

namespace velmira::window {

bool WindowFullscreen::Set(SDL_Window* window, const XConnection& x, bool fullscreen) {
  if (fullscreen) {
    SDL_GetWindowSize(window, &windowedWidth_, &windowedHeight_);
    SDL_GetWindowPosition(window, &windowedX_, &windowedY_);
  }
  if (!x.WindowManagerRunning()) {
    // Nothing answers SDL's request without a window manager: the window
    // itself covers the screen, without a frame.
    SDL_Rect bounds{0, 0, windowedWidth_, windowedHeight_};
    SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &bounds);
    SDL_SetWindowBordered(window, fullscreen ? SDL_FALSE : SDL_TRUE);
    if (fullscreen) {
      SDL_SetWindowPosition(window, bounds.x, bounds.y);
      SDL_SetWindowSize(window, bounds.w, bounds.h);
    } else {
      SDL_SetWindowSize(window, windowedWidth_, windowedHeight_);
      SDL_SetWindowPosition(window, windowedX_, windowedY_);
    }
    SDL_RaiseWindow(window);
  } else {
    if (SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
      return false;
    }
    // Nothing may answer the size change as the window comes back; setting
    // the size again settles it.
    if (!fullscreen) SDL_SetWindowSize(window, windowedWidth_, windowedHeight_);
  }
  on_ = fullscreen;
  return true;
}

}  // namespace velmira::window
