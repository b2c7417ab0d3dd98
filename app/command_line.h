// The velmira command line: the options that set up the emulated machine and
// the front end (the program itself reads none).
#pragma once

#include <iosfwd>
#include <string>

#include "frontends/window/window.h"
#include "platform/machine.h"

constexpr int kExitBadCommandLine = 2;

struct CommandLine {
  MachineConfig machine;  // issueFolder is left for the caller to choose
  WindowOptions window;
  bool headless = false;    // --headless, or implied by --script
  std::string scriptFile;   // empty: none; "-": standard input
  std::string issueFolder;  // ISSUE_DIR as given; empty: the sample issue
};

// The smallest heap, a whole number of KiB, with which the magazine shows
// every picture; with less, --heap is warned of.
uint32_t HeapShowingEveryImage();

// Parses argv into commandLine. False when the program must not start: --help
// or --version was answered on out (exitStatus 0), or an option was refused
// with a one-line message naming it on err (exitStatus 2).
bool ParseCommandLine(int argc, const char* const* argv, CommandLine& commandLine,
                      std::ostream& out, std::ostream& err, int& exitStatus);
