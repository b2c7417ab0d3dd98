// CLI11 speaks English of its own: its help headings and labels ("Usage:",
// "Options:", "REQUIRED") and the messages of the errors it throws. These
// put both in the reader's language (host/text/translation.h), so a command's
// help and its usage errors read as the rest of what it says.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace velmira::host {

// Gives app and its subcommands translated help headings and labels, and
// the help flag's own text. Call once every option and subcommand is added.
void TranslateHelp(CLI::App& app);

// What is wrong with the command line that CLI11 refused with error, as one
// sentence in the reader's language naming the option or word at fault.
std::string DescribeParseError(const CLI::ParseError& error);

}  // namespace velmira::host
