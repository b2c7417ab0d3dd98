#include "frontends/window/window.h"

#include <SDL.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "formats/place_words.h"
#include "formats/reading.h"
#include "frontends/window/console_font.h"
#include "frontends/window/follow_channel.h"
#include "frontends/window/host_events.h"
#include "frontends/window/text_screen.h"
#include "frontends/window/window_capture.h"
#include "frontends/window/window_keys.h"
#include "frontends/window/window_pacing.h"
#include "frontends/window/window_picture.h"
#include "frontends/window/window_screenshot.h"
#include "host/display/early_answer.h"
#include "host/display/pointer_keys.h"
#include "host/files/file_bytes.h"
#include "host/files/output_file.h"
#include "host/files/stop_signals.h"
#include "host/gif/display_capture.h"
#include "host/text/format.h"
#include "host/text/translation.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/machine.h"
#include "platform/start_parameters.h"

// Last: Xlib's header defines names such as None and Status as macros.
#include <SDL_syswm.h>
#include <X11/Xatom.h>

namespace velmira::window {

using namespace velmira::platform;
using namespace velmira::host;
using namespace velmira::formats;

namespace {

// The pointer hides after resting this long.
constexpr Uint32 kPointerRestMs = 2000;
// How long a message stays over the picture.
constexpr auto kMessageTime = std::chrono::seconds(5);
// DOS's text screen, and the window's own line under it.
constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;

const char* FullscreenMessage() {
  return Tr("fullscreen: Alt+Enter goes back to a window");
}

// The host keys, as F1 shows them.
std::vector<std::string> HostKeys() {
  return {
      Tr("The window's own keys; the magazine never sees them:"),
      "",
      Tr("F1         these keys (F1 or Esc hides them)"),
      Tr("F11        start or save an animated GIF capture"),
      Tr("F12        save a screenshot"),
      Tr("Pause      stop the magazine; Pause again goes on"),
      Tr("Alt+Enter  fullscreen or a window"),
      Tr("Drop an issue's folder onto the window to read it"),
      Tr("Closing the window ends the program"),
  };
}

// What went wrong, with SDL's reason and the ways to run without a window.
std::string WindowError(const char* what) {
  return Format(Tr("%s (SDL: %s); run without a window with --script FILE or --headless"), what,
                SDL_GetError());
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
// also read at its keyboard checks once real time has moved on a millisecond:
// the keys go in there, the window's own keys wait in the queue for the
// retrace (HostEventQueue). The answer is shown as soon as it is drawn
// (EarlyAnswer).
class WindowFrontEnd : public FrontEnd {
 public:
  explicit WindowFrontEnd(const WindowOptions& options)
      : options_(options), readingFile_(options.readingFile), follow_(options.followFd) {
    words_ = options.words;
    words_.name = options.title;
    placeTitle_ = words_.name;
    // The run starts at emulated time 0; counting real time from before the
    // window opens lets the program catch up the time that took at once.
    pacing_.Start(0, options.unpaced);
    for (const std::string& warning : options.warnings) ShowMessage(warning);
  }
  ~WindowFrontEnd() override { Close(); }
  WindowFrontEnd(const WindowFrontEnd&) = delete;
  WindowFrontEnd& operator=(const WindowFrontEnd&) = delete;

  bool Open(std::string& error);
  // Closing the window, or the program's end, saves a capture still running.
  void SaveRunningCapture() { ShowMessage(window::SaveRunningCapture(capture_)); }

  // The reading to go on from, for the issue in folder.
  void BeginReading(const std::string& folder);
  // A dropped issue: its words and where its reading is kept.
  void DroppedIssueRuns(const DroppedIssue& issue) {
    words_ = issue.settings;
    placeTitle_ = words_.name;
    readingFile_ = issue.readingFile;
    goOn_ = issue.goOn;
  }

  // After the machine's reset: the first picture (after the last reading's
  // keys, when there are some), and the host's lock keys.
  void Start() override {
    if (runs_++ > 0) pacing_.Start(0, options_.unpaced);
    answer_ = EarlyAnswer{};
    picture_.Invalidate();
    replaying_ = reading_.Replaying();
    // A build's problems stay over the picture, even after the text screen.
    ShowOverlay();
    if (!replaying_) picture_.ShowChanged();
    // With nothing to replay, a preview's new build is back once the
    // program first waits for a key.
    sayShown_ = !replaying_ && follow_.Fd() >= 0;
    Take(LockKeysNow(), 0);
  }
  void Refresh() override;
  void KeyInput() override;
  void KeyboardCheck(bool keyWaiting) override;
  void PlaceChanged(const ProgramPlace& place) override;

  // Shows problems on the text screen until a key is pressed; false when the
  // window was closed meanwhile.
  bool ShowProblems(const std::vector<std::string>& problems);
  // After the program ended by itself: its text screen with the window's line
  // under it, until Enter (true: run it again) or Esc or closing (false).
  bool Goodbye(int exitStatus);
  // The issue a drop asked for, taken once; empty when there was none.
  DroppedIssue TakeDroppedIssue() { return std::exchange(dropped_, DroppedIssue{}); }

 private:
  using RealClock = std::chrono::steady_clock;
  struct Message {
    std::string text;
    RealClock::time_point until;
  };

  void Close();
  bool WindowManagerRunning() const;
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
  void ShowMessage(const std::string& text);
  void EndOldMessages();
  void ShowOverlay();
  void PauseUntilPressedAgain();
  HostEvent WaitForHostEvent(bool overDisplay);
  // The next host event while a text screen is shown, the screen kept
  // through fullscreen toggles and redraws.
  HostEvent WaitOnTextScreen(const TextScreen& shown);
  void Dropped(const std::string& path);
  void ReadFollowChannel(std::vector<HostEvent>& events);
  bool CheckNewBuild(const std::string& folder, DroppedIssue& issue);
  void NewBuild(const std::string& folder);

  const WindowOptions options_;
  SDL_Window* window_ = nullptr;
  bool sdlStarted_ = false;
  bool fullscreen_ = false;
  // The size to go back to when fullscreen ends.
  int windowedWidth_ = 0;
  int windowedHeight_ = 0;
  int windowedX_ = SDL_WINDOWPOS_CENTERED;
  int windowedY_ = SDL_WINDOWPOS_CENTERED;
  bool titleShowsCapture_ = false;
  IssueSettings words_;
  std::string readingFile_;  // where the reading of the issue running is kept
  Reading reading_;
  bool replaying_ = false;  // the last reading's keys go in; nothing is shown or paced
  std::string placeTitle_;  // the issue's name and where the reader is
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
  DisplayCapture capture_;
  int runs_ = 0;
  std::vector<Message> messages_;
  bool helpShown_ = false;
  bool paused_ = false;
  DroppedIssue dropped_;
  bool goOn_ = false;  // the next start replays the keys so far (a new build)
  FollowChannel follow_;
  bool sayShown_ = false;                   // the preview hears "shown" at the program's first wait
  std::vector<HostEvent> followWaiting_;    // read while waiting for a host event
  std::vector<std::string> buildProblems_;  // what stopped a preview's last build
};

// The messages as one box at the foot of the picture, and the host keys or
// the pause in the middle.
void WindowFrontEnd::ShowOverlay() {
  std::vector<OverlayBox> boxes;
  if (!messages_.empty()) {
    OverlayBox box;
    for (const Message& message : messages_) box.texts.push_back(message.text);
    boxes.push_back(std::move(box));
  }
  if (!buildProblems_.empty()) {
    OverlayBox box{{Tr("Not rebuilt; the window shows the last build that worked:")}};
    box.texts.insert(box.texts.end(), buildProblems_.begin(), buildProblems_.end());
    boxes.push_back(std::move(box));
  }
  if (helpShown_) {
    boxes.push_back(OverlayBox{HostKeys(), true});
  } else if (paused_) {
    boxes.push_back(OverlayBox{{Tr("Paused: press Pause to go on")}, true});
  }
  picture_.SetOverlay(std::move(boxes));
}

void WindowFrontEnd::ShowMessage(const std::string& text) {
  if (text.empty()) return;
  // The newest three, newest last.
  if (messages_.size() == 3) messages_.erase(messages_.begin());
  messages_.push_back(Message{text, RealClock::now() + kMessageTime});
  ShowOverlay();
}

void WindowFrontEnd::EndOldMessages() {
  if (messages_.empty() || messages_.front().until > RealClock::now()) return;
  const auto now = RealClock::now();
  std::erase_if(messages_, [&](const Message& message) { return message.until <= now; });
  ShowOverlay();
}

// A host event, waiting for one; the program stands still meanwhile. Over
// the display (paused), old messages go as their time ends.
HostEvent WindowFrontEnd::WaitForHostEvent(bool overDisplay) {
  constexpr int kLookAgainMs = 250;
  HostEvent event;
  for (;;) {
    ReadFollowChannel(followWaiting_);
    if (!followWaiting_.empty()) {
      event = followWaiting_.front();
      followWaiting_.erase(followWaiting_.begin());
      return event;
    }
    SDL_Event sdl;
    bool got = false;
    if (display_ == nullptr) {
      got = SDL_WaitEventTimeout(&sdl, kLookAgainMs) != 0;
    } else if (!(got = SDL_PollEvent(&sdl) != 0)) {
      // On X the wait is on the connection itself: SDL's own wait wakes
      // through a message to the window, which can reach the server after
      // the window is gone (an X error as the program's end closes it).
      // A preview's messages end the wait too.
      const int fd = HostEventsFd();
      if (fd >= 0) {
        pollfd inputs[2] = {{fd, POLLIN, 0}, {follow_.Fd(), POLLIN, 0}};
        if (poll(inputs, follow_.Fd() >= 0 ? 2 : 1, kLookAgainMs) > 0) continue;
      }
    }
    if (!got) {
      if (overDisplay) {
        EndOldMessages();
        picture_.ShowChanged();
      }
      continue;
    }
    if (HostEventOf(sdl, event)) return event;
  }
}

// Pause: the machine stops in its retrace; nothing runs until Pause again
// (or closing), and emulated time goes on from where it stood.
void WindowFrontEnd::PauseUntilPressedAgain() {
  paused_ = true;
  ReleaseAllKeys();
  ShowOverlay();
  picture_.ShowChanged();
  while (paused_) {
    HostEvent event = WaitForHostEvent(true);
    switch (event.kind) {
      case HostEventKind::Pause:
        paused_ = false;
        break;
      case HostEventKind::Key:
        // Keys do not reach the stopped program; Esc still hides the keys.
        if (event.down && event.key == kPcKeyEscape && helpShown_) {
          helpShown_ = false;
          ShowOverlay();
        }
        break;
      default:
        Take(event, 0);  // the window's own, while the program stands still
        break;
    }
    picture_.ShowChanged();
  }
  ShowOverlay();
  // Real time is counted afresh: the pause is not caught up.
  pacing_.Start(EmulatedNow(), options_.unpaced);
}

// A drop: an issue ends the run, which starts again on it; anything else is
// named and the magazine goes on.
void WindowFrontEnd::Dropped(const std::string& path) {
  DroppedIssue issue;
  std::string error;
  if (!options_.checkDropped) {
    ShowMessage(Format(Tr("not read: %s (drops are not taken here)"), path.c_str()));
    return;
  }
  if (!options_.checkDropped(path, issue, error)) {
    std::fprintf(stderr, "velmira: %s\n", error.c_str());
    ShowMessage(error);
    return;
  }
  dropped_ = std::move(issue);
  StopRun();  // does not return
}

// The preview's messages that have arrived, as host events; the preview gone
// closes the window.
void WindowFrontEnd::ReadFollowChannel(std::vector<HostEvent>& events) {
  std::vector<FollowMessage> messages;
  follow_.Read(messages);
  for (FollowMessage& message : messages) {
    switch (message.kind) {
      case FollowMessage::Kind::Issue:
        events.push_back(
            HostEvent{.kind = HostEventKind::NewBuild, .path = std::move(message.text)});
        break;
      case FollowMessage::Kind::Problem:
        events.push_back(
            HostEvent{.kind = HostEventKind::BuildProblem, .path = std::move(message.text)});
        break;
      case FollowMessage::Kind::Clear:
        events.push_back(HostEvent{HostEventKind::ClearProblems});
        break;
      case FollowMessage::Kind::Ended:
        events.push_back(HostEvent{HostEventKind::Close});
        break;
    }
  }
}

// A new build as the issue to start again on, the keys so far replayed on
// it; false when it is none, said over the picture as the build's problem.
bool WindowFrontEnd::CheckNewBuild(const std::string& folder, DroppedIssue& issue) {
  std::string error;
  if (!options_.checkDropped || !options_.checkDropped(folder, issue, error)) {
    buildProblems_ = {error.empty() ? folder : error};
    ShowOverlay();
    return false;
  }
  issue.readingFile.clear();  // a preview keeps no reading of its builds
  issue.goOn = true;
  buildProblems_.clear();
  ShowOverlay();
  return true;
}

void WindowFrontEnd::NewBuild(const std::string& folder) {
  DroppedIssue issue;
  if (!CheckNewBuild(folder, issue)) return;
  paused_ = false;  // the new build runs at once
  dropped_ = std::move(issue);
  StopRun();  // does not return
}

// Is a window manager there to answer a fullscreen request? On X, one
// names its window on the root window; off X, SDL's fullscreen is the
// system's own.
bool WindowFrontEnd::WindowManagerRunning() const {
  if (display_ == nullptr) return true;
  const Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == 0) return false;
  Atom type = 0;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const int got = XGetWindowProperty(display_, DefaultRootWindow(display_), check, 0, 1, False,
                                     XA_WINDOW, &type, &format, &items, &after, &data);
  if (data != nullptr) XFree(data);
  return got == Success && items == 1;
}

void WindowFrontEnd::SetFullscreen(bool fullscreen) {
  if (fullscreen) {
    SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
    SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
  }
  if (!WindowManagerRunning()) {
    // Nothing answers SDL's request without a window manager: SDL would draw
    // for the screen's size in a window that keeps its own. The window itself
    // covers the screen instead, without a frame.
    SDL_Rect bounds{0, 0, windowedWidth_, windowedHeight_};
    SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &bounds);
    SDL_SetWindowBordered(window_, fullscreen ? SDL_FALSE : SDL_TRUE);
    if (fullscreen) {
      SDL_SetWindowPosition(window_, bounds.x, bounds.y);
      SDL_SetWindowSize(window_, bounds.w, bounds.h);
    } else {
      SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
      SDL_SetWindowPosition(window_, windowedX_, windowedY_);
    }
    SDL_RaiseWindow(window_);
  } else {
    if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
      return;
    }
    // Nothing may answer the size change as the window comes back; setting
    // the size again settles it.
    if (!fullscreen) SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
  }
  fullscreen_ = fullscreen;
  // In fullscreen the pointer would only cover the picture; clicks still act.
  pointerShown_ = !fullscreen;
  SDL_ShowCursor(fullscreen ? SDL_DISABLE : SDL_ENABLE);
  // The picture is placed again for the size SDL reports now.
  picture_.Invalidate();
  if (fullscreen) {
    ShowMessage(FullscreenMessage());
  } else {
    std::erase_if(messages_,
                  [](const Message& message) { return message.text == FullscreenMessage(); });
    ShowOverlay();
  }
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
  if (std::exchange(goOn_, false)) {
    reading_.GoOnFor(IssueContentDigest(folder));
    return;
  }
  if (readingFile_.empty()) {
    reading_ = Reading{};  // kept in memory only, for a preview's new builds
    return;
  }
  if (options_.fresh || !ReadFileBytes(readingFile_, bytes, unread)) bytes.clear();
  reading_.Begin(IssueContentDigest(folder), std::string(bytes.begin(), bytes.end()));
}

