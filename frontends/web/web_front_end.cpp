#include "frontends/web/web_front_end.h"

#include <emscripten.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/web/web_text.h"
#include "host/files/file_bytes.h"
#include "host/text/ascii.h"
#include "host/text/format.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/keyboard.h"

namespace velmira::web {

using namespace velmira::platform;
using namespace velmira::host;
using namespace velmira::formats;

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
EM_JS(void, KeepReading, (const char* text), { Module.page.readingChanged(UTF8ToString(text)); });
EM_JS(void, ReportPlace, (const char* json), { Module.page.placeChanged(JSON.parse(UTF8ToString(json))); });
// clang-format on

double MillisecondsOf(EmulatedTime picoseconds) {
  return static_cast<double>(picoseconds) / 1e9;
}

bool IsArticle(std::string_view path) {
  return AsciiLowerCase(path).ends_with(".vel");
}

void AppendJsonString(std::string& json, std::string_view text) {
  json += '"';
  for (char c : text) {
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      json += ' ';
    } else {
      json += c;
    }
  }
  json += '"';
}

// The place as the page reads it: the title, and the menu's name with its
// entries (their names and centres) or the article's title and page.
// at: the place in the words of ?at= ("odr:2"), "" at the end.
std::string PlaceJson(const IssueWords& words, const ProgramPlace& place, const std::string& at) {
  std::string json = "{\"title\":";
  AppendJsonString(json, PlaceTitle(words, place));
  json += ",\"at\":";
  AppendJsonString(json, at);
  json += ",\"name\":";
  AppendJsonString(json, words.name);
  if (place.kind == PlaceKind::Menu) {
    json += ",\"kind\":\"menu\",\"menu\":";
    AppendJsonString(json, MenuName(words, place.menu));
    json += Joined({",\"highlighted\":", std::to_string(place.highlighted), ",\"entries\":["});
    for (int i = 0; i < place.entryCount && i < kMostPlaceEntries; ++i) {
      const PlaceEntry& entry = place.entries[i];
      if (i > 0) json += ',';
      json += "{\"name\":";
      AppendJsonString(json, EntryName(words, entry));
      json += Joined({",\"x\":", std::to_string((entry.rect.x1 + entry.rect.x2) / 2),
                      ",\"y\":", std::to_string((entry.rect.y1 + entry.rect.y2) / 2), "}"});
    }
    json += "]}";
  } else if (place.kind == PlaceKind::Article) {
    json += ",\"kind\":\"article\",\"article\":";
    AppendJsonString(json, ShownText(place.title));
    json += Joined({",\"page\":", std::to_string(place.page),
                    ",\"pages\":", std::to_string(place.pageCount), "}"});
  } else {
    json += ",\"kind\":\"end\"}";
  }
  return json;
}

}  // namespace

void WebPage::PlaceChanged(const ProgramPlace& place) {
  pointer_.PlaceChanged(place);
  reading_.PlaceChanged(place);
  if (place.kind == PlaceKind::End && !replaying_) {
    reading_.Ended();
    SaveReading();
  }
  // While the way back goes in, the page hears only where it ends: each
  // report would have it redraw its text for a screen no one sees.
  const std::string json = PlaceJson(
      words_, place, place.kind == PlaceKind::End ? "" : PlaceMap::Text(reading_.Where()));
  if (replaying_) {
    heldPlace_ = json;
  } else {
    ReportPlace(json.c_str());
  }
}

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
  if (replaying_) {
    PassKeyTime(EmulatedNow());
    if (emscripten_get_now() - lastYield_ > kLongestRunMs) Yield();
    return;
  }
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
  if (replaying_) {
    ReplayReading();
    if (replaying_) return;
  }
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
  // Each wait of the program after keys is a point of the reading, kept at
  // once (after a replay, as a whole).
  if (EmptyKeyChecksInARow() >= 2 && reading_.Waiting() && !replaying_) SaveReading();
  if (replaying_) return;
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
  articleHandle_ = handle;
  articlePath_ = path;
  if (!replaying_) ShowOpenArticle();
}

void WebPage::ShowOpenArticle() {
  // A file that cannot be read shows as an empty article; the program
  // itself says what is wrong with it.
  std::vector<uint8_t> bytes;
  std::string unread;
  if (!ReadFileBytes(articlePath_, bytes, unread)) bytes.clear();
  ShowArticleText(ArticleTextUtf8(bytes).c_str());
}

void WebPage::FileClosed(int handle) {
  if (handle != articleHandle_) return;
  articleHandle_ = -1;
  if (!replaying_) HideArticleText();
}

// While the last reading's keys go in: each group once the program waits;
// after the last, the picture is shown and pacing starts from here.
void WebPage::ReplayReading() {
  std::vector<ScanCode> keys;
  if (reading_.NextReplayed(EmptyKeyChecksInARow(), keys)) {
    for (ScanCode key : keys) {
      ReportKey(key, true, EmulatedNow());
      ReportKey(key, false, EmulatedNow());
    }
    return;
  }
  if (reading_.Replaying() || EmptyKeyChecksInARow() < 2) return;
  replaying_ = false;
  reading_.Waiting();
  SaveReading();
  // The article's text first, as when the program opens it: the place's
  // report draws the page of it that is on the screen.
  if (articleHandle_ >= 0) ShowOpenArticle();
  if (!heldPlace_.empty()) ReportPlace(heldPlace_.c_str());
  heldPlace_.clear();
  canvas_.PresentChangedRows();
  pictureShown_ = true;
  RebasePacing(EmulatedNow());
}

// The page keeps the text; "" (a reading that ended) removes it. The
// issue's files are all in by the first key, so the digest is taken then.
void WebPage::SaveReading() {
  if (!reading_.HasDigest()) reading_.SetDigest(IssueContentDigest(folder_));
  KeepReading(reading_.Text().c_str());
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
  // With a reading to go on from, every file is in, so the digest is taken now.
  const std::string damaged =
      reading_.Begin(readingText_.empty() ? std::string() : IssueContentDigest(folder_),
                     readingText_, formats::PlaceMap(map_, folder_));
  if (!damaged.empty()) std::fprintf(stderr, "velmira: %s\n", damaged.c_str());
  readingText_.clear();
  if (!at_.empty()) {
    const PlaceMap places(map_, folder_);
    Place place;
    std::string error;
    if (places.Parse(at_, place, error)) reading_.GoTo(place, places);
    at_.clear();
  }
  replaying_ = reading_.Replaying();
}

ProgramStatus WebPage::Run(void (*program)(), const MachineConfig& config) {
  folder_ = config.issueFolder;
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
  if (pressed) {
    answer_.KeyPressed(EmulatedNow());
  }
}

void WebPage::LockKeys(bool capsLock, bool numLock) {
  SetLockKeys(capsLock, numLock);
}

}  // namespace velmira::web
