#include "frontends/window/window.h"

#include <SDL.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "formats/place_words.h"
#include "formats/reading.h"
#include "frontends/window/host_events.h"
#include "frontends/window/window_capture.h"
#include "frontends/window/window_keys.h"
#include "frontends/window/window_pacing.h"
#include "frontends/window/window_picture.h"
#include "frontends/window/window_screenshot.h"
#include "host/display/early_answer.h"
#include "host/display/pointer_keys.h"
#include "host/files/file_beside.h"
#include "host/files/file_bytes.h"
#include "host/gif/display_recording.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/machine.h"

// Last: Xlib's header defines names such as None and Status as macros.
#include <SDL_syswm.h>

namespace {

// The pointer hides after resting this long.
constexpr Uint32 kPointerRestMs = 2000;

// What went wrong, with SDL's reason and the ways to run without a window.
std::string WindowError(const char* what) {
  return std::string(what) + " (SDL: " + SDL_GetError() +
         "); run without a window with --script FILE or --headless";
}

bool IsEnter(SDL_Scancode key) {
  return key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER;
}

// The host's lock keys, which the emulated keyboard follows from here on.
HostEvent LockKeysNow() {
  SDL_Keymod modifiers = SDL_GetModState();
  HostEvent event{HostEventKind::LockKeys};
  event.capsLock = (modifiers & KMOD_CAPS) != 0;
  event.numLock = (modifiers & KMOD_NUM) != 0;
  return event;
}

// The host event SDL's event stands for; false for one that means nothing here.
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
      } else if (key == SDL_SCANCODE_F12) {
        event = HostEvent{HostEventKind::Screenshot};
      } else if (key == SDL_SCANCODE_F11) {
        event = HostEvent{HostEventKind::ToggleCapture};
      } else {
        event = HostEvent{HostEventKind::Key, PcKeyOf(key), true};
        return event.key != 0;
      }
      return true;
    }
    case SDL_KEYUP:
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

// Unless the user names a video driver, only drivers that show a picture on a
// real display are tried: SDL would otherwise fall back to its offscreen
// driver and run an invisible window, and probing Wayland without a
// compositor prints a warning of its own.
void ChooseVideoDrivers() {
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (asked != nullptr && *asked != '\0') return;
  std::string drivers;
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (display != nullptr && *display != '\0') drivers += "x11,";
  if (wayland != nullptr && *wayland != '\0') drivers += "wayland,";
  drivers += "kmsdrm";
  SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

// The window front end: its SDL window, the picture in it, the pacing, the
// host events waiting and the capture F11 runs.
//
// How a key press reaches the picture, paced. The window sleeps at each
// emulated retrace until real time catches up, watching the X connection
// meanwhile: a key press ends the sleep at once, so the program meets the key
// without waiting for the rest of the frame (the frame after it starts early,
// and the next retrace waits for its own time again, so the program never
// runs more than a frame ahead). While the program runs, host events are
// also read at its keyboard checks once real time has moved on a millisecond,
// and the answer is shown as soon as it is drawn (EarlyAnswer).
class WindowFrontEnd : public FrontEnd {
 public:
  explicit WindowFrontEnd(const WindowOptions& options) : options_(options) {
    // The run starts at emulated time 0; counting real time from before the
    // window opens lets the program catch up the time that took at once.
    pacing_.Start(0, options.unpaced);
  }
  ~WindowFrontEnd() override { Close(); }
  WindowFrontEnd(const WindowFrontEnd&) = delete;
  WindowFrontEnd& operator=(const WindowFrontEnd&) = delete;

  bool Open(std::string& error);
  // Closing the window, or the program's end, saves a capture still running.
  void SaveRunningCapture() { ::SaveRunningCapture(recording_); }

  // The reading to go on from, for the issue in folder.
  void BeginReading(const std::string& folder);

  // After the machine's reset: the first picture (after the last reading's
  // keys, when there are some), and the host's lock keys.
  void Start() override {
    replaying_ = reading_.Replaying();
    if (!replaying_) picture_.ShowChanged();
    Take(LockKeysNow(), 0);
  }
  void Refresh() override;
  void KeyInput() override;
  void KeyboardCheck(bool keyWaiting) override;
  void PlaceChanged(const ProgramPlace& place) override;

 private:
  void Close();
  void SetFullscreen(bool fullscreen);
  void PointerMoved();
  void HideIdlePointer();
  void PressPointerKeys();
  void OpenGamepad(int device);
  void CloseGamepad(SDL_JoystickID id);
  void StickMoved(const SDL_ControllerAxisEvent& axis);
  void ShowTitle();
  void ReplayReading();
  void SaveReading();
  void TakeCaptureFrames();
  bool Take(const HostEvent& event, KeyTime keyboardTime);
  bool PumpEvents(KeyTime keyboardTime, bool atRetrace);
  int HostEventsFd() const;
  void WaitForRealTimeOrKey(EmulatedTime now);
  int DisplayRefreshRate() const;

  const WindowOptions options_;
  SDL_Window* window_ = nullptr;
  bool sdlStarted_ = false;
  bool fullscreen_ = false;
  // The size to go back to when fullscreen ends.
  int windowedWidth_ = 0;
  int windowedHeight_ = 0;
  bool titleShowsCapture_ = false;
  IssueWords words_;
  Reading reading_;
  bool replaying_ = false;  // the last reading's keys go in; nothing is shown or paced
  std::string placeTitle_ = words_.name;  // the issue's name and where the reader is
  std::string titleShown_;
  Display* display_ = nullptr;  // the X connection, or null on another video driver
  Pacing pacing_;
  WindowPicture picture_;
  HostEventQueue events_;
  EarlyAnswer answer_;
  PointerKeys pointer_;
  Uint32 pointerMovedAt_ = 0;  // SDL ticks
  bool pointerShown_ = true;
  std::vector<SDL_GameController*> gamepads_;
  // Where the left stick points, as arrow keys held: -1, 0 or 1 on each axis.
  int stickX_ = 0;
  int stickY_ = 0;
  DisplayRecording recording_;
};

void WindowFrontEnd::SetFullscreen(bool fullscreen) {
  if (fullscreen) SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
  if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    return;
  }
  // Without a window manager nothing answers the size change, and SDL would
  // keep drawing for the desktop's size; setting the size again settles it.
  if (!fullscreen) SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
  fullscreen_ = fullscreen;
  // In fullscreen the pointer would only cover the picture; clicks still act.
  pointerShown_ = !fullscreen;
  SDL_ShowCursor(fullscreen ? SDL_DISABLE : SDL_ENABLE);
  picture_.Invalidate();
}

