// velmira-check: is a folder a complete, well-formed issue?
#include <CLI/CLI.hpp>
#include <iostream>

#include "formats/issue_check.h"
#include "tools/lib/tool_status.h"

namespace {

const char* const kDescription =
    "Checks that ISSUE_DIR holds a complete, well-formed issue: the picture files\n"
    "file001.dat and file002.dat and the article files mk2.vel fif.vel tim.vel\n"
    "mnt.vel lis.vel zab.vel dow.vel odr.vel now.vel (names in any case, as on a\n"
    "DOS disk); each picture 64003 bytes beginning with \"PIC\"; each article a\n"
    "whole number of 51-byte records, no length byte above 50, at most 1980 lines\n"
    "(99 pages).\n"
    "\n"
    "Prints one line per problem, naming the file, and exits with status 1; a\n"
    "good issue prints one line \"ISSUE_DIR: ok\" and exits with 0. Bad usage: 64.";

}  // namespace

int main(int argc, char** argv) {
  CLI::App app(kDescription, "velmira-check");
  std::string folder;
  app.add_option("ISSUE_DIR", folder, "folder of the issue")->required();
  int status = kToolOk;
  if (!ParseToolArguments(app, argc, argv, status)) return status;
  const std::vector<std::string> problems = CheckIssue(folder).problems;
  for (const std::string& problem : problems) std::cout << problem << "\n";
  if (!problems.empty()) return kToolBadInput;
  std::cout << folder << ": ok\n";
  return kToolOk;
}
