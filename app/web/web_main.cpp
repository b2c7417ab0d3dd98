// The web page's entry points: the page fetches an issue into the browser's
// file system, then runs the magazine on it, as many times as the reader
// starts it again.
#include <emscripten.h>

#include <string>

#include "formats/issue_check.h"
#include "formats/issue_ini.h"
#include "formats/opened_issue.h"
#include "formats/place.h"
#include "formats/reading.h"
#include "formats/runtime_error_line.h"
#include "frontends/web/web_front_end.h"
#include "frontends/web/web_text.h"
#include "host/text/format.h"
#include "host/text/translation.h"
#include "platform/clock.h"
#include "shell/magazine.h"
#include "shell/place_report.h"

using namespace velmira::platform;
using namespace velmira::shell;
using namespace velmira::host;
using namespace velmira::formats;
using namespace velmira::web;

namespace {
// The page's one front end, which the page's entry points reach.
WebPage page;
MachineConfig lastRun;
std::string pageText;   // the text last handed to the page
std::string issueName;  // the name issue.ini gives, for the page's title
int soundPictures = 0;  // of the two picture files, after the last check
}  // namespace

extern "C" {

// Runs the magazine on the issue in folder at speed (a factor of the
// standard machine, as velmira's --speed), going on from the reading the page
// kept ("" for none: from the beginning), or at the place at (?at=, "" for
// none); resolves (through Asyncify) to the
// exit status when the program ends, or -1 when the page stopped it.
EMSCRIPTEN_KEEPALIVE int VelmiraRun(const char* folder, double speed, const char* reading,
                                    const char* at) {
  page.BeginReading(reading);
  page.GoTo(at);
  page.SetMap(MagazineMap());
  MachineConfig config;
  config.issueFolder = folder;
  config.speed = speed;
  // The issue's own words, as velmira reads them; the page's check names
  // their lines, and is not run again here, before the first picture.
  const IssueIniRead ini = ReadIssueIni(folder);
  if (ini.found) config.start = StartParametersOf(ini.words);
  page.SetIssueWords(ini.words);
  lastRun = config;
  ProgramStatus status = page.Run(RunMagazineProgram, config);
  return status.programEnded ? status.exitStatus : -1;
}

// Checks the issue in folder as the native program does before it starts:
// how many of the eleven files are there; VelmiraIssueText gives the lines
// the native program writes about it (a folder without any of the files is
// not run).
EMSCRIPTEN_KEEPALIVE int VelmiraCheckIssue(const char* folder) {
  const OpenedIssue issue = OpenIssue(folder);
  pageText.clear();
  for (const std::string& message : issue.Messages()) pageText += "velmira: " + message + "\n";
  soundPictures = issue.check.soundPictures;
  // A folder that is no issue leaves the name of the one running.
  if (issue.IsIssue()) issueName = issue.ini.found ? issue.ini.words.name : "";
  return issue.check.filesFound;
}

// What a start that goes back to a place needs before it runs, besides the
// pictures: the article file the way there opens ("" for none), or "*" for
// every file when it goes on from an older kept history, whose keys may open
// any. reading is the kept one, at the address's place ("" for none).
EMSCRIPTEN_KEEPALIVE const char* VelmiraFirstNeeds(const char* reading, const char* at) {
  static std::string needs;
  const PlaceMap places(MagazineMap(), "");  // the names, without the issue's pages
  Place place;
  const std::string kept = reading;
  if (*at != 0 ? places.Read(at, place) : KeptPlaceOf(kept, places, place)) {
    needs = place.kind == PlaceKind::Article ? place.file : "";
  } else {
    needs = *at == 0 && !kept.empty() ? "*" : "";
  }
  return needs.c_str();
}

// Whether the issue in folder has the place at (?at=, as velmira's --at
// reads it); when not (an empty one neither), VelmiraIssueText gives the
// line that says so and names every place there is.
EMSCRIPTEN_KEEPALIVE int VelmiraHasPlace(const char* folder, const char* at) {
  const PlaceMap places(MagazineMap(), folder);
  Place place;
  std::string error;
  pageText.clear();
  if (*at != 0 && places.Parse(at, place, error)) return 1;
  const std::string menus = places.MenuPlaces();
  const std::string articles = places.ArticlePlaces();
  pageText = *at == 0 ? Format(Tr("The address names no place (its ?at= is empty): "
                                  "this issue has %s (a menu and its highlighted "
                                  "entry) and %s (an article and its page). The "
                                  "magazine opens at its start."),
                               menus.c_str(), articles.c_str())
                      : Format(Tr("The address's place “%s” is not in this "
                                  "issue, which has %s (a menu and its highlighted "
                                  "entry) and %s (an article and its page). The "
                                  "magazine opens at its start."),
                               at, menus.c_str(), articles.c_str());
  pageText += "\n";
  return 0;
}

// The name the issue's issue.ini gives, after VelmiraCheckIssue; empty
// without one, and the page keeps its own title.
EMSCRIPTEN_KEEPALIVE const char* VelmiraIssueName() {
  return issueName.c_str();
}

// How many of the two picture files the last check found whole: a new issue
// replaces the one running only with both.
EMSCRIPTEN_KEEPALIVE int VelmiraSoundPictures() {
  return soundPictures;
}

// The same of the issue in folder, without the rest of the check: whether a
// start can go on before the articles are in.
EMSCRIPTEN_KEEPALIVE int VelmiraCountSoundPictures(const char* folder) {
  return SoundPictures(folder);
}

EMSCRIPTEN_KEEPALIVE const char* VelmiraIssueText() {
  return pageText.c_str();
}

// What the end screen shows: the console's text, then after a runtime error
// the native program's line that says what went wrong.
EMSCRIPTEN_KEEPALIVE const char* VelmiraEndText() {
  pageText = ConsoleTextUtf8(lastRun.start.farewell);
  const std::string line = RuntimeErrorLine(lastRun.issueFolder, lastRun.heapBytes);
  if (!line.empty()) {
    if (!pageText.empty() && pageText.back() != '\n') pageText += '\n';
    pageText += "velmira: " + line + "\n";
  }
  return pageText.c_str();
}

// The page's speed control: the machine goes on at the new speed at once.
EMSCRIPTEN_KEEPALIVE void VelmiraSetSpeed(double speed) {
  SetMachineSpeed(speed);
}

EMSCRIPTEN_KEEPALIVE void VelmiraStop() {
  page.Stop();
}

EMSCRIPTEN_KEEPALIVE void VelmiraKey(int scanCode, int pressed) {
  page.Key(static_cast<uint16_t>(scanCode), pressed != 0);
}

EMSCRIPTEN_KEEPALIVE void VelmiraLockKeys(int capsLock, int numLock) {
  page.LockKeys(capsLock != 0, numLock != 0);
}

// A click or tap at (x, y) of the 320 x 200 picture; 1 when it asks for keys.
EMSCRIPTEN_KEEPALIVE int VelmiraPoint(int x, int y) {
  return page.Pointer().Click(x, y) ? 1 : 0;
}

// A wheel notch or a gamepad's stick: forward moves down or turns on.
EMSCRIPTEN_KEEPALIVE void VelmiraStep(int forward) {
  page.Pointer().Step(forward != 0);
}

// The right or back button, a gamepad's B.
EMSCRIPTEN_KEEPALIVE void VelmiraBack() {
  page.Pointer().Back();
}

// A gamepad's shoulder button.
EMSCRIPTEN_KEEPALIVE void VelmiraTurnPage(int forward) {
  page.Pointer().TurnPage(forward != 0);
}

EMSCRIPTEN_KEEPALIVE void VelmiraHoldAtNextWait() {
  page.HoldAtNextWait();
}

// The program's checks for a key since its start: the wave's pace, for the
// page's tests of the speed control.
EMSCRIPTEN_KEEPALIVE double VelmiraKeyChecks() {
  return static_cast<double>(page.KeyChecks());
}

// Emulated time since the machine's start, for the page's tests of pacing.
EMSCRIPTEN_KEEPALIVE double VelmiraEmulatedMilliseconds() {
  return static_cast<double>(EmulatedNow()) / kPicosecondsPerMillisecond;
}
}

// The page starts the program once the issue is in place.
int main() {
  return 0;
}
