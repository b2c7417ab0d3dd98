#include "frontends/window/window.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frontends/window/window_capture.h"
#include "frontends/window/window_keys.h"
#include "frontends/window/window_pacing.h"
#include "frontends/window/window_picture.h"
#include "frontends/window/window_screenshot.h"
#include "host/files/stop_signals.h"
#include "host/gif/display_recording.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/machine.h"

// Last: Xlib's header defines names such as None and Status as macros.
#include <SDL_syswm.h>

namespace {

// How a key press reaches the picture, paced. The window sleeps at each
// emulated retrace until real time catches up, watching the X connection
// meanwhile: a key press ends the sleep at once, so the program meets the key
// without waiting for the rest of the frame (the frame after it starts early,
// and the next retrace waits for its own time again, so the program never
// runs more than a frame ahead). While the program runs, host events are
// also read at its keyboard checks once real time has moved on a millisecond.
//
// For kAnswerTime after a key reaches the machine, the keyboard checks show
// the picture too, at most once per kAnswerPictureGap of emulated time: the
// program polls the keyboard again once it has drawn its answer, and a VGA
// would show that on the beam's next pass, so it goes out then rather than
// at the next retrace. Two frames cover any menu's answer; after that only
// the retrace shows pictures, as at rest.
constexpr EmulatedTime kAnswerTime = 2 * kFramePeriod;
constexpr EmulatedTime kAnswerPictureGap = kPicosecondsPerMillisecond;

struct Window {
  SDL_Window* window = nullptr;
  bool fullscreen = false;
  // The size to go back to when fullscreen ends.
  int windowedWidth = 0;
  int windowedHeight = 0;
  bool wideCapture = false;
  std::string title;  // the name
  bool titleShowsCapture = false;
  bool paced = true;
  Display* display = nullptr;         // the X connection, or null on another video driver
  EmulatedTime showAnswersUntil = 0;  // keyboard checks show the picture until then
  EmulatedTime nextAnswerPicture = 0;
};

Window mainWindow;

// What went wrong, with SDL's reason and the ways to run without a window.
std::string WindowError(const char* what) {
  return std::string(what) + " (SDL: " + SDL_GetError() +
         "); run without a window with --script FILE or --headless";
}

void SetFullscreen(bool fullscreen) {
  if (fullscreen) {
    SDL_GetWindowSize(mainWindow.window, &mainWindow.windowedWidth, &mainWindow.windowedHeight);
  }
  if (SDL_SetWindowFullscreen(mainWindow.window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) !=
      0) {
    return;
  }
  // Without a window manager nothing answers the size change, and SDL would
  // keep drawing for the desktop's size; setting the size again settles it.
  if (!fullscreen) {
    SDL_SetWindowSize(mainWindow.window, mainWindow.windowedWidth, mainWindow.windowedHeight);
  }
  mainWindow.fullscreen = fullscreen;
  // The program has no mouse; the pointer would only cover the picture.
  SDL_ShowCursor(fullscreen ? SDL_DISABLE : SDL_ENABLE);
  InvalidatePicture();
}

// The title says while a capture runs, and into which file.
void ShowCaptureInTitle() {
  mainWindow.titleShowsCapture = RecordingRunning();
  const std::string title = mainWindow.titleShowsCapture
                                ? mainWindow.title + " (capturing " + RecordingPath() + ")"
                                : mainWindow.title;
  SDL_SetWindowTitle(mainWindow.window, title.c_str());
}

// From the hooks, before anything else there: the display as the program
// left it.
void TakeWindowCaptureFrames() {
  TakeCaptureFrames();
  if (mainWindow.titleShowsCapture != RecordingRunning()) ShowCaptureInTitle();
}

bool IsEnter(SDL_Scancode key) {
  return key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER;
}

// The host's lock keys, which the emulated keyboard follows from here on.
void TakeLockKeys() {
  SDL_Keymod modifiers = SDL_GetModState();
  SetLockKeys((modifiers & KMOD_CAPS) != 0, (modifiers & KMOD_NUM) != 0);
}

// True when the key went to the machine.
bool KeyPressed(const SDL_KeyboardEvent& event, KeyTime keyboardTime) {
  if (event.repeat) return false;  // the emulated keyboard repeats on its own clock
  SDL_Scancode key = event.keysym.scancode;
  // The window's own keys do not reach the machine.
  if (IsEnter(key) && (event.keysym.mod & KMOD_ALT)) {
    SetFullscreen(!mainWindow.fullscreen);
    return false;
  }
  if (key == SDL_SCANCODE_F12) {
    SaveScreenshot();
    return false;
  }
  if (key == SDL_SCANCODE_F11) {
    ToggleCapture(mainWindow.wideCapture);
    ShowCaptureInTitle();
    return false;
  }
  ScanCode pcKey = PcKeyOf(key);
  if (pcKey == 0) return false;
  ReportKey(pcKey, true, keyboardTime);
  mainWindow.showAnswersUntil = EmulatedNow() + kAnswerTime;
  mainWindow.nextAnswerPicture = 0;
  return true;
}

void KeyReleased(const SDL_KeyboardEvent& event, KeyTime keyboardTime) {
  ScanCode key = PcKeyOf(event.keysym.scancode);
  if (key != 0) ReportKey(key, false, keyboardTime);
}

void WindowEvent(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
      StopRun();  // does not return
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_EXPOSED:
      InvalidatePicture();
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      ReleaseAllKeys();  // no release comes for the keys held now
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      TakeLockKeys();
      break;
    default:
      break;
  }
}

