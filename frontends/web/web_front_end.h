// The web page front end: runs a program with the emulated display in the
// page's canvas, paced to real time. The program keeps its own loop, as under
// DOS; at every emulated retrace the front end yields to the browser
// (Asyncify's sleep), so the page stays live and an idle menu sleeps.
#pragma once

#include <cstdint>
#include <string>

#include "formats/place_words.h"
#include "formats/reading.h"
#include "frontends/web/web_picture.h"
#include "host/display/early_answer.h"
#include "host/display/pointer_keys.h"
#include "platform/machine.h"

namespace velmira::web {

// The page's front end: its pacing, its canvas and what the page asked of
// it. The page's entry points keep the one object.
class WebPage : public platform::FrontEnd {
 public:
  // Runs program on a machine reset with config (RunProgram) until it ends or
  // the page stops it (Stop).
  platform::ProgramStatus Run(void (*program)(), const platform::MachineConfig& config);
  // Before Run: the last reading of the issue to go on from (formats/reading.h),
  // as the page kept it; "" starts at the beginning. The page is told the
  // reading at each of the program's waits (its readingChanged).
  void BeginReading(const std::string& text) { readingText_ = text; }
  // Before Run: the program's menus (shell's MagazineMap), for the way back
  // to where the reading was.
  void SetMap(const platform::ProgramMap& map) { map_ = map; }
  // Before Run: a place to go to (?at=, in PlaceMap's words) instead of
  // where the reading was; "" for none. One the issue lacks is ignored
  // (the page checks it first).
  void GoTo(const std::string& at) { at_ = at; }
  // Before Run: the issue's words (issue.ini), for where the reader is.
  void SetIssueWords(const formats::IssueWords& words) { words_ = words; }

  // Ends the running program at its next retrace, as closing the window does.
  void Stop() { stopWanted_ = true; }

  // Key presses and releases from the page, by PC scan code (set 1; 0xE0xx
  // for the extended keys such as the arrows; keyboard.h's KeyCode).
  void Key(uint16_t scanCode, bool pressed);
  // The host's Caps Lock and Num Lock, as the page learns them from its events.
  void LockKeys(bool capsLock, bool numLock);

  // A click or tap at (x, y) of the 320 x 200 picture, a wheel notch or a
  // swipe step, the back button, a page turn: the keys that do them go in
  // one at a time (host/display/pointer_keys.h).
  host::PointerKeys& Pointer() { return pointer_; }

  // The next time the program waits for a key (as the script step `idle`
  // decides it), the front end shows the picture and holds the machine until
  // the page lets it go on; for scripted runs of the page such as its tests.
  void HoldAtNextWait() { holdWanted_ = true; }

  // How many times the running program has asked whether a key is waiting:
  // the menus' wave asks once a step, so the page's tests read its pace here.
  long KeyChecks() const { return keyChecks_; }

 private:
  void Start() override;
  void Refresh() override;
  void KeyInput() override;
  void KeyboardCheck(bool keyWaiting) override;
  void PlaceChanged(const platform::ProgramPlace& place) override;
  void FileOpened(int handle, const char* path) override;
  void FileClosed(int handle) override;

  void ReplayReading();
  // The text of the article open, for the page.
  void ShowOpenArticle();
  void SaveReading();
  void RebasePacing(platform::EmulatedTime now);
  void Yield();
  void PaceToRealTime(platform::EmulatedTime now);

  // Real time (ms, the page's clock) that corresponds to emulated time emulatedBase_.
  double realBase_ = 0;
  platform::EmulatedTime emulatedBase_ = 0;
  double lastYield_ = 0;
  bool stopWanted_ = false;
  bool holdWanted_ = false;
  int articleHandle_ = -1;  // the open article file, whose text the page shows
  std::string articlePath_;
  std::string heldPlace_;      // where the program is, told the page once a replay ends
  bool pictureShown_ = false;  // a picture that is not black has been shown
  long keyChecks_ = 0;
  host::EarlyAnswer answer_;
  host::PointerKeys pointer_;
  CanvasPicture canvas_;
  formats::IssueWords words_ = formats::SampleIssueWords();
  formats::Reading reading_;
  platform::ProgramMap map_;
  std::string readingText_;
  std::string at_;
  std::string folder_;
  bool replaying_ = false;  // the last reading's keys go in; nothing is shown or paced
};

}  // namespace velmira::web
