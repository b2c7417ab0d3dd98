// The issue.ini parser on any text: every problem names a line of the text
// (but the one counting those after the twentieth), none past the 1000th,
// every setting it keeps can be used (titles fit the font and the header, the
// farewell one line, the text read as lines or flow), and the text it writes
// for them reads back the same.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/article.h"
#include "formats/issue_ini.h"
#include "host/text/utf8.h"
#include "tests/fuzz/fuzz_support.h"

using namespace velmira::platform;
using namespace velmira::screen;
using namespace velmira::host;
using namespace velmira::formats;

namespace {

size_t Characters(std::string_view text) {
  size_t count = 0;
  char32_t c = 0;
  for (size_t pos = 0; pos < text.size(); ++count) {
    FUZZ_CHECK(ReadUtf8Character(text, pos, c), "a kept value is not UTF-8");
  }
  return count;
}

bool SameSettings(const IssueSettings& a, const IssueSettings& b) {
  return a.name == b.name && a.farewell == b.farewell && a.text == b.text && a.titles == b.titles &&
         a.firstMenu == b.firstMenu && a.secondMenu == b.secondMenu &&
         a.reviewMenu == b.reviewMenu && a.leaveEntry == b.leaveEntry;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  std::vector<IssueIniProblem> problems;
  const IssueSettings settings = ParseIssueIni(text, problems);
  // Twenty problems, one counting the rest (of no line), and one for lines
  // past the 1000th, at most.
  FUZZ_CHECK(problems.size() <= 22, "%zu problems", problems.size());
  for (size_t i = 0; i < problems.size(); ++i) {
    const IssueIniProblem& problem = problems[i];
    if (problem.line == 0) {
      FUZZ_CHECK(i == 20 && (problem.message.ends_with("more problem") ||
                             problem.message.ends_with("more problems")),
                 "problem %zu of no line: %s", i, problem.message.c_str());
      continue;
    }
    FUZZ_CHECK(problem.line <= lines && problem.line <= 1001, "problem on line %zu of %zu",
               problem.line, lines);
    FUZZ_CHECK(problem.line < 1001 || i + 1 == problems.size(), "the cut is not the last problem");
    FUZZ_CHECK(!problem.message.empty(), "problem on line %zu says nothing", problem.line);
  }
  FUZZ_CHECK(Characters(settings.farewell) <= kFarewellMaxChars, "farewell too long");
  FUZZ_CHECK(settings.text == "lines" || settings.text == "flow", "text = %s",
             settings.text.c_str());
  for (const std::string& title : settings.titles) {
    std::string codes;
    std::vector<std::string> errors;
    FUZZ_CHECK(TextToLineCodes(title, codes, errors) && codes.size() <= kTitleMaxChars,
               "a kept title does not fit: %s", title.c_str());
  }
  for (const std::string* value : {&settings.name, &settings.firstMenu, &settings.secondMenu,
                                   &settings.reviewMenu, &settings.leaveEntry}) {
    FUZZ_CHECK(!value->empty() && Characters(*value) > 0, "an empty value was kept");
  }
  (void)StartParametersOf(settings);

  std::vector<IssueIniProblem> again;
  const IssueSettings read = ParseIssueIni(IssueIniText(settings), again);
  FUZZ_CHECK(again.empty(), "the written text has a problem: %s",
             again.empty() ? "" : again.front().message.c_str());
  FUZZ_CHECK(SameSettings(read, settings), "the written text reads back otherwise");
  return 0;
}
