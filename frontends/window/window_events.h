// What SDL reports, as the window's host events (host_events.h): keys, the
// pointer's buttons and wheel, drops, the window's own events, and gamepads,
// which come and go while the program runs. The pointer, which only covers
// the picture, hides while it rests. What each SDL event means is read here
// and nowhere else.
#pragma once

#include <SDL.h>

#include <vector>

#include "frontends/window/host_events.h"

namespace velmira::window {

// The host's lock keys, which the emulated keyboard follows from here on.
HostEvent LockKeysNow();

// The host event SDL's event stands for; false for one that means nothing here.
bool HostEventOf(const SDL_Event& sdl, HostEvent& event);

// The window's input while the program runs: every SDL event, the pointer's
// moves and the gamepads' included.
class WindowInput {
 public:
  WindowInput() = default;
  ~WindowInput() { CloseGamepads(); }
  WindowInput(const WindowInput&) = delete;
  WindowInput& operator=(const WindowInput&) = delete;

  // Posts every SDL event waiting that stands for a host event.
  void PollInto(HostEventQueue& events);
  // Reads the pads open and, a few times a second, looks for new ones: SDL
  // is told not to at every event pump, which costs two socket polls a frame
  // at rest.
  void UpdateGamepads();
  void CloseGamepads();

  // The pointer as the window opens: hidden in fullscreen, else shown until
  // it rests.
  void PointerStarts(bool fullscreen);
  // In fullscreen the pointer would only cover the picture; clicks still act.
  void FullscreenChanged(bool fullscreen);
  void HideIdlePointer();

 private:
  void PointerMoved();
  void OpenGamepad(int device);
  void CloseGamepad(SDL_JoystickID id, HostEventQueue& events);
  void StickMoved(const SDL_ControllerAxisEvent& axis, HostEventQueue& events);

  bool fullscreen_ = false;
  Uint32 pointerMovedAt_ = 0;  // SDL ticks
  bool pointerShown_ = true;
  std::vector<SDL_GameController*> gamepads_;
  Uint32 padsLookedAt_ = 0;  // SDL ticks
  // Where the left stick points, as arrow keys held: -1, 0 or 1 on each axis.
  int stickX_ = 0;
  int stickY_ = 0;
};

}  // namespace velmira::window
