// velmira-check: is a folder a complete, well-formed issue?
#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>

#include "formats/issue_check.h"
#include "formats/issue_ini.h"
#include "host/text/format.h"
#include "host/text/translation.h"
#include "tools/lib/tool_status.h"

using namespace velmira::platform;
using namespace velmira::host;
using namespace velmira::formats;
using namespace velmira::tools;

namespace {

// The first paragraph of the help, wrapped to 78 columns.
std::string Description() {
  // The file list is put in before wrapping, because its length moves every line break after it;
  // that is why this paragraph is not broken by hand like the second one.
  const std::string text = Format(
      Tr("Checks that ISSUE_DIR holds a complete, well-formed issue: the pictures %s "
         "(names in any case, as on a DOS disk); each picture 64003 bytes "
         "beginning with \"PIC\"; each article a whole number of 51-byte "
         "records, no length byte above 50, at most 1980 lines (99 pages). An issue.ini beside "
         "them, if there is one, is read too: each line that cannot be used is a problem, an "
         "unknown key a warning. An article with no text (no lines, or only blank ones) is a "
         "warning too."),
      IssueFileList().c_str());
  std::string wrapped;
  size_t column = 0;
  // Takes one word a turn. For the last word end is text.size(), so start becomes one more than
  // the size and the loop ends.
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    // Columns are characters: UTF-8 continuation bytes take none.
    const size_t length = static_cast<size_t>(
        std::count_if(text.begin() + static_cast<std::ptrdiff_t>(start),
                      text.begin() + static_cast<std::ptrdiff_t>(end),
                      [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    // The 1 is the space before the word. At column 70 a word of 7 makes exactly 78 and stays; a
    // word of 8 would make 79 and starts a new line. At column 0 there is no break, so a word
    // longer than 78 gets a line to itself without an empty line before it.
    if (column > 0 && column + 1 + length > 78) {
      wrapped += '\n';
      column = 0;
    } else if (column > 0) {
      wrapped += ' ';
      ++column;
    }
    // Copies bytes, while column advances by characters: the two differ as soon as a translation
    // has a letter outside ASCII.
    wrapped.append(text, start, end - start);
    column += length;
    start = end + 1;
  }
  return wrapped + "\n\n" +
         Tr("Prints one line per problem, naming the file (and the line of issue.ini),\n"
            "and exits with status 1; a good issue prints its warnings, then one line\n"
            "\"ISSUE_DIR: ok\", and exits with 0. Bad usage: 64.");
}

}  // namespace

int main(int argc, char** argv) {
  velmira::host::StartTranslations();
  CLI::App app(Description(), "velmira-check");
  std::string folder;
  app.add_option("ISSUE_DIR", folder, Tr("folder of the issue"))->required();
  int status = kToolOk;
  if (!ParseToolArguments(app, argc, argv, status)) return status;
  std::vector<std::string> problems = CheckIssue(folder).problems;
  const IssueIniRead ini = ReadIssueIni(folder);
  // Errors of issue.ini join the other problems, so they are printed with them and count towards
  // the exit status.
  problems.insert(problems.end(), ini.errors.begin(), ini.errors.end());
  for (const std::string& problem : problems) std::cout << problem << "\n";
  for (const std::string& warning : EmptyArticleWarnings(folder)) std::cout << warning << "\n";
  for (const std::string& warning : ini.warnings) std::cout << warning << "\n";
  // Only problems decide the status. Warnings are already printed by now and still allow the ok
  // line.
  if (!problems.empty()) return kToolBadInput;
  std::cout << folder << ": ok\n";
  return kToolOk;
}