// Takes every host event waiting; true when a key went to the machine.
// A stop signal (SIGTERM, ...) ends the run as closing the window does.
bool PumpEvents(KeyTime keyboardTime) {
  if (StopSignal() != 0) StopRun();  // does not return
  bool keyPressed = false;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:
        StopRun();  // does not return
      case SDL_KEYDOWN:
        keyPressed = KeyPressed(event.key, keyboardTime) || keyPressed;
        break;
      case SDL_KEYUP:
        KeyReleased(event.key, keyboardTime);
        break;
      case SDL_WINDOWEVENT:
        WindowEvent(event.window);
        break;
      default:
        break;
    }
  }
  return keyPressed;
}

// The X connection's socket, which has something to read when an event comes;
// -1 when the events that Xlib has read already wait in its queue, or off X.
int HostEventsFd() {
  if (mainWindow.display == nullptr || QLength(mainWindow.display) > 0) return -1;
  return ConnectionNumber(mainWindow.display);
}

// Sleeps until real time reaches emulated time now, taking host events as
// they come; a key press for the machine ends the sleep.
void WaitForRealTimeOrKey(EmulatedTime now) {
  if (mainWindow.display != nullptr && QLength(mainWindow.display) > 0 &&
      PumpEvents(KeyboardClock(now))) {
    return;
  }
  while (WaitForRealTimeOrInput(now, HostEventsFd())) {
    if (PumpEvents(KeyboardClock(now))) return;
  }
}

// At every emulated retrace: wait for real time, show the picture, take the keys.
void RefreshWindow() {
  TakeWindowCaptureFrames();
  EmulatedTime now = EmulatedNow();
  WaitForRealTimeOrKey(now);
  if (PictureDue()) {
    ShowChangedPicture();
    PumpEvents(KeyboardClock(now));
  }
  PassKeyTime(KeyboardClock(now));
}

// As the program checks the keyboard, before the buffer is looked at: the
// answer to a key is shown as soon as it is drawn, and host events are read
// when real time has moved on.
void WindowKeyInput() {
  if (!mainWindow.paced) return;
  EmulatedTime now = EmulatedNow();
  if (now < mainWindow.showAnswersUntil && now >= mainWindow.nextAnswerPicture) {
    mainWindow.nextAnswerPicture = now + kAnswerPictureGap;
    ShowChangedPicture();
  }
  if (RealMillisecondPassed()) PumpEvents(KeyboardClock(now));
}

void WindowKeyboardCheck(bool) {
  TakeWindowCaptureFrames();
}

