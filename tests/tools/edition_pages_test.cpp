// The edition's pages from its template sets: the tool's own renders what
// the pages show, escaped for HTML; a set with a field its page lacks, an
// unknown format or a missing template is refused by name; edition.json
// holds the structure whatever the texts hold.
#include "tools/issue/edition_pages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "../support/temp_folder.h"
#include "formats/issue_ini.h"

using namespace velmira::formats;
using namespace velmira::tools;

namespace fs = std::filesystem;

namespace {

const fs::path kOwnTemplates = fs::path(VELMIRA_SOURCE_DIR) / "tools/issue/edition-templates";

// A main menu with one article of two pages behind it, and texts that need
// escaping.
Edition SmallEdition() {
  Edition edition;
  edition.words = SampleIssueWords();
  edition.words.name = "A & B <\"C\"> 'D'";
  edition.words.farewell = "koniec\x01";
  edition.menus.push_back({"main",
                           edition.words.name,
                           "index.html",
                           "pictures/main.png",
                           "",
                           {{"MK <II>", 40, 81, 73, 16, "mk2.html"},
                            {"WYJŚCIE", 80, 180, 64, 16, "index.html#koniec"}}});
  edition.articles.push_back(
      {"mk2.vel",
       "mk2",
       "MK <II>",
       "index.html",
       edition.words.name,
       {{1, "pictures/mk2-1.png", "a < b\n"}, {2, "pictures/mk2-2.png", ""}}});
  return edition;
}

std::map<std::string, std::string> Render(const Edition& edition, const fs::path& folder,
                                          const std::string& web, std::string& error,
                                          const std::string& base = "") {
  EditionTemplates templates;
  std::map<std::string, std::string> pages;
  if (!ReadEditionTemplates(folder, templates, error)) return pages;
  const EditionFileSink put = [&pages](const EditionFile& file, std::string&) {
    pages[file.name] = file.text;
    return true;
  };
  if (!RenderEditionPages(edition, templates, web, base, put, error)) pages.clear();
  return pages;
}

bool Holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(EditionPages, TheToolsOwnTemplatesRenderEveryPageEscaped) {
  std::string error;
  auto pages = Render(SmallEdition(), kOwnTemplates, "https://example.org/?a=1&b=2", error);
  ASSERT_EQ(error, "");
  ASSERT_EQ(pages.size(), 3u);  // index.html, mk2.html, edition.css
  const std::string& index = pages["index.html"];
  EXPECT_TRUE(index.starts_with("<!DOCTYPE html>\n<html lang=\"pl\">\n")) << index;
  EXPECT_TRUE(Holds(index, "<title>A &amp; B &lt;&quot;C&quot;&gt; 'D'</title>")) << index;
  EXPECT_TRUE(Holds(index,
                    "<a href=\"mk2.html\" style=\"left:12.5%;top:40.5%;width:22.8125%;"
                    "height:8%\"><span>MK &lt;II&gt;</span></a>"))
      << index;
  EXPECT_TRUE(Holds(index,
                    "<li><a href=\"mk2.html\">MK &lt;II&gt;</a>: strony <a "
                    "href=\"mk2.html#p1\" aria-label=\"MK &lt;II&gt;, strona 1\">1</a>"))
      << index;
  EXPECT_TRUE(Holds(index, "<a href=\"https://example.org/?a=1&amp;b=2\">")) << index;
  const std::string& article = pages["mk2.html"];
  EXPECT_TRUE(Holds(article, "<pre lang=\"pl\">a &lt; b\n</pre>")) << article;
  EXPECT_TRUE(Holds(article, "<span>Pierwsza strona</span> <a href=\"#p2\">Następna strona</a>"));
  EXPECT_TRUE(Holds(article, "<a href=\"#p1\">Poprzednia strona</a> <span>Ostatnia strona</span>"));
  EXPECT_TRUE(Holds(article, "<p><a href=\"index.html\">A &amp; B"));
  EXPECT_TRUE(Holds(pages["edition.css"], ".screen img"));

  // Without --web and without a way to it, the index has no navigation.
  pages = Render(SmallEdition(), kOwnTemplates, "", error);
  ASSERT_EQ(error, "");
  EXPECT_FALSE(Holds(pages["index.html"], "<nav")) << pages["index.html"];
  EXPECT_TRUE(Holds(pages["index.html"], "</head>\n<body>\n<main>\n"));
}

// Every page has a description (a menu's entries, an article's opening
// words); with the edition's own address, a canonical link and a card of
// its picture, absolute; without one, neither.
TEST(EditionPages, EveryPageDescribesItselfAndWithABaseHasItsCard) {
  Edition edition = SmallEdition();
  std::string words;
  for (int i = 0; i < 40; ++i) words += "słowo" + std::to_string(i) + (i % 7 ? " " : "\n  ");
  edition.articles[0].pages[0].text = words;
  std::string error;
  const std::string base = "https://example.org/p%C3%B3%C5%82ka/issues/a/";
  auto pages = Render(edition, kOwnTemplates, "", error, base);
  ASSERT_EQ(error, "");
  const std::string& index = pages["index.html"];
  EXPECT_TRUE(Holds(index, "<meta name=\"description\" content=\"MK &lt;II&gt;, WYJŚCIE\">"))
      << index;
  EXPECT_TRUE(Holds(index, "<link rel=\"canonical\" href=\"" + base + "\">")) << index;
  EXPECT_TRUE(
      Holds(index, "<meta property=\"og:image\" content=\"" + base + "pictures/main.png\">"));
  EXPECT_TRUE(Holds(index, "<meta property=\"og:site_name\" content=\"A &amp; B"));
  const std::string& article = pages["mk2.html"];
  EXPECT_TRUE(Holds(article, "<link rel=\"canonical\" href=\"" + base + "mk2.html\">"));
  EXPECT_TRUE(
      Holds(article, "<meta property=\"og:image\" content=\"" + base + "pictures/mk2-1.png\">"));
  EXPECT_TRUE(Holds(article, "<meta name=\"twitter:card\" content=\"summary_large_image\">"));
  // The opening words, blanks made one, cut after a word.
  const size_t start = article.find("<meta name=\"description\" content=\"");
  ASSERT_NE(start, std::string::npos);
  const std::string description =
      article.substr(start + 34, article.find('"', start + 34) - start - 34);
  EXPECT_TRUE(description.starts_with("słowo0 słowo1 słowo2")) << description;
  EXPECT_TRUE(description.ends_with("…")) << description;
  EXPECT_LE(description.size(), 160u + std::strlen("…"));
  EXPECT_EQ(description.find("  "), std::string::npos) << description;
  EXPECT_EQ(description.find('\n'), std::string::npos) << description;

  pages = Render(edition, kOwnTemplates, "", error);
  ASSERT_EQ(error, "");
  for (const auto& [name, page] : pages) {
    if (!name.ends_with(".html")) continue;
    EXPECT_TRUE(Holds(page, "<meta name=\"description\"")) << name;
    EXPECT_FALSE(Holds(page, "canonical") || Holds(page, "og:")) << name;
  }
}

// Each page goes out as soon as it is rendered; one that cannot be put
// ends the rendering with the sink's error.
TEST(EditionPages, EachPageIsPutAsItIsRenderedAndAFailedPutEndsThem) {
  EditionTemplates templates;
  std::string error;
  ASSERT_TRUE(ReadEditionTemplates(kOwnTemplates, templates, error)) << error;
  std::vector<std::string> put;
  const EditionFileSink failSecond = [&put](const EditionFile& file, std::string& failure) {
    put.push_back(file.name);
    if (put.size() < 2) return true;
    failure = "cannot write " + file.name;
    return false;
  };
  EXPECT_FALSE(RenderEditionPages(SmallEdition(), templates, "", "", failSecond, error));
  EXPECT_EQ(put, std::vector<std::string>({"index.html", "mk2.html"}));
  EXPECT_EQ(error, "cannot write mk2.html");
}

TEST(EditionPages, ASetThatCannotBeRenderedIsRefusedByName) {
  struct Case {
    const char* file;  // changed in a copy of the tool's own set
    const char* text;  // nullptr: removed
    const char* want;  // in the error
  } cases[] = {
      {"article.html", "<h1>{{titel}}</h1>", ": no field 'titel'"},
      {"layout.html", "{{#nav}}{{webUrl}}{{/nav}}{{{body}}}", ": no field 'webUrl'"},
      // Caught though no page of this edition renders the tag.
      {"layout.html", "{{#web}}{{{ adres }}}{{/web}}{{{body}}}", ": no field 'adres'"},
      {"article.html", "{{^several}}{{! a comment }}{{& nazwa}}{{/several}}", ": no field 'nazwa'"},
      {"contents.html", "{{> header}}", ": no field '> header'"},
      {"menu.html", "{{#name}}", ": Unclosed section"},
      {"screen.html", nullptr, ": cannot open"},
      {"templates.ini", "format = 2\n", ": template format 2 is not one"},
      {"templates.ini", "# nothing\n", ": no 'format = 1' line"},
  };
  for (const Case& c : cases) {
    TempFolder temp;
    const fs::path set = temp.path / "set";
    fs::copy(kOwnTemplates, set);
    if (c.text) {
      std::ofstream(set / c.file, std::ios::binary | std::ios::trunc) << c.text;
    } else {
      fs::remove(set / c.file);
    }
    std::string error;
    const auto pages = Render(SmallEdition(), set, "", error);
    EXPECT_TRUE(pages.empty()) << c.file;
    EXPECT_TRUE(Holds(error, (set / c.file).string() + c.want)) << c.file << ": " << error;
  }
}

TEST(EditionJson, TheStructureWhateverItsTextsHold) {
  const Edition edition = SmallEdition();
  const nlohmann::json json = nlohmann::json::parse(EditionJson(edition));
  EXPECT_EQ(json["name"], edition.words.name);
  EXPECT_EQ(json["farewell"], "koniec\x01");
  ASSERT_EQ(json["menus"].size(), 1u);
  EXPECT_EQ(json["menus"][0]["entries"][0]["rect"], nlohmann::json::array({40, 81, 73, 16}));
  EXPECT_EQ(json["menus"][0]["entries"][1]["leadsTo"], "index.html#koniec");
  ASSERT_EQ(json["articles"].size(), 1u);
  EXPECT_EQ(json["articles"][0]["page"], "mk2.html");
  EXPECT_EQ(json["articles"][0]["pages"][0]["text"], "a < b\n");
  EXPECT_EQ(json["articles"][0]["pages"][1]["number"], 2);
}

// Written an article at a time, edition.json is the same text as the whole
// structure dumped at once, with no articles, one or several.
TEST(EditionJson, ItsPartsMakeTheWholeDump) {
  Edition none = SmallEdition();
  none.articles.clear();
  Edition two = SmallEdition();
  two.articles.push_back(two.articles.front());
  two.articles.back().stem = "fif";
  two.articles.back().pages[1].text = "\"cudzys\xc5\x82\xc3\xb3w\" \\ \t\n";
  for (const Edition& edition : {none, SmallEdition(), two}) {
    std::vector<std::string> parts;
    std::string error;
    ASSERT_TRUE(PutEditionJson(
        edition,
        [&parts](const std::string& part, std::string&) {
          parts.push_back(part);
          return true;
        },
        error));
    EXPECT_EQ(parts.size(), edition.articles.size() + 1);
    const std::string json = EditionJson(edition);
    EXPECT_EQ(nlohmann::ordered_json::parse(json).dump(2) + "\n", json);
    EXPECT_EQ(nlohmann::json::parse(json)["articles"].size(), edition.articles.size());
  }
}

}  // namespace
