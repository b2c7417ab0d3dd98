// What every authoring tool exits with, and its command-line parse.
#pragma once

#include <CLI/CLI.hpp>

constexpr int kToolOk = 0;
constexpr int kToolBadInput = 1;  // bad input, or a file that cannot be read or written
constexpr int kToolBadUsage = 2;

// Parses the command line; false when the tool is to stop at once with
// status: 0 after --help, kToolBadUsage (with CLI11's message) otherwise.
inline bool ParseToolArguments(CLI::App& app, int argc, char** argv, int& status) {
  try {
    app.parse(argc, argv);
    return true;
  } catch (const CLI::ParseError& e) {
    status = app.exit(e) == 0 ? kToolOk : kToolBadUsage;
    return false;
  }
}