int DisplayRefreshRate() {
  SDL_DisplayMode mode;
  int display = SDL_GetWindowDisplayIndex(mainWindow.window);
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
  return mode.refresh_rate;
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

bool OpenWindow(const WindowOptions& options, std::string& error) {
  ChooseVideoDrivers();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = WindowError("no display available");
    return false;
  }
  if (SDL_GetNumVideoDisplays() < 1) {
    error = WindowError("no display available");
    SDL_Quit();
    return false;
  }
  // On X11 SDL would otherwise back the window surface with an OpenGL texture,
  // which costs a software GL (a virtual display) many times the CPU of
  // sending the changed rows straight to the server.
  if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }

  SDL_Rect usable{0, 0, PictureWidth(1), PictureHeight(1, options.squarePixels)};
  SDL_GetDisplayUsableBounds(0, &usable);
  int scale = options.scale > 0 ? options.scale : FittingScale(usable, options.squarePixels);
  // A window larger than the screen would stand partly off it.
  const int largest = LargestScaleWithin(usable.w, usable.h, options.squarePixels);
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
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  mainWindow.window =
      SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       PictureWidth(scale), PictureHeight(scale, options.squarePixels), flags);
  if (mainWindow.window == nullptr) {
    error = WindowError("cannot open a window");
    SDL_Quit();
    return false;
  }
  SDL_SetWindowMinimumSize(mainWindow.window, PictureWidth(1),
                           PictureHeight(1, options.squarePixels));
  mainWindow.fullscreen = options.fullscreen;
  mainWindow.wideCapture = options.wideCapture;
  mainWindow.title = options.title;
  mainWindow.titleShowsCapture = false;
  mainWindow.windowedWidth = PictureWidth(scale);
  mainWindow.windowedHeight = PictureHeight(scale, options.squarePixels);
  if (options.fullscreen) SDL_ShowCursor(SDL_DISABLE);
  // Keys are read by their place on the keyboard; no text input or IME.
  SDL_StopTextInput();
  SDL_SysWMinfo system;
  SDL_VERSION(&system.version);
  mainWindow.display = nullptr;
  if (SDL_GetWindowWMInfo(mainWindow.window, &system) && system.subsystem == SDL_SYSWM_X11) {
    mainWindow.display = system.info.x11.display;
  }
  if (!StartPicture(mainWindow.window, options.squarePixels, error)) {
    SDL_DestroyWindow(mainWindow.window);
    mainWindow.window = nullptr;
    SDL_Quit();
    return false;
  }
  SetDisplayRate(DisplayRefreshRate());
  return true;
}

// After the machine's reset: the first picture, and the host's lock keys.
void StartWindowRun() {
  ShowChangedPicture();
  TakeLockKeys();
}

void CloseWindow() {
  SDL_DestroyWindow(mainWindow.window);
  mainWindow.window = nullptr;
  mainWindow.display = nullptr;
  SDL_Quit();
}

}  // namespace

int RunInWindow(void (*program)(), const MachineConfig& config, const WindowOptions& options,
                std::string& error) {
  // The run starts at emulated time 0; counting real time from before the
  // window opens lets the program catch up the time that took at once.
  StartPacing(0, options.unpaced);
  mainWindow.paced = !options.unpaced;
  mainWindow.showAnswersUntil = 0;
  mainWindow.nextAnswerPicture = 0;
  if (!OpenWindow(options, error)) return 1;
  FrontEnd frontEnd;
  frontEnd.start = StartWindowRun;
  frontEnd.refresh = RefreshWindow;
  frontEnd.keyInput = WindowKeyInput;
  frontEnd.keyboardCheck = WindowKeyboardCheck;
  ProgramStatus outcome;
  try {
    outcome = RunProgram(program, config, frontEnd);
  } catch (...) {
    AbandonRecording();
    CloseWindow();
    throw;
  }
  // Closing the window, or the program's end, saves a capture still running.
  SaveRunningCapture();
  CloseWindow();
  return outcome.exitStatus;
}
