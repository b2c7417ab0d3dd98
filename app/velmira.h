// The velmira command: parses the command line, chooses the issue and the
// front end, runs the magazine and gives the exit status for the process.
#pragma once

#include <string>

#include "platform/window/window.h"

constexpr int kExitRunFailed = 1;
constexpr int kExitBadScript = 64;

// The window front end, when the build has one (RunInWindow).
using WindowRunner = int (*)(void (*program)(), const WindowOptions& options, std::string& error);

// Runs the whole command; runInWindow may be null for a build without a window.
int RunVelmira(int argc, const char* const* argv, WindowRunner runInWindow);
