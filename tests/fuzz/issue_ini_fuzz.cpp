// issue.ini's parser. Any bytes: every problem names a line of the text (or
// the file as a whole), every setting it takes is one the magazine can show
// (titles that fit the font and the header, a farewell of one console line,
// text lines or flow), and the file written from those settings reads back
// as the same settings with no problem.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/article.h"
#include "formats/issue_ini.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

size_t LineCount(std::string_view text) {
  size_t lines = 0;
  for (size_t pos = 0; pos < text.size(); ++lines) {
    const size_t end = text.find('\n', pos);
    pos = end == std::string_view::npos ? text.size() : end + 1;
  }
  return lines;
}

bool SameSettings(const IssueSettings& a, const IssueSettings& b) {
  return a.name == b.name && a.farewell == b.farewell && a.text == b.text && a.titles == b.titles &&
         a.firstMenu == b.firstMenu && a.secondMenu == b.secondMenu &&
         a.reviewMenu == b.reviewMenu && a.leaveEntry == b.leaveEntry;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<IssueIniProblem> problems;
  const IssueSettings settings = ParseIssueIni(text, problems);
  const size_t lines = LineCount(text);
  for (const IssueIniProblem& problem : problems) {
    FUZZ_CHECK(problem.line <= lines, "problem on line %zu of %zu", problem.line, lines);
    FUZZ_CHECK(!problem.message.empty(), "a problem without a message");
  }
  FUZZ_CHECK(settings.text == "lines" || settings.text == "flow", "text = %s",
             settings.text.c_str());
  for (const std::string& title : settings.titles) {
    std::string codes;
    std::vector<std::string> errors;
    FUZZ_CHECK(TextToLineCodes(title, codes, errors), "a title the font cannot show: %s",
               title.c_str());
    FUZZ_CHECK(codes.size() <= kTitleMaxChars, "a title of %zu characters", codes.size());
  }
  const StartParameters start = StartParametersOf(settings);
  (void)start;

  std::vector<IssueIniProblem> again;
  const IssueSettings read = ParseIssueIni(IssueIniText(settings), again);
  FUZZ_CHECK(again.empty(), "the written file has a problem: %s",
             again.empty() ? "" : again[0].message.c_str());
  FUZZ_CHECK(SameSettings(read, settings), "the written file reads as other settings");
  return 0;
}
