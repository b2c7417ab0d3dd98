// The shelf's search index on any bytes as the issues' text: words folded
// and taken to their stems through the Polish dictionary (when installed),
// then the parts written. Every part has a path of safe names and is JSON;
// every word of every line is found as the page does it (its part, its
// form's stems or itself, their hits or chunks of hits) on the page that
// holds it.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tests/fuzz/fuzz_support.h"
#include "tools/issue/search_index.h"

using namespace velmira::tools;
using Json = nlohmann::json;

namespace {

Stemmer& PolishStemmer() {
  static Stemmer stemmer(PolishDictionary());
  return stemmer;
}

struct Line {
  size_t issue;
  std::string article;
  int page;
  std::string text;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first byte: with the dictionary or without; each line of the rest a
  // line of text; a form feed begins the next page, a vertical tab the next
  // article, a line "@@" the next issue.
  // Longer texts find nothing more (a stem's hits are cut into chunks past
  // a hundred pages) and slow the run.
  if (size == 0 || size > 1200) return 0;
  Stemmer* stemmer = (data[0] & 1) && PolishStemmer().Ready() ? &PolishStemmer() : nullptr;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  SearchIndex index(stemmer);
  std::vector<Line> lines;
  size_t issue = index.AddIssue({"issues/a/", "A", "", {{"a0", "T"}}});
  int article = 0;
  int page = 1;
  size_t at = 0;
  while (at <= text.size()) {
    const size_t end = std::min(text.find('\n', at), text.size());
    std::string line(text.substr(at, end - at));
    at = end + 1;
    if (line == "@@") {
      issue = index.AddIssue({"issues/b/", line, "", {}});
      article = 0;
      page = 1;
      continue;
    }
    for (const char c : line) {
      if (c == '\f') ++page;
      if (c == '\v') ++article, page = 1;
    }
    lines.push_back({issue, "a" + std::to_string(article), page, line});
    index.AddLine(issue, lines.back().article, page, line);
  }
  const std::map<std::string, std::string> parts = index.Parts();
  static const std::regex kPath(
      "search/(w/[a-z0-9]+|w/x[0-9a-f]+|h/([a-z0-9]+|x[0-9a-f]+)-[0-9]+|i/[0-9]+)\\.json");
  std::map<std::string, Json> read;
  for (const auto& [path, bytes] : parts) {
    FUZZ_CHECK(std::regex_match(path, kPath), "a part's path: %s", path.c_str());
    try {
      read[path] = Json::parse(bytes);
    } catch (const Json::exception& failure) {
      FUZZ_CHECK(false, "%s is no JSON: %s", path.c_str(), failure.what());
    }
  }
  const auto part = [&](const std::string& folded) -> const Json& {
    static const Json none = Json::object();
    const auto found = read.find("search/w/" + PartKey(folded) + ".json");
    return found == read.end() ? none : found->second;
  };
  // Each stem's pages, read once: [issue, article, page] of its hits.
  std::map<std::string, std::set<Json>> pagesOf;
  const auto pages = [&](const std::string& stem) -> const std::set<Json>& {
    const auto known = pagesOf.find(stem);
    if (known != pagesOf.end()) return known->second;
    const Json& stemPart = part(stem);
    FUZZ_CHECK(stemPart.contains("s") && stemPart["s"].contains(stem), "the stem %s is in no part",
               stem.c_str());
    const Json& entry = stemPart["s"][stem];
    Json hits = entry.value("h", Json::array());
    for (int k = 0; k < entry.value("c", 0); ++k) {
      const std::string chunk = "search/h/" + SafeName(stem) + "-" + std::to_string(k) + ".json";
      FUZZ_CHECK(read.contains(chunk), "%s is missing", chunk.c_str());
      for (const Json& hit : read[chunk]) hits.push_back(hit);
    }
    FUZZ_CHECK(hits.size() == entry["n"].get<size_t>(), "%s: %zu hits, n = %zu", stem.c_str(),
               hits.size(), entry["n"].get<size_t>());
    std::set<Json>& found = pagesOf[stem];
    for (const Json& hit : hits) found.insert(Json::array({hit[0], hit[1], hit[2]}));
    return found;
  };
  for (const Line& line : lines) {
    const Json page = Json::array({line.issue, line.article, line.page});
    for (const std::string& word : WordsOf(line.text)) {
      const std::string form = FoldWord(word);
      FUZZ_CHECK(!form.empty(), "a word folds to nothing");
      const Json& formPart = part(form);
      const Json stems = formPart.contains("f") && formPart["f"].contains(form)
                             ? formPart["f"][form]
                             : Json::array({form});
      bool found = false;
      for (const Json& stem : stems) found = found || pages(stem.get<std::string>()).contains(page);
      FUZZ_CHECK(found, "%s of issue %zu, %s page %d leads not to its page", form.c_str(),
                 line.issue, line.article.c_str(), line.page);
    }
  }
  return 0;
}
