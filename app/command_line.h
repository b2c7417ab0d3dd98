// The velmira command line: the options that set up the emulated machine and
// the front end (the program itself reads none).
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "frontends/window/window.h"
#include "platform/machine.h"

namespace velmira::app {

// A usage error (a bad option or folder), as sysexits' EX_USAGE: 2 stays the
// program's runtime error 2 (file not found).
constexpr int kExitBadCommandLine = 64;

// Which of the window's settings the command line gave, so that the
// settings file leaves them alone.
struct GivenOptions {
  bool scale = false;
  bool fullscreen = false;
  bool squarePixels = false;
  bool fourByThreeCapture = false;
  bool speed = false;
  bool captureFolder = false;
};

struct CommandLine {
  platform::MachineConfig machine;  // issueFolder is left for the caller to choose
  window::WindowOptions window;
  bool headless = false;          // --headless, or implied by --script
  std::string scriptFile;         // empty: none; "-": standard input
  std::string issueFolder;        // ISSUE_DIR as given; empty: the sample issue
  std::string configFile;         // --config FILE; empty: the usual settings file
  std::optional<std::string> at;  // --at PLACE as given (an empty one is refused)
  GivenOptions given;
  // Warnings said on err, for the window to show too.
  std::vector<std::string> warnings;
};

// --speed's value: a factor from 0.01 to 100, or max (unpaced).
bool ParseSpeed(const std::string& text, double& factor, bool& unpaced);
// --scale's value: a whole number from 1 to 16.
bool ParseScale(const std::string& text, int& scale);

// The smallest heap, a whole number of KiB, with which the magazine shows
// every picture; with less, --heap is warned of.
uint32_t HeapShowingEveryImage();

// Parses argv into commandLine. False when the program must not start: --help
// or --version was answered on out (exitStatus 0), or an option was refused
// with a one-line message naming it on err (exitStatus 64).
bool ParseCommandLine(int argc, const char* const* argv, CommandLine& commandLine,
                      std::ostream& out, std::ostream& err, int& exitStatus);

}  // namespace velmira::app
