#include "frontends/web/web_front_end.h"

#include <emscripten.h>

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/web/web_text.h"
#include "host/files/file_bytes.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/keyboard.h"

namespace {

// Behind real time by more than this (a stalled or slow host), the machine
// goes on at its pace from here instead of racing to make up the time.
constexpr double kMostPacingLagMs = 100;
// The page gets the thread back at least this often, even when the machine
// is behind real time.
constexpr double kLongestRunMs = 50;
// A program still black after this much emulated time is paced from there.
constexpr EmulatedTime kLongestBlackStart = kPicosecondsPerSecond;

// clang-format off
EM_JS(bool, PageHidden, (), { return document.hidden; });

// Resolves when the page is shown again; a hidden page runs nothing at all.
EM_ASYNC_JS(void, WaitUntilPageShown, (), {
  await new Promise(resolve => {
    const shown = () => {
      if (document.hidden) return;
      document.removeEventListener('visibilitychange', shown);
      resolve();
    };
    document.addEventListener('visibilitychange', shown);
    shown();
  });
});

// Resolves at the browser's next animation frame: the machine waits for the
// display, so its wake-up and the canvas's update are one task a frame.
EM_ASYNC_JS(void, WaitForAnimationFrame, (), {
  await new Promise(resolve => requestAnimationFrame(resolve));
});

// Resolves when the page lets a held machine go on.
EM_ASYNC_JS(void, WaitWhileHeld, (), { await Module.page.held(); });

EM_JS(void, ShowArticleText, (const char* text), { Module.page.articleOpened(UTF8ToString(text)); });
EM_JS(void, HideArticleText, (), { Module.page.articleClosed(); });
// clang-format on

double MillisecondsOf(EmulatedTime picoseconds) {
  return static_cast<double>(picoseconds) / 1e9;
}

bool IsArticle(std::string_view path) {
  constexpr std::string_view kExtension = ".vel";
  if (path.size() < kExtension.size()) return false;
  std::string_view end = path.substr(path.size() - kExtension.size());
  for (size_t i = 0; i < end.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(end[i])) != kExtension[i]) return false;
  }
  return true;
}

}  // namespace

void WebPage::RebasePacing(EmulatedTime now) {
  realBase_ = emscripten_get_now();
  emulatedBase_ = now;
  lastYield_ = realBase_;
}

// Gives the browser the thread for a moment, when the machine is behind.
void WebPage::Yield() {
  emscripten_sleep(0);
  lastYield_ = emscripten_get_now();
}

// Keeps emulated time in step with real time, giving the browser the thread
// while the machine is ahead.
void WebPage::PaceToRealTime(EmulatedTime now) {
  if (PageHidden()) {
    WaitUntilPageShown();
    RebasePacing(now);
    return;
  }
  double due = realBase_ + MillisecondsOf(now - emulatedBase_);
  // Ahead of real time: wait for the display's frames until this retrace is
  // due. A tab hidden meanwhile has no frames and waits there; once it is
  // back the machine is far behind, and pacing starts afresh.
  if (due > emscripten_get_now()) {
    while (due > emscripten_get_now()) WaitForAnimationFrame();
    lastYield_ = emscripten_get_now();
  }
  double real = emscripten_get_now();
  if (real - due > kMostPacingLagMs) RebasePacing(now);
  if (real - lastYield_ > kLongestRunMs) Yield();
}

void WebPage::Refresh() {
  if (stopWanted_) StopRun();
  PassKeyTime(EmulatedNow());
  canvas_.PresentChangedRows();
  // Until the first picture that is not black, nothing on the screen moves:
  // the start-up (mode set, loading the pictures) runs as fast as the host
  // goes, and pacing begins with the first picture, so the page shows it at
  // once. The program's emulated time is the same either way.
  if (!pictureShown_) {
    EmulatedTime now = EmulatedNow();
    pictureShown_ = canvas_.ShownAnythingButBlack() || now > kLongestBlackStart;
    if (pictureShown_) {
      RebasePacing(now);
    } else if (emscripten_get_now() - lastYield_ > kLongestRunMs) {
      Yield();
    }
    return;
  }
  PaceToRealTime(EmulatedNow());
}

// Before the program looks at the keyboard: the next key a click, a tap or a
// gamepad asked for, once the program has answered the one before.
void WebPage::KeyInput() {
  ScanCode key = 0;
  if (!pointer_.NextKey(EmptyKeyChecksInARow(), key)) return;
  Key(key, true);
  Key(key, false);
}

void WebPage::KeyboardCheck(bool keyWaiting) {
  ++keyChecks_;
  // A stop asked for while the machine was held ends the run here, before
  // a hold meant for the next run could catch this one.
  if (stopWanted_) StopRun();
  if (keyWaiting) return;
  if (answer_.PresentAfterCheck(EmulatedNow(), keyWaiting)) canvas_.PresentChangedRows();
  if (holdWanted_ && EmptyKeyChecksInARow() >= 2) {
    holdWanted_ = false;
    canvas_.PresentChangedRows();
    WaitWhileHeld();
    RebasePacing(EmulatedNow());
  }
}

// The page shows the text of the article the program has open, read on the
// host's side so the program's time does not move.
void WebPage::FileOpened(int handle, const char* path) {
  if (!IsArticle(path)) return;
  // A file that cannot be read shows as an empty article; the program
  // itself says what is wrong with it.
  std::vector<uint8_t> bytes;
  std::string unread;
  if (!ReadFileBytes(path, bytes, unread)) bytes.clear();
  articleHandle_ = handle;
  ShowArticleText(ArticleTextUtf8(bytes).c_str());
}

void WebPage::FileClosed(int handle) {
  if (handle != articleHandle_) return;
  articleHandle_ = -1;
  HideArticleText();
}

void WebPage::Start() {
  // A hold asked for before the start stays: it applies to the first wait.
  stopWanted_ = false;
  articleHandle_ = -1;
  pictureShown_ = false;
  answer_ = EarlyAnswer{};
  pointer_ = PointerKeys{};
  canvas_.Invalidate();
  RebasePacing(EmulatedNow());
}

ProgramStatus WebPage::Run(void (*program)(), const MachineConfig& config) {
  ProgramStatus status = RunProgram(program, config, *this);
  canvas_.PresentChangedRows();
  // A run that ends in an article (a runtime error, a stop) leaves it open.
  if (articleHandle_ >= 0) FileClosed(articleHandle_);
  return status;
}

void WebPage::Key(uint16_t scanCode, bool pressed) {
  // The machine's clock stands still between retraces while the page has the
  // thread, so emulated time serves as the keyboard's clock, as in the window.
  ReportKey(scanCode, pressed, EmulatedNow());
  if (pressed) answer_.KeyPressed(EmulatedNow());
}

void WebPage::LockKeys(bool capsLock, bool numLock) {
  SetLockKeys(capsLock, numLock);
}
