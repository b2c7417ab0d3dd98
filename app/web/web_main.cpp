// The web page's entry points: the page fetches an issue into the browser's
// file system, then runs the magazine on it, as many times as the reader
// starts it again.
#include <emscripten.h>

#include <string>

#include "host/web/web_front_end.h"
#include "host/web/web_text.h"
#include "platform/clock.h"
#include "shell/magazine.h"

extern "C" {

// Runs the magazine on the issue in folder; resolves (through Asyncify) to
// the exit status when the program ends, or -1 when the page stopped it.
EMSCRIPTEN_KEEPALIVE int VelmiraRun(const char* folder) {
  MachineConfig config;
  config.issueFolder = folder;
  ProgramStatus status = RunInPage(RunMagazineProgram, config);
  return status.programEnded ? status.exitStatus : -1;
}

// What the end screen shows: the console's text.
EMSCRIPTEN_KEEPALIVE const char* VelmiraEndText() {
  static std::string text;
  text = ConsoleTextUtf8();
  return text.c_str();
}

EMSCRIPTEN_KEEPALIVE void VelmiraStop() {
  StopPageRun();
}

EMSCRIPTEN_KEEPALIVE void VelmiraKey(int scanCode, int pressed) {
  PageKey(static_cast<uint16_t>(scanCode), pressed != 0);
}

EMSCRIPTEN_KEEPALIVE void VelmiraHoldAtNextWait() {
  HoldAtNextWait();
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