// The reading as it stands, written whole; one that ended is removed. A
// reading that cannot be kept only means the next start is at the beginning.
void WindowFrontEnd::SaveReading() {
  if (readingFile_.empty()) return;
  const std::string text = reading_.Text();
  if (text.empty()) {
    std::remove(readingFile_.c_str());
    return;
  }
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(readingFile_).parent_path(), error);
  // A reading not kept only means the next start is at the beginning.
  std::string unwritten;
  WriteOutputWhole(readingFile_, text.data(), text.size(), unwritten);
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
  follow_.Say("shown");
}

// The title says where the reader is, and while a capture runs, into which
// file; it is set only when it changes.
void WindowFrontEnd::ShowTitle() {
  titleShowsCapture_ = capture_.Running();
  const std::string title =
      titleShowsCapture_
          ? Format(Tr("%s (capturing %s)"), placeTitle_.c_str(), capture_.Path().c_str())
          : placeTitle_;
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
  ShowMessage(window::TakeCaptureFrames(capture_));
  if (titleShowsCapture_ != capture_.Running()) ShowTitle();
}

// Acts on one host event; true when a key went down on the emulated keyboard.
bool WindowFrontEnd::Take(const HostEvent& event, KeyTime keyboardTime) {
  switch (event.kind) {
    case HostEventKind::Key:
      if (helpShown_ && event.key == kPcKeyEscape) {
        // Esc hides the host keys and does not reach the program.
        if (event.down) {
          helpShown_ = false;
          ShowOverlay();
        }
        return false;
      }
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
      ShowMessage(SaveScreenshot(options_.captureFolder));
      return false;
    case HostEventKind::ToggleCapture:
      ShowMessage(ToggleCapture(capture_, options_.fourByThreeCapture, options_.captureFolder));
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
    case HostEventKind::ToggleHelp:
      helpShown_ = !helpShown_;
      ShowOverlay();
      return false;
    case HostEventKind::Pause:
      if (!paused_) PauseUntilPressedAgain();
      return false;
    case HostEventKind::Redraw:
      picture_.Invalidate();
      return false;
    case HostEventKind::Drop:
      Dropped(event.path);
      return false;
    case HostEventKind::NewBuild:
      NewBuild(event.path);
      return false;
    case HostEventKind::BuildProblem:
      buildProblems_.push_back(event.path);
      ShowOverlay();
      return false;
    case HostEventKind::ClearProblems:
      buildProblems_.clear();
      ShowOverlay();
      return false;
    case HostEventKind::Close:
      StopRun();  // does not return
  }
  return false;
}