// The pointer shows while it moves in a window, and hides when it rests.
void WindowFrontEnd::PointerMoved() {
  pointerMovedAt_ = SDL_GetTicks();
  if (!pointerShown_ && !fullscreen_) {
    SDL_ShowCursor(SDL_ENABLE);
    pointerShown_ = true;
  }
}

void WindowFrontEnd::HideIdlePointer() {
  if (pointerShown_ && SDL_TICKS_PASSED(SDL_GetTicks(), pointerMovedAt_ + kPointerRestMs)) {
    SDL_ShowCursor(SDL_DISABLE);
    pointerShown_ = false;
  }
}

// Gamepads come and go while the program runs.
void WindowFrontEnd::OpenGamepad(int device) {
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
void WindowFrontEnd::CloseGamepad(SDL_JoystickID id) {
  for (auto pad = gamepads_.begin(); pad != gamepads_.end(); ++pad) {
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*pad)) != id) continue;
    SDL_GameControllerClose(*pad);
    gamepads_.erase(pad);
    stickX_ = stickY_ = 0;
    events_.Post(HostEvent{HostEventKind::KeysLost});
    return;
  }
}

// The left stick past half way holds the arrow key of its direction.
void WindowFrontEnd::StickMoved(const SDL_ControllerAxisEvent& axis) {
  constexpr int kDeadZone = 16384;
  const bool across = axis.axis == SDL_CONTROLLER_AXIS_LEFTX;
  if (!across && axis.axis != SDL_CONTROLLER_AXIS_LEFTY) return;
  const int now = axis.value > kDeadZone ? 1 : axis.value < -kDeadZone ? -1 : 0;
  int& was = across ? stickX_ : stickY_;
  if (now == was) return;
  const ScanCode backKey = across ? kPcKeyLeft : kPcKeyUp;
  const ScanCode onKey = across ? kPcKeyRight : kPcKeyDown;
  if (was != 0) events_.Post(HostEvent{HostEventKind::Key, was < 0 ? backKey : onKey, false});
  if (now != 0) events_.Post(HostEvent{HostEventKind::Key, now < 0 ? backKey : onKey, true});
  was = now;
}

