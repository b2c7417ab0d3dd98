#include "frontends/web/web_front_end.h"

#include <emscripten.h>

#include <cctype>
#include <cstdio>
#include <string_view>
#include <vector>

#include "frontends/web/web_picture.h"
#include "frontends/web/web_text.h"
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

struct PageState {
  // Real time (ms, the page's clock) that corresponds to emulated time emulatedBase.
  double realBase = 0;
  EmulatedTime emulatedBase = 0;
  double lastYield = 0;
  bool stopWanted = false;
  bool holdWanted = false;
  bool answerPending = false;  // a key went in; show the answer once it is drawn
  int articleHandle = -1;      // the open article file, whose text the page shows
  bool pictureShown = false;   // a picture that is not black has been shown
  long keyChecks = 0;
};

PageState page;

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

void RebasePacing(EmulatedTime now) {
  page.realBase = emscripten_get_now();
  page.emulatedBase = now;
  page.lastYield = page.realBase;
}

// Gives the browser the thread for a moment, when the machine is behind.
void Yield() {
  emscripten_sleep(0);
  page.lastYield = emscripten_get_now();
}

// Keeps emulated time in step with real time, giving the browser the thread
// while the machine is ahead.
void PaceToRealTime(EmulatedTime now) {
  if (PageHidden()) {
    WaitUntilPageShown();
    RebasePacing(now);
    return;
  }
  double due = page.realBase + MillisecondsOf(now - page.emulatedBase);
  // Ahead of real time: wait for the display's frames until this retrace is
  // due. A tab hidden meanwhile has no frames and waits there; once it is
  // back the machine is far behind, and pacing starts afresh.
  if (due > emscripten_get_now()) {
    while (due > emscripten_get_now()) WaitForAnimationFrame();
    page.lastYield = emscripten_get_now();
  }
  double real = emscripten_get_now();
  if (real - due > kMostPacingLagMs) RebasePacing(now);
  if (real - page.lastYield > kLongestRunMs) Yield();
}

void RefreshPage() {
  if (page.stopWanted) StopRun();
  PassKeyTime(EmulatedNow());
  PresentChangedRows();
  // Until the first picture that is not black, nothing on the screen moves:
  // the start-up (mode set, loading the pictures) runs as fast as the host
  // goes, and pacing begins with the first picture, so the page shows it at
  // once. The program's emulated time is the same either way.
  if (!page.pictureShown) {
    EmulatedTime now = EmulatedNow();
    page.pictureShown = ShownAnythingButBlack() || now > kLongestBlackStart;
    if (page.pictureShown) {
      RebasePacing(now);
    } else if (emscripten_get_now() - page.lastYield > kLongestRunMs) {
      Yield();
    }
    return;
  }
  PaceToRealTime(EmulatedNow());
}

void KeyboardChecked(bool keyWaiting) {
  ++page.keyChecks;
  // A stop asked for while the machine was held ends the run here, before
  // a hold meant for the next run could catch this one.
  if (page.stopWanted) StopRun();
  if (keyWaiting) return;
  // The program has read its keys and drawn its answer: show it now rather
  // than at the next retrace, as a VGA shows a change on the beam's next pass.
  if (page.answerPending) {
    page.answerPending = false;
    PresentChangedRows();
  }
  if (page.holdWanted && EmptyKeyChecksInARow() >= 2) {
    page.holdWanted = false;
    PresentChangedRows();
    WaitWhileHeld();
    RebasePacing(EmulatedNow());
  }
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

// The page shows the text of the article the program has open, read on the
// host's side so the program's time does not move.
void FileOpened(int handle, const char* path) {
  if (!IsArticle(path)) return;
  // stdio, not iostreams, which would double the size of the page's WebAssembly.
  std::vector<uint8_t> bytes;
  if (std::FILE* file = std::fopen(path, "rb")) {
    uint8_t chunk[4096];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
      bytes.insert(bytes.end(), chunk, chunk + got);
    }
    std::fclose(file);
  }
  page.articleHandle = handle;
  ShowArticleText(ArticleTextUtf8(bytes).c_str());
}

void FileClosed(int handle) {
  if (handle != page.articleHandle) return;
  page.articleHandle = -1;
  HideArticleText();
}

void StartPage() {
  // A hold asked for before the start applies to the first wait.
  bool holdWanted = page.holdWanted;
  page = PageState{};
  page.holdWanted = holdWanted;
  InvalidateCanvas();
  RebasePacing(EmulatedNow());
}

}  // namespace

ProgramStatus RunInPage(void (*program)(), const MachineConfig& config) {
  FrontEnd frontEnd;
  frontEnd.start = StartPage;
  frontEnd.refresh = RefreshPage;
  frontEnd.keyboardCheck = KeyboardChecked;
  frontEnd.fileOpened = FileOpened;
  frontEnd.fileClosed = FileClosed;
  ProgramStatus status = RunProgram(program, config, frontEnd);
  PresentChangedRows();
  // A run that ends in an article (a runtime error, a stop) leaves it open.
  if (page.articleHandle >= 0) FileClosed(page.articleHandle);
  return status;
}

void StopPageRun() {
  page.stopWanted = true;
}

void HoldAtNextWait() {
  page.holdWanted = true;
}

long PageKeyChecks() {
  return page.keyChecks;
}

void PageKey(uint16_t scanCode, bool pressed) {
  // The machine's clock stands still between retraces while the page has the
  // thread, so emulated time serves as the keyboard's clock, as in the window.
  ReportKey(scanCode, pressed, EmulatedNow());
  if (pressed) page.answerPending = true;
}

void PageLockKeys(bool capsLock, bool numLock) {
  SetLockKeys(capsLock, numLock);
}
