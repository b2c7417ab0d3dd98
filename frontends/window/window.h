// The window front end: shows the emulated display in an SDL2 window, paces
// emulated time to real time, and reports host keys to the emulated keyboard.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "formats/issue_ini.h"
#include "formats/place.h"
#include "platform/machine.h"
#include "platform/program_place.h"

namespace velmira::window {

// The issue the window starts next: one dropped onto it, or a preview's new
// build; its folder, and its problems.
struct IssueToRun {
  std::string folder;
  std::vector<std::string> problems;
  std::vector<std::string> outlook;  // what a reader will see of them
  platform::StartParameters start;   // the issue's own words, from its issue.ini
  formats::IssueWords words = formats::SampleIssueWords();  // and as the title speaks them
  std::string readingFile;                                  // where its reading is kept
  bool newBuild = false;  // a preview's new build: it opens where the reader is
};

struct WindowOptions {
  bool fullscreen = false;
  int scale = 0;  // N x 320 wide; 0 chooses the largest that fits the screen
  bool squarePixels = false;
  bool unpaced = false;             // --speed max: run as fast as the host goes
  bool fourByThreeCapture = false;  // --record-4x3: F11 captures 640 x 480 instead of 320 x 200
  // Where F12 and F11 save; empty: the current folder.
  std::string captureFolder;
  // --exit-at-once: the program's end closes the window at once, with no
  // text screen after it.
  bool exitAtOnce = false;
  // The issue's problems, shown on a text screen before the magazine starts,
  // under what a reader will see because of them (outlook).
  std::vector<std::string> problems;
  std::vector<std::string> outlook;
  // Shown in the window for a few seconds as it opens.
  std::vector<std::string> warnings;
  // Called each time the program ends by itself, with the configuration it
  // ran on, before the text screen: the console text goes to standard output
  // there.
  std::function<void(const platform::MachineConfig&)> programEnded;
  // What the program's end means in words, shown on the text screen under
  // its own text (a runtime error's explanation, which a menu launch shows
  // nowhere else); empty: nothing is added.
  std::function<std::string(const platform::MachineConfig&)> endInWords;
  // Checks what was dropped onto the window, or a preview's new build: true
  // with the issue, or false with the reason it is not one. Empty: drops and
  // builds are refused.
  std::function<bool(const std::string& path, IssueToRun& issue, std::string& error)> checkIssue;
  // The issue's words (issue.ini): its name is the window's title, followed
  // by where the reader is, in the menus' names and the leave entry's.
  formats::IssueWords words = formats::SampleIssueWords();
  // Where the last reading of the issue is kept (formats/reading.h); empty:
  // none is replayed or kept. fresh (--fresh): none is replayed, the new one kept.
  std::string readingFile;
  bool fresh = false;
  // The program's menus (shell's MagazineMap), for the way to a place.
  platform::ProgramMap map;
  // --at: the first start goes to this place instead.
  std::optional<formats::Place> at;
  // --follow FD: a preview's messages come on FD (follow_channel.h); -1: none.
  // Its new builds start the issue again where the reader was.
  int followFd = -1;
};

// Opens the window and runs program in it on a machine reset with config
// (RunProgram). When the program ends by itself the window shows the text
// screen it left, until Enter runs it again (on the same machine, reset) or
// Esc or closing ends the window (unless exitAtOnce). Returns the exit status
// for the process: the program's exit code of the last run that ended, or 0
// when the window was closed while it ran. When no window can be opened it
// returns 1 with a one-line reason in error.
int RunInWindow(void (*program)(), const platform::MachineConfig& config,
                const WindowOptions& options, std::string& error);

}  // namespace velmira::window