// Before the program looks at the keyboard: the next key of a click, the
// wheel or the back button, once the program has answered the one before.
void WindowFrontEnd::PressPointerKeys() {
  ScanCode key = 0;
  if (!pointer_.NextKey(EmptyKeyChecksInARow(), key)) return;
  const EmulatedTime now = EmulatedNow();
  const KeyTime time = pacing_.KeyboardClock(now);
  ReportKey(key, true, time);
  ReportKey(key, false, time);
  reading_.KeyPressed(key);
  answer_.KeyPressed(now);
}

void WindowFrontEnd::BeginReading(const std::string& folder) {
  std::vector<uint8_t> bytes;
  std::string unread;
  if (options_.readingFile.empty()) return;
  if (options_.fresh || !ReadFileBytes(options_.readingFile, bytes, unread)) bytes.clear();
  reading_.Begin(IssueContentDigest(folder), std::string(bytes.begin(), bytes.end()));
}

// The reading as it stands, written whole; one that ended is removed. A
// reading that cannot be kept only means the next start is at the beginning.
void WindowFrontEnd::SaveReading() {
  if (options_.readingFile.empty()) return;
  const std::string text = reading_.Text();
  if (text.empty()) {
    std::remove(options_.readingFile.c_str());
    return;
  }
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(options_.readingFile).parent_path(),
                                      error);
  FileBeside file;
  const int fd = OpenFileBeside(options_.readingFile, file);
  if (fd < 0) return;
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  if (close(fd) != 0 || !written) {
    AbandonFileBeside(file);
    return;
  }
  FinishFileBeside(file);
}

// While the last reading's keys go in: each group once the program waits;
// after the last, the picture is shown and real time counts from here.
void WindowFrontEnd::ReplayReading() {
  std::vector<ScanCode> keys;
  if (reading_.NextReplayed(EmptyKeyChecksInARow(), keys)) {
    const KeyTime time = pacing_.KeyboardClock(EmulatedNow());
    for (ScanCode key : keys) {
      ReportKey(key, true, time);
      ReportKey(key, false, time);
      reading_.KeyPressed(key);
    }
    return;
  }
  if (reading_.Replaying() || EmptyKeyChecksInARow() < 2) return;
  replaying_ = false;
  reading_.Waiting();
  SaveReading();
  pacing_.Start(EmulatedNow(), options_.unpaced);
  picture_.Invalidate();
  picture_.ShowChanged();
}

// The title says where the reader is, and while a capture runs, into which
// file; it is set only when it changes.
void WindowFrontEnd::ShowTitle() {
  titleShowsCapture_ = recording_.Running();
  const std::string title =
      titleShowsCapture_ ? placeTitle_ + " (capturing " + recording_.Path() + ")" : placeTitle_;
  if (title == titleShown_) return;
  titleShown_ = title;
  // Xlib converts the UTF-8 title for the window manager by the C library's
  // character type, which is ASCII until the program says otherwise.
  const std::string before = std::setlocale(LC_CTYPE, nullptr);
  std::setlocale(LC_CTYPE, "C.UTF-8");
  SDL_SetWindowTitle(window_, title.c_str());
  std::setlocale(LC_CTYPE, before.c_str());
}

void WindowFrontEnd::PlaceChanged(const ProgramPlace& place) {
  pointer_.PlaceChanged(place);
  if (place.kind == PlaceKind::End && !replaying_) {
    reading_.Ended();
    SaveReading();
  }
  placeTitle_ = PlaceTitle(words_, place);
  ShowTitle();
}

// From the hooks, before anything else there: the display as the program
// left it.
void WindowFrontEnd::TakeCaptureFrames() {
  ::TakeCaptureFrames(recording_);
  if (titleShowsCapture_ != recording_.Running()) ShowTitle();
}

