// What every authoring tool exits with, and its command-line parse.
#pragma once

#include <CLI/CLI.hpp>
#include <iostream>
#include <string>

#include "host/command_line/command_line_texts.h"
#include "host/files/stop_signals.h"
#include "host/text/format.h"
#include "host/text/translation.h"

namespace velmira::tools {

constexpr int kToolOk = 0;
constexpr int kToolBadInput = 1;  // bad input, or a file that cannot be read or written
constexpr int kToolBadUsage = 64;

// The message for a command line that CLI11 refused: for a tool with
// subcommands and none given or none known, the word that was given and the
// subcommands there are.
inline std::string ToolUsageProblem(CLI::App& app, int argc, char** argv,
                                    const CLI::ParseError& error) {
  const std::vector<CLI::App*> subcommands = app.get_subcommands([](CLI::App*) { return true; });
  if (subcommands.empty() || !app.get_subcommands().empty()) return host::DescribeParseError(error);
  std::string known;
  for (const CLI::App* subcommand : subcommands) {
    known += (known.empty() ? "" : ", ") + subcommand->get_name();
  }
  if (argc < 2) return host::Format(host::Tr("a subcommand is required: %s"), known.c_str());
  // Nothing was parsed, so the first word is where it went wrong.
  const std::string word = argv[1];
  if (word.starts_with("-")) {
    return host::Format(host::Tr("unknown option '%s'; the subcommands are %s"), word.c_str(),
                        known.c_str());
  }
  return host::Format(host::Tr("unknown subcommand '%s'; the subcommands are %s"), word.c_str(),
                      known.c_str());
}

// Parses the command line; false when the tool is to stop at once with
// status: 0 after --help, kToolBadUsage otherwise, its message on stderr as
// "TOOL: what is wrong". Help and messages are in the reader's language.
// From here on a stop signal removes the new files of outputs being written.
inline bool ParseToolArguments(CLI::App& app, int argc, char** argv, int& status) {
  host::TranslateHelp(app);
  host::CatchStopSignals(true);
  try {
    app.parse(argc, argv);
    return true;
  } catch (const CLI::CallForHelp& e) {
    status = app.exit(e) == 0 ? kToolOk : kToolBadUsage;
  } catch (const CLI::CallForAllHelp& e) {
    status = app.exit(e) == 0 ? kToolOk : kToolBadUsage;
  } catch (const CLI::ParseError& e) {
    std::cerr << app.get_name() << ": " << ToolUsageProblem(app, argc, argv, e) << "\n"
              << host::Tr("Run with --help for more information.") << "\n";
    status = kToolBadUsage;
  }
  return false;
}

}  // namespace velmira::tools
