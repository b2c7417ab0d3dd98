// The tools' article reader and writer. Any bytes as an article file: the text
// the reader makes turns back into lines that show the same whenever it warned of
// nothing. Any bytes as text, as text lines or flowing: what the writer accepts
// is a well-formed article file, and reading it and writing it again gives the
// same file.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/article.h"
#include "formats/issue_check.h"
#include "tests/fuzz/fuzz_support.h"

using namespace velmira::platform;
using namespace velmira::screen;
using namespace velmira::host;
using namespace velmira::formats;

namespace {

// A record's line as a reader shows it: the characters its length byte
// covers, then blank cells to 50.
std::string ShownLine(const uint8_t* record) {
  std::string line(reinterpret_cast<const char*>(record + 1),
                   std::min<size_t>(record[0], kArticleLineChars));
  line.resize(kArticleLineChars, ' ');
  return line;
}

// The same lines: record count and what each record shows.
bool SameLines(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() / kArticleRecordSize != b.size() / kArticleRecordSize) return false;
  for (size_t at = 0; at + kArticleRecordSize <= a.size(); at += kArticleRecordSize) {
    if (ShownLine(&a[at]) != ShownLine(&b[at])) return false;
  }
  return true;
}

void ReadArticleBytes(const std::vector<uint8_t>& file) {
  const std::vector<std::string> problems = ArticleProblems(file);
  std::vector<std::string> warnings;
  const std::string text = ArticleToText(file, warnings);
  FUZZ_CHECK(warnings.size() >= problems.size(), "the reader hides a problem");
  if (!warnings.empty()) return;
  std::vector<uint8_t> again;
  std::vector<std::string> errors, writeWarnings;
  FUZZ_CHECK(TextToArticle(text, again, errors, writeWarnings), "the reader's text is refused: %s",
             errors.empty() ? "" : errors[0].c_str());
  FUZZ_CHECK(SameLines(file, again), "the reader's text makes other lines");
}

// Text lines or flowing text: the file read back is text lines either way.
void WriteText(std::string_view text, ArticleTextMode mode) {
  std::vector<uint8_t> file;
  std::vector<std::string> errors, warnings;
  ArticleTextOptions options;
  options.mode = mode;
  if (!TextToArticle(text, file, errors, warnings, options)) {
    FUZZ_CHECK(!errors.empty(), "a refusal without a message");
    return;
  }
  FUZZ_CHECK(errors.empty(), "accepted with errors");
  FUZZ_CHECK(ArticleProblems(file).empty(), "the writer made a damaged file");
  std::vector<std::string> readWarnings;
  const std::string read = ArticleToText(file, readWarnings);
  if (!readWarnings.empty()) return;
  std::vector<uint8_t> again;
  FUZZ_CHECK(TextToArticle(read, again, errors, warnings), "read-back text refused");
  FUZZ_CHECK(again == file, "writing the read-back text gives another file");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if (data[0] & 1) {
    ReadArticleBytes(std::vector<uint8_t>(data + 1, data + size));
  } else {
    WriteText(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1),
              data[0] & 2 ? ArticleTextMode::Flow : ArticleTextMode::Lines);
  }
  return 0;
}
