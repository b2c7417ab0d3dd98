// The shelf's search index: folding, words, part keys, the Polish stems
// through the dictionary, and the parts a query reads.
#include "tools/issue/search_index.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tools/issue/shelf_site.h"

using namespace velmira::tools;
using Json = nlohmann::json;

namespace {

TEST(SearchIndex, FoldsCaseAndDiacritics) {
  const struct {
    const char* word;
    const char* folded;
  } cases[] = {
      {"ŹRÓDŁO", "zrodlo"}, {"Łódź", "lodz"},   {"KSIĄŻKACH", "ksiazkach"},
      {"zażółć", "zazolc"}, {"gęślą", "gesla"}, {"Jaźń", "jazn"},
      {"ABC123", "abc123"}, {"Ça", "ca"},       {"Straße", "straße"},
      {"МИР", "мир"},       {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FoldWord(c.word), c.folded) << c.word;
}

TEST(SearchIndex, WordsAreRunsOfLettersAndDigits) {
  EXPECT_EQ(WordsOf("O KSIĄŻKACH, KTÓRE-CZYTAMY: 95'TOP!"),
            (std::vector<std::string>{"O", "KSIĄŻKACH", "KTÓRE", "CZYTAMY", "95", "TOP"}));
  EXPECT_EQ(WordsOf(" ...  "), std::vector<std::string>{});
  // A malformed byte ends a word rather than joining two.
  EXPECT_EQ(WordsOf("ab\xFF"
                    "cd"),
            (std::vector<std::string>{"ab", "cd"}));
}

TEST(SearchIndex, PartKeysAreFileNames) {
  EXPECT_EQ(PartKey("ksiazka"), "ksi");
  EXPECT_EQ(PartKey("od"), "od");
  EXPECT_EQ(PartKey("straße"), "str");
  EXPECT_EQ(PartKey("straßex"), "str");
  EXPECT_EQ(PartKey("aß"), "x61c39f");  // the third letter is not a-z
  EXPECT_EQ(SafeName("мир"), "xd0bcd0b8d180");
  EXPECT_EQ(SafeName("a/../b"), "x612f2e2e2f62");
}

TEST(SearchIndex, PolishFormsMapToTheirStems) {
  Stemmer stemmer(PolishDictionary());
  ASSERT_TRUE(stemmer.Ready()) << "hunspell-pl is not installed";
  SearchIndex index(&stemmer);
  const size_t issue = index.AddIssue({"issues/a/", "A", "", {{"odr", "OD REDAKCJI"}}});
  index.AddLine(issue, "odr", 2, "O KSIĄŻKACH I ŹRÓDŁACH");
  index.AddLine(issue, "odr", 2, "KSIĄŻKA");  // the same stem, the same page
  index.AddLine(issue, "odr", 3, "ZQXW");     // a word the dictionary lacks
  const auto parts = index.Parts();
  const Json ksi = Json::parse(parts.at("search/w/ksi.json"));
  EXPECT_EQ(ksi["f"]["ksiazkach"], Json::array({"ksiazka"}));
  EXPECT_FALSE(ksi["f"].contains("ksiazka")) << "a form that is only its own stem is left out";
  EXPECT_EQ(ksi["s"]["ksiazka"]["h"], Json::parse(R"([[0, "odr", 2, "O KSIĄŻKACH I ŹRÓDŁACH"]])"));
  EXPECT_EQ(Json::parse(parts.at("search/w/zro.json"))["f"]["zrodlach"], Json::array({"zrodlo"}));
  EXPECT_EQ(Json::parse(parts.at("search/w/zqx.json"))["s"]["zqxw"]["h"][0][2], 3);
  EXPECT_EQ(Json::parse(parts.at("search/i/0.json"))[0]["t"]["odr"], "OD REDAKCJI");
}

TEST(SearchIndex, ManyHitsGoToChunksInShelfOrder) {
  SearchIndex index(nullptr);
  const size_t pages = kHitsPerChunk + 3;
  for (size_t i = 0; i < 2; ++i) index.AddIssue({"issues/" + std::to_string(i) + "/", "", "", {}});
  for (size_t page = 1; page <= pages; ++page) {
    index.AddLine(page <= kHitsPerChunk ? 0 : 1, "mk2", static_cast<int>(page), "słowo");
  }
  for (size_t page = 1; page <= kHitsInline; ++page) {
    index.AddLine(1, "fif", static_cast<int>(page), "rzadkie");
  }
  const auto parts = index.Parts();
  const Json slo = Json::parse(parts.at("search/w/slo.json"))["s"]["slowo"];
  EXPECT_EQ(slo["n"], pages);
  EXPECT_EQ(slo["c"], 2);
  // Each chunk's first issue, then the last hit's: chunk 1 starts in issue 1.
  EXPECT_EQ(slo["k"], Json::parse("[0, 1, 1]"));
  EXPECT_FALSE(slo.contains("h"));
  const Json first = Json::parse(parts.at("search/h/slowo-0.json"));
  const Json second = Json::parse(parts.at("search/h/slowo-1.json"));
  ASSERT_EQ(first.size(), kHitsPerChunk);
  ASSERT_EQ(second.size(), 3u);
  EXPECT_EQ(first[0][2], 1);
  EXPECT_EQ(second[2], Json::parse(R"([1, "mk2", 103, "słowo"])"));
  EXPECT_EQ(Json::parse(parts.at("search/w/rza.json"))["s"]["rzadkie"]["h"].size(), kHitsInline);
  EXPECT_EQ(parts.count("search/h/rzadkie-0.json"), 0u);
}

// An index made again after one issue changed, from what it changes and
// the earlier index's files, is the index made whole: the parts and the
// chunks the change leaves are taken as they were and not made.
TEST(SearchIndex, AChangedIssueMakesOnlyItsPartsAndLaterChunks) {
  const auto lines = [](int issue, bool changed) {
    std::vector<std::pair<int, std::string>> pages;  // page, line
    const int count = issue == 0 ? 150 : issue == 1 ? 30 : 60;
    for (int page = 1; page <= count; ++page) {
      pages.push_back({page, issue == 0   ? "alfa"
                             : issue == 2 ? "alfa delta"
                             : changed    ? "alfa gamma"
                                          : "alfa beta"});
    }
    if (issue == 1 && changed) pages.push_back({31, "alfa"});
    return pages;
  };
  const auto make = [&](bool changed, SearchIndex& index) {
    for (int issue = 0; issue < 3; ++issue) {
      index.AddIssue({"issues/" + std::to_string(issue) + "/", "", "", {}});
      for (const auto& [page, line] : lines(issue, changed))
        index.AddLine(issue, "mk2", page, line);
    }
  };
  SearchIndex before(nullptr), after(nullptr);
  make(false, before);
  make(true, after);
  const auto earlier = before.Parts();
  const auto whole = after.Parts();
  SearchIndex::Change change;
  for (const bool changed : {false, true}) {
    for (const auto& [page, line] : lines(1, changed)) after.AddChangeOf(1, line, change);
  }
  std::map<std::string, std::string> made, kept;
  ASSERT_TRUE(after.EachPart(
      2,
      [&](const std::string& path, const std::string& bytes) {
        made[path] = bytes;
        return true;
      },
      &change,
      [&](const std::string& path) {
        const auto found = earlier.find(path);
        if (found == earlier.end()) return false;
        kept[path] = found->second;
        return true;
      }));
  std::map<std::string, std::string> both = kept;
  both.insert(made.begin(), made.end());
  EXPECT_EQ(both, whole);
  // delta's part is untouched, and alfa's first chunk all before issue 1.
  for (const char* path : {"search/w/del.json", "search/h/alfa-0.json"}) {
    EXPECT_TRUE(kept.contains(path) && !made.contains(path)) << path;
  }
  for (const char* path : {"search/w/alf.json", "search/h/alfa-1.json", "search/w/gam.json"}) {
    EXPECT_TRUE(made.contains(path) && !kept.contains(path)) << path;
  }
  EXPECT_FALSE(both.contains("search/w/bet.json"));  // beta went with the change
}

TEST(ShelfSite, NamesAreEscapedWhereverTheyStand) {
  ShelfSettings settings{"Półka <\"&'>", "", "https://example.org/a/", "en"};
  ShelfIssue issue;
  issue.folder = issue.slug = "x";
  issue.name = "N</script><b>";
  issue.date = "1995-02-01";
  issue.articles = {{"odr", "T&C", {{1, "tekst"}}}};
  issue.pages = {"index.html"};
  const auto files = ShelfFiles(settings, {issue}, true);
  for (const char* file : {"index.html", "search.html", "feed.xml", "sitemap.xml"}) {
    const std::string& text = files.at(file);
    EXPECT_EQ(text.find("<\"&"), std::string::npos) << file;
    EXPECT_EQ(text.find("</script><b>"), std::string::npos) << file;
  }
  EXPECT_NE(files.at("index.html").find("Półka &lt;&quot;&amp;&apos;&gt;"), std::string::npos);
  EXPECT_NE(files.at("index.html").find("<html lang=\"en\">"), std::string::npos);
  EXPECT_NE(files.at("index.html")
                .find("<h3 lang=\"pl\"><a href=\"issues/x/index.html\">N&lt;/script&gt;"),
            std::string::npos);
  const Json shelf = Json::parse(files.at("shelf.json"));
  EXPECT_EQ(shelf["format"], kShelfFormat);
  EXPECT_EQ(shelf["language"], "en");
  EXPECT_EQ(shelf["issues"][0]["name"], "N</script><b>");
  // The search's words stand in a script element: no "</" ends it early.
  const std::string& search = files.at("search.html");
  const size_t start = search.find("id=\"search-words\">");
  ASSERT_NE(start, std::string::npos);
  EXPECT_EQ(search.find("</", start), search.find("</script>", start));
}

}  // namespace
