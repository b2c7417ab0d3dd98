// The X server's connection under the window, when SDL runs on X. The window
// sleeps on its socket for events (SDL's own wait wakes through a message to
// the window, which can reach the server after the window is gone), and asks
// it whether a window manager runs, which SDL cannot say. Xlib's header, which
// defines names such as None and Status as macros, stays in the .cpp.
#pragma once

#include <SDL.h>

#include <functional>

namespace velmira::window {

class XConnection {
 public:
  // The connection under window; none when SDL runs on another video driver.
  void Open(SDL_Window* window);
  // The server gone (its session ended, the server killed, the connection
  // cut) then ends the reader as closing its window does: lost (what the
  // run keeps, a capture running and the reading, saved) is called, the
  // words said, and the process ends with status 0. Left to itself Xlib
  // would end it with status 1 at once, a capture half written beside its
  // name.
  void EndRunOnLoss(std::function<void()> lost) const;
  void Close();
  bool OnX() const { return display_ != nullptr; }

  // Events that Xlib has read already wait in its queue.
  bool EventsQueued() const;
  // The socket, which has something to read when an event comes; -1 when
  // events wait in Xlib's queue already, or off X.
  int EventsFd() const;
  // Is a window manager there to answer a fullscreen request? On X, one
  // names its window on the root window; off X, SDL's fullscreen is the
  // system's own.
  bool WindowManagerRunning() const;

 private:
  void* display_ = nullptr;  // Xlib's Display
};

}  // namespace velmira::window
