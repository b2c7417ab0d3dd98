// An issue folder as the reader opens it, the same wherever it is opened:
// velmira at its start and for a drop or a preview's build, the web page, and
// the web edition. The check of its eleven files, its words from issue.ini
// with what the program is given at its start, and where its last reading is
// kept.
#pragma once

#include <string>
#include <vector>

#include "formats/issue_check.h"
#include "formats/issue_ini.h"
#include "platform/start_parameters.h"

namespace velmira::formats {

struct OpenedIssue {
  std::string folder;
  IssueCheck check;
  // The issue's words, the sample's where issue.ini gives none; a bad line
  // keeps the sample's value for its key.
  IssueIniRead ini;
  // From issue.ini; without one, none: the magazine starts as published.
  platform::StartParameters start;
  std::string readingFile;  // ReadingFileFor(folder)

  // A folder with none of the files is no issue at all; one with some of
  // them runs as the period program would, after its problems are named.
  bool IsIssue() const { return check.filesFound > 0; }

  // The lines written about the issue before it runs, each without the
  // program's name: the check's problems, then issue.ini's errors and
  // warnings; for a folder that is no issue, the one line that says so.
  std::vector<std::string> Messages() const;
};

OpenedIssue OpenIssue(const std::string& folder);

}  // namespace velmira::formats
