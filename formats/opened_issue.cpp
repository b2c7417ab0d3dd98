#include "formats/opened_issue.h"

#include "formats/reading.h"

namespace velmira::formats {

OpenedIssue OpenIssue(const std::string& folder) {
  OpenedIssue issue;
  issue.folder = folder;
  issue.check = CheckIssue(folder);
  issue.ini = ReadIssueIni(folder);
  if (issue.ini.found) issue.start = StartParametersOf(issue.ini.words);
  issue.readingFile = ReadingFileFor(folder);
  return issue;
}

std::vector<std::string> OpenedIssue::Messages() const {
  if (!IsIssue()) return {NotAnIssueMessage(folder)};
  std::vector<std::string> messages = check.problems;
  messages.insert(messages.end(), ini.errors.begin(), ini.errors.end());
  messages.insert(messages.end(), ini.warnings.begin(), ini.warnings.end());
  return messages;
}

}  // namespace velmira::formats
