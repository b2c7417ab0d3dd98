// The issue.ini parser on any text: every problem names a line of the text
// (or the file: the encoding it was read in, the one counting those after
// the twentieth), none past the 1000th, every setting it keeps can be used
// (titles fit the font and the header, the farewell one line, the text read
// as lines or flow), and the text it writes for them reads back the same.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/article.h"
#include "formats/issue_ini.h"
#include "formats/typography.h"
#include "host/text/text_encoding.h"
#include "host/text/utf8.h"
#include "tests/fuzz/fuzz_support.h"

using namespace velmira::platform;
using namespace velmira::screen;
using namespace velmira::host;
using namespace velmira::formats;

namespace {

// Counts characters, not bytes, so a two-byte letter adds one. ReadUtf8Character has to move pos
// on for the loop to end, and text that is not valid UTF-8 stops the run here.
size_t Characters(std::string_view text) {
  size_t count = 0;
  char32_t c = 0;
  for (size_t pos = 0; pos < text.size(); ++count) {
    FUZZ_CHECK(ReadUtf8Character(text, pos, c), "a kept value is not UTF-8");
  }
  return count;
}

size_t Columns(std::string_view text) {
  size_t count = 0;
  char32_t c = 0;
  for (size_t pos = 0; pos < text.size();) {
    if (ReadUtf8Character(text, pos, c) && !IsCombiningMark(c)) ++count;
  }
  return count;
}

bool SameWords(const IssueWords& a, const IssueWords& b) {
  return a.name == b.name && a.date == b.date && a.farewell == b.farewell && a.text == b.text &&
         a.encoding == b.encoding && a.articleTexts == b.articleTexts &&
         a.articleEncodings == b.articleEncodings && a.titles == b.titles &&
         a.firstMenu == b.firstMenu && a.secondMenu == b.secondMenu &&
         a.reviewMenu == b.reviewMenu && a.leaveEntry == b.leaveEntry;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  std::vector<IssueIniProblem> problems;
  const IssueWords words = ParseIssueIni(text, problems);
  // The encoding it was read in when not UTF-8, twenty problems, one
  // counting the rest (of no line), and one for lines past the 1000th, at
  // most.
  const size_t first =
      !problems.empty() && problems[0].line == 0 && problems[0].message.starts_with("read as ") ? 1
                                                                                                : 0;
  FUZZ_CHECK(problems.size() <= 22 + first, "%zu problems", problems.size());
  for (size_t i = first; i < problems.size(); ++i) {
    const IssueIniProblem& problem = problems[i];
    if (problem.line == 0) {
      FUZZ_CHECK(i == 20 + first && (problem.message.ends_with("more problem") ||
                                     problem.message.ends_with("more problems")),
                 "problem %zu of no line: %s", i, problem.message.c_str());
      continue;
    }
    FUZZ_CHECK(problem.line <= lines && problem.line <= 1001, "problem on line %zu of %zu",
               problem.line, lines);
    FUZZ_CHECK(problem.line < 1001 || i + 1 == problems.size(), "the cut is not the last problem");
    FUZZ_CHECK(!problem.message.empty(), "problem on line %zu says nothing", problem.line);
  }
  FUZZ_CHECK(Columns(words.farewell) <= kFarewellMaxChars, "farewell too long");
  for (size_t i = 0; i < kIssueArticleCount; ++i) {
    const std::string& text = ArticleTextOf(words, i);
    FUZZ_CHECK(text == "lines" || text == "flow", "text = %s", text.c_str());
    TextEncoding encoding = TextEncoding::Utf8;
    const std::string& named = ArticleEncodingOf(words, i);
    FUZZ_CHECK(named.empty() || TextEncodingNamed(named, encoding), "encoding = %s", named.c_str());
  }
  for (const std::string& title : words.titles) {
    std::string codes;
    std::vector<std::string> warnings;
    TextToLineCodes(title, codes, warnings);
    FUZZ_CHECK(codes.size() <= kTitleMaxChars, "a kept title does not fit: %s", title.c_str());
  }
  for (const std::string* value :
       {&words.name, &words.firstMenu, &words.secondMenu, &words.reviewMenu, &words.leaveEntry}) {
    FUZZ_CHECK(!value->empty() && Characters(*value) > 0, "an empty value was kept");
  }
  (void)StartParametersOf(words);

  std::vector<IssueIniProblem> again;
  const IssueWords read = ParseIssueIni(IssueIniText(words), again);
  // Only a title's characters stored as ? are told again.
  for (const IssueIniProblem& problem : again) {
    FUZZ_CHECK(problem.warning && problem.message.starts_with("[titles] "),
               "the written text has a problem: %s", problem.message.c_str());
  }
  FUZZ_CHECK(SameWords(read, words), "the written text reads back otherwise");
  return 0;
}