// Queues every host event waiting, then takes what is due: at the retrace
// everything, at a keyboard check the keys. True when a key went down on the
// emulated keyboard. A stop signal (SIGTERM, ...) ends the run as closing
// the window does.
bool WindowFrontEnd::PumpEvents(KeyTime keyboardTime, bool atRetrace) {
  if (StopSignal() != 0) StopRun();  // does not return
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
  // A preview's messages act at the retrace, as the window's own events do.
  if (atRetrace && follow_.Fd() >= 0) {
    std::vector<HostEvent> followed;
    ReadFollowChannel(followed);
    for (const HostEvent& message : followed) events_.Post(message);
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
  EndOldMessages();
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
  if (sayShown_ && !keyWaiting && EmptyKeyChecksInARow() >= 2) {
    sayShown_ = false;
    picture_.ShowChanged();
    follow_.Say("shown");
  }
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
    error = WindowError(Tr("no display available"));
    return false;
  }
  sdlStarted_ = true;
  // Without gamepad support (no joystick devices to read) the window runs on.
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  if (SDL_GetNumVideoDisplays() < 1) {
    error = WindowError(Tr("no display available"));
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
    const std::string warning = Format(Tr("warning: --scale %d does not fit the screen (%d x %d); "
                                          "using %d, the largest that fits"),
                                       scale, usable.w, usable.h, largest);
    std::fprintf(stderr, "velmira: %s\n", warning.c_str());
    ShowMessage(warning);
    scale = largest;
  }
  // The window surface is sent to the display as soon as it is drawn: no
  // vertical sync, which would add input lag and judder 70 Hz motion on a
  // 60 Hz screen.
  Uint32 flags = SDL_WINDOW_RESIZABLE;
  window_ = SDL_CreateWindow(words_.name.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             PictureWidth(scale), PictureHeight(scale, squarePixels), flags);
  if (window_ == nullptr) {
    error = WindowError(Tr("cannot open a window"));
    return false;
  }
  SDL_SetWindowMinimumSize(window_, PictureWidth(1), PictureHeight(1, squarePixels));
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
  if (options_.fullscreen) SetFullscreen(true);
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

// The text screen with the window's line under it: the screen's rows, then
// line in black on grey.
TextScreen WithHostLine(const TextScreen& screen, const std::string& line) {
  TextScreen shown(screen.Columns(), screen.Rows() + 1);
  for (int row = 0; row < screen.Rows(); ++row) {
    for (int column = 0; column < screen.Columns(); ++column) {
      shown.Set(column, row, screen.At(column, row));
    }
  }
  shown.ClearRow(screen.Rows(), kHostLine);
  shown.Put(1, screen.Rows(), line, kHostLine);
  return shown;
}

bool WindowFrontEnd::ShowProblems(const std::vector<std::string>& problems) {
  if (problems.empty() || !WindowFont().Loaded()) return true;
  TextScreen screen(kTextColumns, kTextRows);
  int row = 0;
  screen.Put(0, row++,
             Tr("This issue is damaged; the magazine reads it as the period program would:"),
             kWhite);
  ++row;
  for (const std::string& problem : problems) {
    for (const std::string& line : WrapText(problem, kTextColumns - 2)) {
      if (row == kTextRows - 1 && &problem != &problems.back()) {
        screen.Put(0, row, "...", kGrey);
        break;
      }
      if (row < kTextRows) screen.Put(2, row++, line, kGrey);
    }
  }
  const TextScreen shown = WithHostLine(screen, Tr("Press any key to start the magazine"));
  events_ = HostEventQueue{};
  picture_.ShowText(shown);
  for (;;) {
    const HostEvent event = WaitOnTextScreen(shown);
    if (event.kind == HostEventKind::Close) return false;
    if (event.kind == HostEventKind::Key && event.down) return true;
  }
}

HostEvent WindowFrontEnd::WaitOnTextScreen(const TextScreen& shown) {
  for (;;) {
    HostEvent event = WaitForHostEvent(false);
    if (event.kind == HostEventKind::ToggleFullscreen) {
      SetFullscreen(!fullscreen_);
    } else if (event.kind != HostEventKind::Redraw) {
      return event;
    }
    picture_.ShowText(shown);
  }
}

bool WindowFrontEnd::Goodbye(int exitStatus) {
  if (!WindowFont().Loaded()) return false;
  TextScreen screen(kTextColumns, kTextRows);
  screen.WriteConsole(ConsoleOutput(), ProgramStartParameters().farewell);
  const std::string line =
      Format(Tr("Enter: read the magazine again   Esc: end (status %d)"), exitStatus);
  const TextScreen shown = WithHostLine(screen, line);
  ShowTitle();
  helpShown_ = false;
  messages_.clear();
  picture_.SetOverlay({});
  events_ = HostEventQueue{};
  // Room for the text at one font pixel a pixel.
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  if (!fullscreen_ &&
      (width < WindowPicture::TextWidth(shown) || height < WindowPicture::TextHeight(shown))) {
    SDL_SetWindowSize(window_, std::max(width, WindowPicture::TextWidth(shown)),
                      std::max(height, WindowPicture::TextHeight(shown)));
  }
  picture_.ShowText(shown);
  for (;;) {
    const HostEvent event = WaitOnTextScreen(shown);
    switch (event.kind) {
      case HostEventKind::Close:
        return false;
      case HostEventKind::Key:
        if (event.down && event.key == kPcKeyEscape) return false;
        if (event.down && (event.key == kPcKeyEnter || event.key == (kExtendedKey | 0x1C))) {
          return true;
        }
        break;
      case HostEventKind::Drop: {
        DroppedIssue issue;
        std::string error;
        if (options_.checkDropped && options_.checkDropped(event.path, issue, error)) {
          dropped_ = std::move(issue);
          return true;
        }
        break;
      }
      case HostEventKind::NewBuild: {
        DroppedIssue issue;
        if (CheckNewBuild(event.path, issue)) {
          dropped_ = std::move(issue);
          return true;
        }
        break;
      }
      case HostEventKind::BuildProblem:
        buildProblems_.push_back(event.path);
        break;
      case HostEventKind::ClearProblems:
        buildProblems_.clear();
        break;
      default:
        break;
    }
  }
}

}  // namespace

