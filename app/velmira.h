// The velmira command: parses the command line, chooses the issue and the
// front end, runs the magazine and gives the exit status for the process.
#pragma once

namespace velmira::app {

constexpr int kExitRunFailed = 1;
constexpr int kExitBadScript = 64;

// Runs the whole command.
int RunVelmira(int argc, const char* const* argv);

}  // namespace velmira::app
