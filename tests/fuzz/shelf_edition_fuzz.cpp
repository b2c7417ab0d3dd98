// An edition's edition.json as the shelf reads it (an edition joined with
// --prebuilt comes from elsewhere), on any bytes: an error names the file;
// what is kept names its articles by safe stems and its pages 1 to 65535,
// and the shelf's pages, sitemap, feed and search index made of it are
// UTF-8 of XML's characters and JSON that parses.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "tests/fuzz/fuzz_support.h"
#include "tools/issue/search_index.h"
#include "tools/issue/shelf_edition.h"
#include "tools/issue/shelf_site.h"

using namespace velmira::tools;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ShelfIssue issue;
  issue.folder = issue.slug = "a";
  issue.name = "A";
  issue.date = "1995-01-02";
  issue.pages = {"index.html"};
  std::string error;
  if (!ParseEditionJson(text, "a/edition.json", issue, error)) {
    FUZZ_CHECK(error.starts_with("a/edition.json: "), "the error names no file: %s", error.c_str());
    FUZZ_CHECK(issue.name == "A" && issue.articles.empty(), "a refused edition was kept in part");
    return 0;
  }
  SearchIndex index(nullptr);
  const size_t number = index.AddIssue({"issues/a/", issue.name, issue.date, {}});
  for (const ShelfArticle& article : issue.articles) {
    FUZZ_CHECK(!article.stem.empty() &&
                   article.stem.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRS"
                                                  "TUVWXYZ0123456789_-") == std::string::npos,
               "an article's stem: %s", article.stem.c_str());
    for (const ShelfPage& page : article.pages) {
      FUZZ_CHECK(page.number >= 1 && page.number <= 65535, "page %d", page.number);
      index.AddLine(number, article.stem, page.number, page.text);
    }
  }
  for (const auto& [path, bytes] :
       ShelfFiles({"S", "", "https://example.org/", "pl"}, {issue}, true)) {
    FUZZ_CHECK(XmlText(bytes), "%s is no UTF-8 text of XML's characters", path.c_str());
    if (path.ends_with(".json")) {
      FUZZ_CHECK(nlohmann::json::accept(bytes), "%s is no JSON", path.c_str());
    }
  }
  for (const auto& [path, bytes] : index.Parts()) {
    FUZZ_CHECK(nlohmann::json::accept(bytes), "%s is no JSON", path.c_str());
  }
  return 0;
}