int RunInWindow(void (*program)(), const MachineConfig& config, const WindowOptions& options,
                std::string& error) {
  // Large (the pictures it keeps), so not on the stack. However the run
  // leaves, its end closes the window and abandons a capture not saved.
  auto window = std::make_unique<WindowFrontEnd>(options);
  if (!window->Open(error)) return 1;
  MachineConfig machine = config;
  std::vector<std::string> problems = options.problems;
  int status = 0;
  for (;;) {
    if (!window->ShowProblems(problems)) break;
    window->BeginReading(machine.issueFolder);
    ProgramStatus outcome = RunProgram(program, machine, *window);
    // A capture is of one run; the program's console text goes out as it
    // ends.
    window->SaveRunningCapture();
    DroppedIssue dropped = window->TakeDroppedIssue();
    if (!outcome.programEnded) {
      if (dropped.folder.empty()) {
        status = outcome.exitStatus;
        break;
      }
    } else {
      status = outcome.exitStatus;
      if (options.programEnded) options.programEnded(machine);
      if (options.exitAtOnce || !window->Goodbye(status)) break;
      dropped = window->TakeDroppedIssue();
    }
    // Again: on the dropped issue, or on the same one.
    problems.clear();
    if (!dropped.folder.empty()) {
      machine.issueFolder = dropped.folder;
      machine.start = dropped.start;
      window->DroppedIssueRuns(dropped);
      problems = dropped.problems;
    }
  }
  return status;
}

}  // namespace velmira::window
