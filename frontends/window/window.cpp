#include "frontends/window/window.h"

#include <SDL.h>
#include <poll.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "formats/place_words.h"
#include "formats/reading.h"
#include "frontends/window/alt_hold.h"
#include "frontends/window/console_font.h"
#include "frontends/window/follow_session.h"
#include "frontends/window/host_events.h"
#include "frontends/window/text_screen.h"
#include "frontends/window/window_capture.h"
#include "frontends/window/window_events.h"
#include "frontends/window/window_fullscreen.h"
#include "frontends/window/window_pacing.h"
#include "frontends/window/window_picture.h"
#include "frontends/window/window_screens.h"
#include "frontends/window/window_screenshot.h"
#include "frontends/window/window_waits.h"
#include "frontends/window/x_connection.h"
#include "host/display/early_answer.h"
#include "host/display/pointer_keys.h"
#include "host/files/file_bytes.h"
#include "host/files/output_file.h"
#include "host/files/stop_signals.h"
#include "host/gif/display_capture.h"
#include "host/text/format.h"
#include "host/text/translation.h"
#include "host/text/utf8.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/machine.h"
#include "platform/start_parameters.h"

namespace velmira::window {

using namespace velmira::platform;
using namespace velmira::host;
using namespace velmira::formats;

namespace {

const char* FullscreenMessage() {
  return Tr("fullscreen: Alt+Enter goes back to a window");
}

// What went wrong, with SDL's reason and the ways to run without a window.
std::string WindowError(const char* what) {
  return Format(Tr("%s (SDL: %s); run without a window with --script FILE or --headless"), what,
                SDL_GetError());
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
class WindowFrontEnd : public FrontEnd, private ScreenWaitHost {
 public:
  explicit WindowFrontEnd(const WindowOptions& options)
      : options_(options),
        readingFile_(options.readingFile),
        at_(options.at),
        follow_(options.followFd) {
    words_ = options.words;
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
  // The issue to run next: its words and where its reading is kept.
  void NextIssueRuns(const IssueToRun& issue) {
    words_ = issue.words;
    placeTitle_ = words_.name;
    readingFile_ = issue.readingFile;
    goOn_ = issue.newBuild;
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
    follow_.Started(replaying_);
    Take(LockKeysNow(), 0);
  }
  void Refresh() override;
  void KeyInput() override;
  void KeyboardCheck(bool keyWaiting) override;
  void PlaceChanged(const ProgramPlace& place) override;

  // Shows problems on the text screen until a key is pressed; false when the
  // window was closed meanwhile.
  bool ShowProblems(const std::vector<std::string>& problems,
                    const std::vector<std::string>& outlook);
  // After the program ended by itself: its text screen with the window's line
  // under it, until Enter (true: run it again) or Esc or closing (false).
  bool Goodbye(int exitStatus, const std::string& inWords);
  // The issue a drop or a preview's new build asked for, taken once; empty
  // when there was none.
  IssueToRun TakeNextIssue() { return std::exchange(next_, IssueToRun{}); }

 private:
  void Close();
  void SetFullscreen(bool fullscreen);
  void PressPointerKeys();
  void ShowTitle();
  void ReplayReading();
  void SaveReading();
  void TakeCaptureFrames();
  bool Take(const HostEvent& event, KeyTime keyboardTime);
  bool PumpEvents(KeyTime keyboardTime, bool atRetrace);
  void WaitForRealTimeOrKey(EmulatedTime now);
  int DisplayRefreshRate() const;
  void ShowMessage(const std::string& text);
  void EndOldMessages();
  void ShowOverlay();
  void PauseUntilPressedAgain();
  HostEvent WaitForHostEvent(bool overDisplay);
  // While a text screen waits (window_waits.h).
  HostEvent NextHostEvent() override { return WaitForHostEvent(false); }
  void ShowText(const TextScreen& shown) override { picture_.ShowText(shown); }
  void ToggleFullscreen() override { SetFullscreen(!fullscreen_.On()); }
  bool TakeIssue(const HostEvent& event, std::string& refusal) override;
  void TakeBuildProblems(const HostEvent& event) override;
  bool WaitOnText(const TextScreen& shown, WaitingScreen screen);
  // The picture at 1 x 320 wide, the least a window shows it in.
  void SetPictureMinimumSize() {
    SDL_SetWindowMinimumSize(window_, PictureWidth(1), PictureHeight(1, options_.squarePixels));
  }
  bool CheckDrop(const std::string& path, IssueToRun& issue, std::string& refusal);
  void Dropped(const std::string& path);
  bool CheckNewBuild(const std::string& folder, IssueToRun& issue);
  void NewBuild(const std::string& folder);

  const WindowOptions options_;
  SDL_Window* window_ = nullptr;
  bool sdlStarted_ = false;
  WindowFullscreen fullscreen_;
  bool titleShowsCapture_ = false;
  IssueWords words_;
  std::string readingFile_;  // where the reading of the issue running is kept
  Reading reading_;
  bool replaying_ = false;  // the last reading's keys go in; nothing is shown or paced
  std::string placeTitle_;  // the issue's name and where the reader is
  std::string titleShown_;
  XConnection x_;  // the X connection, when SDL runs on X
  Pacing pacing_;
  WindowPicture picture_;
  HostEventQueue events_;
  EarlyAnswer answer_;
  WindowInput input_;
  PointerKeys pointer_;
  DisplayCapture capture_;
  int runs_ = 0;
  WindowOverlay overlay_;
  IssueToRun next_;
  bool goOn_ = false;        // the next start goes back to where the reader is (a new build)
  std::optional<Place> at_;  // --at, until the first start
  AltHold altHold_;
  FollowSession follow_;
};

void WindowFrontEnd::ShowOverlay() {
  picture_.SetOverlay(overlay_.Boxes());
}

void WindowFrontEnd::ShowMessage(const std::string& text) {
  if (overlay_.ShowMessage(text)) ShowOverlay();
}

void WindowFrontEnd::EndOldMessages() {
  if (overlay_.EndOldMessages()) ShowOverlay();
}

// A host event, waiting for one; the program stands still meanwhile. Over
// the display (paused), old messages go as their time ends. A stop signal
// (SIGTERM, ...) is a close, so that every screen that waits ends on the
// first one.
HostEvent WindowFrontEnd::WaitForHostEvent(bool overDisplay) {
  constexpr int kLookAgainMs = 250;
  HostEvent event;
  for (;;) {
    if (StopSignal() != 0) return HostEvent{HostEventKind::Close};
    if (follow_.Next(event)) return event;
    SDL_Event sdl;
    bool got = false;
    input_.UpdateGamepads();
    if (!x_.OnX()) {
      got = SDL_WaitEventTimeout(&sdl, kLookAgainMs) != 0;
    } else if (!(got = SDL_PollEvent(&sdl) != 0)) {
      // On X the wait is on the connection itself: SDL's own wait wakes
      // through a message to the window, which can reach the server after
      // the window is gone (an X error as the program's end closes it).
      // A preview's messages end the wait too.
      const int fd = x_.EventsFd();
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
  overlay_.paused = true;
  ReleaseAllKeys();
  ShowOverlay();
  picture_.ShowChanged();
  while (overlay_.paused) {
    HostEvent event = WaitForHostEvent(true);
    switch (event.kind) {
      case HostEventKind::Pause:
        overlay_.paused = false;
        break;
      case HostEventKind::Key:
        // Keys do not reach the stopped program; Esc still hides the keys.
        if (event.down && event.key == kPcKeyEscape && overlay_.helpShown) {
          overlay_.helpShown = false;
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

// Whether a drop is an issue to run; when not, refusal says why (on
// standard error too when the drop was looked at).
bool WindowFrontEnd::CheckDrop(const std::string& path, IssueToRun& issue, std::string& refusal) {
  std::string error;
  if (!options_.checkIssue) {
    refusal =
        Format(Tr("not read: %s (drops are not taken here)"), WithControlsShown(path).c_str());
    return false;
  }
  if (options_.checkIssue(path, issue, error)) return true;
  // The name is anyone's: its control characters must not reach the terminal.
  refusal = WithControlsShown(error);
  std::fprintf(stderr, "velmira: %s\n", refusal.c_str());
  return false;
}

// A drop: an issue ends the run, which starts again on it; anything else is
// named and the magazine goes on.
void WindowFrontEnd::Dropped(const std::string& path) {
  IssueToRun issue;
  std::string refusal;
  if (!CheckDrop(path, issue, refusal)) {
    ShowMessage(refusal);
    return;
  }
  next_ = std::move(issue);
  // What a rejected drop said is not left over the issue dropped now.
  overlay_.ClearMessages();
  StopRun();  // does not return
}

// A new build as the issue to start again on, the keys so far replayed on
// it; false when it is none, said over the picture as the build's problem.
bool WindowFrontEnd::CheckNewBuild(const std::string& folder, IssueToRun& issue) {
  std::string error;
  if (!options_.checkIssue || !options_.checkIssue(folder, issue, error)) {
    overlay_.buildProblems = {error.empty() ? folder : error};
    ShowOverlay();
    return false;
  }
  issue.readingFile.clear();  // a preview keeps no reading of its builds
  issue.newBuild = true;
  overlay_.buildProblems.clear();
  ShowOverlay();
  return true;
}

void WindowFrontEnd::NewBuild(const std::string& folder) {
  IssueToRun issue;
  if (!CheckNewBuild(folder, issue)) return;
  overlay_.paused = false;  // the new build runs at once
  next_ = std::move(issue);
  StopRun();  // does not return
}

void WindowFrontEnd::SetFullscreen(bool fullscreen) {
  if (!fullscreen_.Set(window_, x_, fullscreen)) return;
  input_.FullscreenChanged(fullscreen);
  // The picture is placed again for the size SDL reports now.
  picture_.Invalidate();
  if (fullscreen) {
    ShowMessage(FullscreenMessage());
  } else {
    overlay_.ForgetMessage(FullscreenMessage());
    ShowOverlay();
  }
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
  answer_.KeyPressed(now);
}

void WindowFrontEnd::BeginReading(const std::string& folder) {
  const PlaceMap places(options_.map, folder);
  if (std::exchange(goOn_, false)) {
    reading_.GoOnFor(IssueContentDigest(folder), places);
    return;
  }
  // Kept in memory only without a file, for a preview's new builds.
  std::string warning;
  const std::string text =
      options_.fresh || readingFile_.empty() ? "" : ReadKeptReading(readingFile_, warning);
  if (!warning.empty()) {
    std::fprintf(stderr, "velmira: %s\n", warning.c_str());
    ShowMessage(warning);
  }
  const std::string damaged = reading_.Begin(IssueContentDigest(folder), text, places);
  if (!damaged.empty()) {
    std::fprintf(stderr, "velmira: %s: %s\n", readingFile_.c_str(), damaged.c_str());
    ShowMessage(damaged);
  }
  // --at, on the first start only.
  if (std::optional<Place> at = std::exchange(at_, std::nullopt)) reading_.GoTo(*at, places);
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
    }
    return;
  }
  if (reading_.Replaying() || EmptyKeyChecksInARow() < 2) return;
  replaying_ = false;
  reading_.Waiting();
  SaveReading();
  ShowTitle();
  pacing_.Start(EmulatedNow(), options_.unpaced);
  picture_.Invalidate();
  picture_.ShowChanged();
  follow_.SayShown();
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
  reading_.PlaceChanged(place);
  if (place.kind == PlaceKind::End && !replaying_) {
    reading_.Ended();
    SaveReading();
  }
  placeTitle_ = PlaceTitle(words_, place);
  // Set once the way back is in: each title costs a trip to the X server.
  if (!replaying_) ShowTitle();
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
    case HostEventKind::Key: {
      if (overlay_.helpShown && event.key == kPcKeyEscape) {
        // Esc hides the host keys and does not reach the program.
        if (event.down) {
          overlay_.helpShown = false;
          ShowOverlay();
        }
        return false;
      }
      bool pressed = false;
      for (const KeyMove& move : altHold_.Pass(event.key, event.down)) {
        ReportKey(move.key, move.down, keyboardTime);
        pressed = pressed || move.down;
      }
      if (pressed) answer_.KeyPressed(EmulatedNow());
      return pressed;
    }
    case HostEventKind::KeysLost:
      altHold_.Lost();
      ReleaseAllKeys();
      return false;
    case HostEventKind::LockKeys:
      SetLockKeys(event.capsLock, event.numLock);
      return false;
    case HostEventKind::ToggleFullscreen:
      SetFullscreen(!fullscreen_.On());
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
      overlay_.helpShown = !overlay_.helpShown;
      ShowOverlay();
      return false;
    case HostEventKind::Pause:
      if (!overlay_.paused) PauseUntilPressedAgain();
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
      overlay_.buildProblems.push_back(event.path);
      ShowOverlay();
      return false;
    case HostEventKind::ClearProblems:
      overlay_.buildProblems.clear();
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
  input_.PollInto(events_);
  pacing_.EventsRead();
  // A preview's messages act at the retrace, as the window's own events do.
  if (atRetrace) follow_.PostTo(events_);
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

// Sleeps until real time reaches emulated time now, taking host events as
// they come; a key press for the machine ends the sleep.
void WindowFrontEnd::WaitForRealTimeOrKey(EmulatedTime now) {
  if (x_.EventsQueued() && PumpEvents(pacing_.KeyboardClock(now), true)) {
    return;
  }
  while (pacing_.WaitForRealTimeOrInput(now, x_.EventsFd())) {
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
  input_.HideIdlePointer();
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
  if (follow_.ShownDue() && !keyWaiting && EmptyKeyChecksInARow() >= 2) {
    picture_.ShowChanged();
    follow_.SayShown();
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
  SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");  // WindowInput::UpdateGamepads reads them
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
  // One rule for the default and for a scale asked for: a window that leaves
  // no room for its frame would stand partly off the screen.
  const int largest = FittingScale(usable, squarePixels);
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
  SetPictureMinimumSize();
  fullscreen_.SetWindowedSize(PictureWidth(scale), PictureHeight(scale, squarePixels));
  input_.PointerStarts(options_.fullscreen);
  // Keys are read by their place on the keyboard; no text input or IME.
  SDL_StopTextInput();
  x_.Open(window_);
  x_.EndRunOnLoss([this] {
    window::SaveRunningCapture(capture_);
    SaveReading();
  });
  if (options_.fullscreen) SetFullscreen(true);
  if (!picture_.Start(window_, squarePixels, error)) return false;
  pacing_.SetDisplayRate(DisplayRefreshRate());
  return true;
}

void WindowFrontEnd::Close() {
  input_.CloseGamepads();
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  window_ = nullptr;
  x_.Close();
  if (sdlStarted_) SDL_Quit();
  sdlStarted_ = false;
}

bool WindowFrontEnd::ShowProblems(const std::vector<std::string>& problems,
                                  const std::vector<std::string>& outlook) {
  if (problems.empty() || !WindowFont().Loaded()) return true;
  return WaitOnText(ProblemsScreen(problems, outlook), WaitingScreen::Problems);
}

bool WindowFrontEnd::Goodbye(int exitStatus, const std::string& inWords) {
  if (!WindowFont().Loaded()) return false;
  const TextScreen shown =
      GoodbyeScreen(ConsoleOutput(), ProgramStartParameters().farewell, exitStatus, inWords);
  ShowTitle();
  overlay_.helpShown = false;
  overlay_.ClearMessages();
  picture_.SetOverlay({});
  return WaitOnText(shown, WaitingScreen::Goodbye);
}

// A text screen needs room for its text at one font pixel a pixel: a smaller
// window (a small --scale) would show only the blank middle of it. The
// window grows for the wait and may not be made smaller meanwhile; after it,
// the window takes its size again unless it was resized meanwhile. In
// fullscreen the size to come back to is the one fullscreen goes back to:
// leaving fullscreen during the wait grows the window as well.
bool WindowFrontEnd::WaitOnText(const TextScreen& shown, WaitingScreen screen) {
  events_ = HostEventQueue{};
  const int textWidth = WindowPicture::TextWidth(shown);
  const int textHeight = WindowPicture::TextHeight(shown);
  int width = fullscreen_.WindowedWidth();
  int height = fullscreen_.WindowedHeight();
  if (!fullscreen_.On()) SDL_GetWindowSize(window_, &width, &height);
  const bool grows = width < textWidth || height < textHeight;
  const int grownWidth = std::max(width, textWidth);
  const int grownHeight = std::max(height, textHeight);
  SDL_SetWindowMinimumSize(window_, textWidth, textHeight);
  if (grows && !fullscreen_.On()) SDL_SetWindowSize(window_, grownWidth, grownHeight);
  const bool starts = WaitOnScreen(*this, shown, screen);
  SetPictureMinimumSize();
  int nowWidth = 0;
  int nowHeight = 0;
  SDL_GetWindowSize(window_, &nowWidth, &nowHeight);
  if (starts && grows && !fullscreen_.On() && nowWidth == grownWidth && nowHeight == grownHeight) {
    SDL_SetWindowSize(window_, width, height);
  }
  if (starts && grows && fullscreen_.On() && fullscreen_.WindowedWidth() == grownWidth &&
      fullscreen_.WindowedHeight() == grownHeight) {
    fullscreen_.SetWindowedSize(width, height);
  }
  return starts;
}

// A drop on a text screen reads its issue if it is one, and else says why
// as over the picture; a preview's new build after the program's end is
// taken as while the program runs.
bool WindowFrontEnd::TakeIssue(const HostEvent& event, std::string& refusal) {
  IssueToRun issue;
  if (event.kind == HostEventKind::Drop) {
    if (!CheckDrop(event.path, issue, refusal)) return false;
  } else if (!CheckNewBuild(event.path, issue)) {
    return false;
  }
  next_ = std::move(issue);
  return true;
}

// Kept for the next run, over whose picture they are shown.
void WindowFrontEnd::TakeBuildProblems(const HostEvent& event) {
  if (event.kind == HostEventKind::BuildProblem) {
    overlay_.buildProblems.push_back(event.path);
  } else {
    overlay_.buildProblems.clear();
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
  std::vector<std::string> outlook = options.outlook;
  int status = 0;
  // The issue to read next (none: the same one again), its problems first.
  auto readNext = [&](const IssueToRun& next) {
    problems = next.problems;
    outlook = next.outlook;
    if (next.folder.empty()) return;
    machine.issueFolder = next.folder;
    machine.start = next.start;
    window->NextIssueRuns(next);
  };
  for (;;) {
    if (!window->ShowProblems(problems, outlook)) break;
    // An issue dropped onto the problems is read instead.
    if (IssueToRun dropped = window->TakeNextIssue(); !dropped.folder.empty()) {
      readNext(dropped);
      continue;
    }
    window->BeginReading(machine.issueFolder);
    ProgramStatus outcome = RunProgram(program, machine, *window);
    // A capture is of one run; the program's console text goes out as it
    // ends.
    window->SaveRunningCapture();
    IssueToRun next = window->TakeNextIssue();
    if (!outcome.programEnded) {
      if (next.folder.empty()) {
        status = outcome.exitStatus;
        break;
      }
    } else {
      status = outcome.exitStatus;
      if (options.programEnded) options.programEnded(machine);
      const std::string inWords = options.endInWords ? options.endInWords(machine) : "";
      if (options.exitAtOnce || !window->Goodbye(status, inWords)) break;
      next = window->TakeNextIssue();
    }
    // Again: on the issue dropped or rebuilt, or on the same one.
    readNext(next);
  }
  return status;
}

}  // namespace velmira::window