// Acts on one host event; true when a key went down on the emulated keyboard.
bool WindowFrontEnd::Take(const HostEvent& event, KeyTime keyboardTime) {
  switch (event.kind) {
    case HostEventKind::Key:
      ReportKey(event.key, event.down, keyboardTime);
      if (event.down) {
        answer_.KeyPressed(EmulatedNow());
        reading_.KeyPressed(event.key);
      }
      return event.down;
    case HostEventKind::KeysLost:
      ReleaseAllKeys();
      return false;
    case HostEventKind::LockKeys:
      SetLockKeys(event.capsLock, event.numLock);
      return false;
    case HostEventKind::ToggleFullscreen:
      SetFullscreen(!fullscreen_);
      return false;
    case HostEventKind::Screenshot:
      SaveScreenshot();
      return false;
    case HostEventKind::ToggleCapture:
      ToggleCapture(recording_, options_.wideCapture);
      ShowTitle();
      return false;
    case HostEventKind::Click: {
      int x = 0;
      int y = 0;
      // A click that asks for keys ends the wait for real time, as a key does.
      return picture_.DisplayPoint(event.x, event.y, x, y) && pointer_.Click(x, y);
    }
    case HostEventKind::Step:
      return pointer_.Step(event.forward);
    case HostEventKind::Back:
      return pointer_.Back();
    case HostEventKind::TurnPage:
      return pointer_.TurnPage(event.forward);
    case HostEventKind::Redraw:
      picture_.Invalidate();
      return false;
    case HostEventKind::Close:
      StopRun();  // does not return
  }
  return false;
}

