#include "frontends/window/window_events.h"

#include "frontends/window/window_keys.h"
#include "platform/keyboard.h"

namespace velmira::window {

using namespace velmira::platform;

namespace {

// The pointer hides after resting this long.
constexpr Uint32 kPointerRestMs = 2000;

bool IsEnter(SDL_Scancode key) {
  return key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER;
}

}  // namespace

HostEvent LockKeysNow() {
  SDL_Keymod modifiers = SDL_GetModState();
  HostEvent event{HostEventKind::LockKeys};
  event.capsLock = (modifiers & KMOD_CAPS) != 0;
  event.numLock = (modifiers & KMOD_NUM) != 0;
  return event;
}

bool HostEventOf(const SDL_Event& sdl, HostEvent& event) {
  switch (sdl.type) {
    case SDL_QUIT:
      event = HostEvent{HostEventKind::Close};
      return true;
    case SDL_KEYDOWN: {
      if (sdl.key.repeat) return false;  // the emulated keyboard repeats on its own clock
      SDL_Scancode key = sdl.key.keysym.scancode;
      // The window's own keys do not reach the machine.
      if (IsEnter(key) && (sdl.key.keysym.mod & KMOD_ALT)) {
        event = HostEvent{HostEventKind::ToggleFullscreen};
      } else if (key == SDL_SCANCODE_F4 && (sdl.key.keysym.mod & KMOD_ALT)) {
        return false;  // the window manager's: it closes the window
      } else if (key == SDL_SCANCODE_F12) {
        event = HostEvent{HostEventKind::Screenshot};
      } else if (key == SDL_SCANCODE_F11) {
        event = HostEvent{HostEventKind::ToggleCapture};
      } else if (key == SDL_SCANCODE_F1) {
        event = HostEvent{HostEventKind::ToggleHelp};
      } else if (key == SDL_SCANCODE_PAUSE) {
        event = HostEvent{HostEventKind::Pause};
      } else {
        event = HostEvent{HostEventKind::Key, PcKeyOf(key), true};
        return event.key != 0;
      }
      return true;
    }
    case SDL_KEYUP:
      if (sdl.key.keysym.scancode == SDL_SCANCODE_F1) return false;  // the window's own
      event = HostEvent{HostEventKind::Key, PcKeyOf(sdl.key.keysym.scancode), false};
      return event.key != 0;
    case SDL_MOUSEBUTTONDOWN:
      if (sdl.button.button == SDL_BUTTON_LEFT) {
        event = HostEvent{HostEventKind::Click};
        event.x = sdl.button.x;
        event.y = sdl.button.y;
        return true;
      }
      if (sdl.button.button == SDL_BUTTON_RIGHT || sdl.button.button == SDL_BUTTON_X1) {
        event = HostEvent{HostEventKind::Back};
        return true;
      }
      return false;
    case SDL_MOUSEWHEEL: {
      int notches = sdl.wheel.y;
      if (sdl.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      if (notches == 0) return false;
      event = HostEvent{HostEventKind::Step};
      event.forward = notches < 0;  // turned towards the reader
      return true;
    }
    case SDL_DROPFILE:
      event = HostEvent{HostEventKind::Drop};
      if (sdl.drop.file != nullptr) event.path = sdl.drop.file;
      SDL_free(sdl.drop.file);
      return !event.path.empty();
    case SDL_WINDOWEVENT:
      switch (sdl.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          event = HostEvent{HostEventKind::Close};
          return true;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_EXPOSED:
          event = HostEvent{HostEventKind::Redraw};
          return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          event = HostEvent{HostEventKind::KeysLost};
          return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          event = LockKeysNow();
          return true;
        default:
          return false;
      }
    default:
      return false;
  }
}

namespace {

// A gamepad's button as the host event it stands for: the D-pad is the arrow
// keys and A is Enter (held, they repeat as keys do), B goes back, the
// shoulders turn pages, Start toggles fullscreen.
bool PadButtonEventOf(const SDL_ControllerButtonEvent& button, HostEvent& event) {
  const bool down = button.state == SDL_PRESSED;
  ScanCode key = 0;
  switch (button.button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      key = kPcKeyUp;
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      key = kPcKeyDown;
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      key = kPcKeyLeft;
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      key = kPcKeyRight;
      break;
    case SDL_CONTROLLER_BUTTON_A:
      key = kPcKeyEnter;
      break;
    case SDL_CONTROLLER_BUTTON_B:
      event = HostEvent{HostEventKind::Back};
      return down;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      event = HostEvent{HostEventKind::TurnPage};
      event.forward = button.button == SDL_CONTROLLER_BUTTON_RIGHTSHOULDER;
      return down;
    case SDL_CONTROLLER_BUTTON_START:
      event = HostEvent{HostEventKind::ToggleFullscreen};
      return down;
    default:
      return false;
  }
  event = HostEvent{HostEventKind::Key, key, down};
  return true;
}

}  // namespace

void WindowInput::PollInto(HostEventQueue& events) {
  SDL_Event sdl;
  HostEvent event;
  UpdateGamepads();
  while (SDL_PollEvent(&sdl)) {
    switch (sdl.type) {
      case SDL_MOUSEMOTION:
        PointerMoved();
        break;
      case SDL_CONTROLLERDEVICEADDED:
        OpenGamepad(sdl.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        CloseGamepad(sdl.cdevice.which, events);
        break;
      case SDL_CONTROLLERAXISMOTION:
        StickMoved(sdl.caxis, events);
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        if (PadButtonEventOf(sdl.cbutton, event)) events.Post(event);
        break;
      default:
        if (HostEventOf(sdl, event)) events.Post(event);
    }
  }
}

void WindowInput::PointerStarts(bool fullscreen) {
  fullscreen_ = fullscreen;
  if (fullscreen) SDL_ShowCursor(SDL_DISABLE);
  pointerShown_ = !fullscreen;
  pointerMovedAt_ = SDL_GetTicks();
}

void WindowInput::FullscreenChanged(bool fullscreen) {
  fullscreen_ = fullscreen;
  pointerShown_ = !fullscreen;
  SDL_ShowCursor(fullscreen ? SDL_DISABLE : SDL_ENABLE);
}

// The pointer shows while it moves in a window, and hides when it rests.
void WindowInput::PointerMoved() {
  pointerMovedAt_ = SDL_GetTicks();
  if (!pointerShown_ && !fullscreen_) {
    SDL_ShowCursor(SDL_ENABLE);
    pointerShown_ = true;
  }
}

void WindowInput::HideIdlePointer() {
  if (pointerShown_ && SDL_TICKS_PASSED(SDL_GetTicks(), pointerMovedAt_ + kPointerRestMs)) {
    SDL_ShowCursor(SDL_DISABLE);
    pointerShown_ = false;
  }
}

void WindowInput::UpdateGamepads() {
  constexpr Uint32 kLookForPadsMs = 250;
  const Uint32 now = SDL_GetTicks();
  if (gamepads_.empty() && now - padsLookedAt_ < kLookForPadsMs) return;
  padsLookedAt_ = now;
  SDL_GameControllerUpdate();
}

// Gamepads come and go while the program runs.
void WindowInput::OpenGamepad(int device) {
  if (!SDL_IsGameController(device)) return;
  SDL_GameController* pad = SDL_GameControllerOpen(device);
  if (pad == nullptr) return;
  for (SDL_GameController* open : gamepads_) {
    if (open == pad) {  // SDL may report a pad present at the start twice
      SDL_GameControllerClose(pad);
      return;
    }
  }
  gamepads_.push_back(pad);
}

// A pad pulled out while a button was held sends no release: every key lets go.
void WindowInput::CloseGamepad(SDL_JoystickID id, HostEventQueue& events) {
  for (auto pad = gamepads_.begin(); pad != gamepads_.end(); ++pad) {
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*pad)) != id) continue;
    SDL_GameControllerClose(*pad);
    gamepads_.erase(pad);
    stickX_ = stickY_ = 0;
    events.Post(HostEvent{HostEventKind::KeysLost});
    return;
  }
}

void WindowInput::CloseGamepads() {
  for (SDL_GameController* pad : gamepads_) SDL_GameControllerClose(pad);
  gamepads_.clear();
}

// The left stick past half way holds the arrow key of its direction.
void WindowInput::StickMoved(const SDL_ControllerAxisEvent& axis, HostEventQueue& events) {
  constexpr int kDeadZone = 16384;
  const bool across = axis.axis == SDL_CONTROLLER_AXIS_LEFTX;
  if (!across && axis.axis != SDL_CONTROLLER_AXIS_LEFTY) return;
  const int now = axis.value > kDeadZone ? 1 : axis.value < -kDeadZone ? -1 : 0;
  int& was = across ? stickX_ : stickY_;
  if (now == was) return;
  const ScanCode backKey = across ? kPcKeyLeft : kPcKeyUp;
  const ScanCode onKey = across ? kPcKeyRight : kPcKeyDown;
  if (was != 0) events.Post(HostEvent{HostEventKind::Key, was < 0 ? backKey : onKey, false});
  if (now != 0) events.Post(HostEvent{HostEventKind::Key, now < 0 ? backKey : onKey, true});
  was = now;
}

}  // namespace velmira::window