// Queues every host event waiting, then takes what is due: at the retrace
// everything, at a keyboard check the keys. True when a key went down on the
// emulated keyboard.
bool WindowFrontEnd::PumpEvents(KeyTime keyboardTime, bool atRetrace) {
  SDL_Event sdl;
  HostEvent event;
  while (SDL_PollEvent(&sdl)) {
    switch (sdl.type) {
      case SDL_MOUSEMOTION:
        PointerMoved();
        break;
      case SDL_CONTROLLERDEVICEADDED:
        OpenGamepad(sdl.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        CloseGamepad(sdl.cdevice.which);
        break;
      case SDL_CONTROLLERAXISMOTION:
        StickMoved(sdl.caxis);
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        if (PadButtonEventOf(sdl.cbutton, event)) events_.Post(event);
        break;
      default:
        if (HostEventOf(sdl, event)) events_.Post(event);
    }
  }
  bool keyPressed = false;
  auto take = [&](const HostEvent& waiting) {
    keyPressed = Take(waiting, keyboardTime) || keyPressed;
  };
  if (atRetrace) {
    events_.TakeAll(take);
  } else {
    events_.TakeKeyboardEvents(take);
  }
  return keyPressed;
}

// The X connection's socket, which has something to read when an event comes;
// -1 when the events that Xlib has read already wait in its queue, or off X.
int WindowFrontEnd::HostEventsFd() const {
  if (display_ == nullptr || QLength(display_) > 0) return -1;
  return ConnectionNumber(display_);
}

// Sleeps until real time reaches emulated time now, taking host events as
// they come; a key press for the machine ends the sleep.
void WindowFrontEnd::WaitForRealTimeOrKey(EmulatedTime now) {
  if (display_ != nullptr && QLength(display_) > 0 &&
      PumpEvents(pacing_.KeyboardClock(now), true)) {
    return;
  }
  while (pacing_.WaitForRealTimeOrInput(now, HostEventsFd())) {
    if (PumpEvents(pacing_.KeyboardClock(now), true)) return;
  }
}

// At every emulated retrace: the window's own keys pressed meanwhile act,
// then the window waits for real time, shows the picture and takes the keys.
void WindowFrontEnd::Refresh() {
  if (replaying_) {
    PassKeyTime(pacing_.KeyboardClock(EmulatedNow()));
    return;
  }
  TakeCaptureFrames();
  HideIdlePointer();
  EmulatedTime now = EmulatedNow();
  if (!events_.Empty()) {
    events_.TakeAll([&](const HostEvent& event) { Take(event, pacing_.KeyboardClock(now)); });
  }
  WaitForRealTimeOrKey(now);
  if (pacing_.PictureDue()) {
    picture_.ShowChanged();
    PumpEvents(pacing_.KeyboardClock(now), true);
  }
  PassKeyTime(pacing_.KeyboardClock(now));
}

// As the program checks the keyboard, before the buffer is looked at: host
// events are read when real time has moved on, and only the keys go in.
void WindowFrontEnd::KeyInput() {
  if (replaying_) {
    ReplayReading();
    if (replaying_) return;
  }
  PressPointerKeys();
  if (options_.unpaced) return;
  if (pacing_.RealMillisecondPassed()) PumpEvents(pacing_.KeyboardClock(EmulatedNow()), false);
}

void WindowFrontEnd::KeyboardCheck(bool keyWaiting) {
  // Each wait of the program after keys is a point of the reading, kept at
  // once (after a replay, as a whole).
  if (!keyWaiting && EmptyKeyChecksInARow() >= 2 && reading_.Waiting() && !replaying_) {
    SaveReading();
  }
  if (replaying_) return;
  TakeCaptureFrames();
  if (!options_.unpaced && answer_.PresentAfterCheck(EmulatedNow(), keyWaiting)) {
    picture_.ShowChanged();
  }
}

int WindowFrontEnd::DisplayRefreshRate() const {
  SDL_DisplayMode mode;
  int display = SDL_GetWindowDisplayIndex(window_);
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
  return mode.refresh_rate;
}

bool WindowFrontEnd::Open(std::string& error) {
  ChooseVideoDrivers();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = WindowError("no display available");
    return false;
  }
  sdlStarted_ = true;
  // Without gamepad support (no joystick devices to read) the window runs on.
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  if (SDL_GetNumVideoDisplays() < 1) {
    error = WindowError("no display available");
    return false;
  }
  // On X11 SDL would otherwise back the window surface with an OpenGL texture,
  // which costs a software GL (a virtual display) many times the CPU of
  // sending the changed rows straight to the server.
  if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }

  const bool squarePixels = options_.squarePixels;
  SDL_Rect usable{0, 0, PictureWidth(1), PictureHeight(1, squarePixels)};
  SDL_GetDisplayUsableBounds(0, &usable);
  int scale = options_.scale > 0 ? options_.scale : FittingScale(usable, squarePixels);
  // A window larger than the screen would stand partly off it.
  const int largest = LargestScaleWithin(usable.w, usable.h, squarePixels);
  if (scale > largest) {
    std::fprintf(stderr,
                 "velmira: warning: --scale %d does not fit the screen (%d x %d); using %d, the "
                 "largest that fits\n",
                 scale, usable.w, usable.h, largest);
    scale = largest;
  }
  // The window surface is sent to the display as soon as it is drawn: no
  // vertical sync, which would add input lag and judder 70 Hz motion on a
  // 60 Hz screen.
  Uint32 flags = SDL_WINDOW_RESIZABLE;
  if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(words_.name.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             PictureWidth(scale), PictureHeight(scale, squarePixels), flags);
  if (window_ == nullptr) {
    error = WindowError("cannot open a window");
    return false;
  }
  SDL_SetWindowMinimumSize(window_, PictureWidth(1), PictureHeight(1, squarePixels));
  fullscreen_ = options_.fullscreen;
  windowedWidth_ = PictureWidth(scale);
  windowedHeight_ = PictureHeight(scale, squarePixels);
  if (options_.fullscreen) SDL_ShowCursor(SDL_DISABLE);
  pointerShown_ = !options_.fullscreen;
  pointerMovedAt_ = SDL_GetTicks();
  // Keys are read by their place on the keyboard; no text input or IME.
  SDL_StopTextInput();
  SDL_SysWMinfo system;
  SDL_VERSION(&system.version);
  if (SDL_GetWindowWMInfo(window_, &system) && system.subsystem == SDL_SYSWM_X11) {
    display_ = system.info.x11.display;
  }
  if (!picture_.Start(window_, squarePixels, error)) return false;
  pacing_.SetDisplayRate(DisplayRefreshRate());
  return true;
}

void WindowFrontEnd::Close() {
  for (SDL_GameController* pad : gamepads_) SDL_GameControllerClose(pad);
  gamepads_.clear();
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  window_ = nullptr;
  display_ = nullptr;
  if (sdlStarted_) SDL_Quit();
  sdlStarted_ = false;
}

}  // namespace

int RunInWindow(void (*program)(), const MachineConfig& config, const WindowOptions& options,
                std::string& error) {
  // Large (the pictures it keeps), so not on the stack. However the run
  // leaves, its end closes the window and abandons a capture not saved.
  auto window = std::make_unique<WindowFrontEnd>(options);
  if (!window->Open(error)) return 1;
  window->BeginReading(config.issueFolder);
  ProgramStatus outcome = RunProgram(program, config, *window);
  window->SaveRunningCapture();
  return outcome.exitStatus;
}
