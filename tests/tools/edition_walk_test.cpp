// The edition's walk on articles it is handed: the pages it finds, the
// script that shoots them, and every link it lays between its pages.
#include "tools/issue/edition_walk.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "formats/article.h"
#include "formats/issue_ini.h"

using namespace velmira::formats;
using namespace velmira::tools;

namespace {

// An article of lines numbered lines, as velmira-article to-vel makes it.
std::vector<uint8_t> ArticleOf(int lines) {
  std::string text;
  for (int line = 1; line <= lines; ++line) text += "WIERSZ " + std::to_string(line) + "\n";
  std::vector<uint8_t> file;
  std::vector<std::string> errors, warnings;
  EXPECT_TRUE(TextToArticle(text, file, errors, warnings, {}));
  return file;
}

struct Walked {
  bool good;
  std::string error;
  Edition edition;
};

Walked Walk(const std::map<std::string, int>& lines) {
  Walked walked;
  const ArticleBytes read = [&lines](const std::string& name, std::vector<uint8_t>& bytes,
                                     std::string& error) {
    const auto found = lines.find(name);
    if (found == lines.end()) {
      error = name + ": cannot open";
      return false;
    }
    bytes = ArticleOf(found->second);
    return true;
  };
  walked.good = WalkEdition(SampleIssueWords(), read, walked.edition, walked.error);
  return walked;
}

std::map<std::string, int> AllArticles(int lines) {
  std::map<std::string, int> all;
  for (const char* name : IssueArticleNames) all[std::string(name) + ".vel"] = lines;
  return all;
}

TEST(ArticlePageCount, AsTheViewerCountsPages) {
  // The count's low 16 bits, as the viewer keeps it.
  const std::pair<size_t, int> cases[] = {{0, 1},  {1, 1},  {20, 1},      {21, 2},
                                          {40, 2}, {41, 3}, {0x10000, 1}, {0x10015, 2}};
  for (const auto& [records, pages] : cases) {
    EXPECT_EQ(ArticlePageCount(records), pages) << records << " records";
  }
}

TEST(EditionWalk, PagesOfTwentyLinesEachShotInTurn) {
  std::map<std::string, int> lines = AllArticles(1);
  lines["mnt.vel"] = 21;
  lines["lis.vel"] = 0;
  const Walked walked = Walk(lines);
  ASSERT_TRUE(walked.good) << walked.error;
  const Edition& edition = walked.edition;
  ASSERT_EQ(edition.articles.size(), kIssueArticleCount);
  for (size_t i = 0; i < kIssueArticleCount; ++i) {
    EXPECT_EQ(edition.articles[i].stem, IssueArticleNames[i]);
  }
  const EditionArticle& mnt = edition.articles[3];
  ASSERT_EQ(mnt.stem, "mnt");
  ASSERT_EQ(mnt.pages.size(), 2u);
  EXPECT_EQ(mnt.pages[0].text.substr(0, 9), "WIERSZ 1\n");
  EXPECT_EQ(mnt.pages[1].text, "WIERSZ 21\n");
  EXPECT_EQ(mnt.pages[1].picture, "pictures/mnt-2.png");
  EXPECT_EQ(mnt.menuPage, "first.html");
  const EditionArticle& lis = edition.articles[4];
  ASSERT_EQ(lis.pages.size(), 1u);
  EXPECT_EQ(lis.pages[0].text, "");

  // Every picture named is shot once, and the second page of mnt after a
  // turn of the page.
  std::istringstream script(edition.script);
  std::multiset<std::string> shots;
  std::vector<std::string> steps;
  for (std::string step; std::getline(script, step);) {
    steps.push_back(step);
    if (step.starts_with("shot ")) shots.insert(step.substr(5));
  }
  ASSERT_GE(steps.size(), 2u);
  EXPECT_EQ(steps.front(), "idle");
  EXPECT_EQ(steps.back(), "quit");
  std::multiset<std::string> pictures;
  for (const EditionMenu& menu : edition.menus) pictures.insert(menu.picture);
  for (const EditionArticle& article : edition.articles) {
    for (const EditionPage& page : article.pages) pictures.insert(page.picture);
  }
  EXPECT_EQ(shots, pictures);
  const auto second = std::find(steps.begin(), steps.end(), "shot pictures/mnt-2.png");
  ASSERT_NE(second, steps.end());
  EXPECT_EQ(*(second - 2), "key right");
}

TEST(EditionWalk, EveryEntryLeadsToAPageOfTheEdition) {
  const Walked walked = Walk(AllArticles(3));
  ASSERT_TRUE(walked.good) << walked.error;
  std::set<std::string> pages = {"index.html#koniec"};
  for (const EditionMenu& menu : walked.edition.menus) pages.insert(menu.page);
  for (const EditionArticle& article : walked.edition.articles)
    pages.insert(article.stem + ".html");
  std::vector<std::string> ids;
  for (const EditionMenu& menu : walked.edition.menus) {
    ids.push_back(menu.id);
    EXPECT_FALSE(menu.entries.empty()) << menu.id;
    for (const EditionEntry& entry : menu.entries) {
      EXPECT_TRUE(pages.contains(entry.leadsTo)) << menu.id << ": " << entry.leadsTo;
      EXPECT_GT(entry.width, 0);
      EXPECT_LE(entry.x + entry.width, kEditionScreenWidth);
      EXPECT_LE(entry.y + entry.height, kEditionScreenHeight);
    }
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"main", "first", "review", "second"}));
  EXPECT_EQ(walked.edition.menus[2].parent, "first.html");
}

TEST(EditionWalk, AnArticleThatCannotBeReadStopsIt) {
  std::map<std::string, int> lines = AllArticles(1);
  lines.erase("zab.vel");
  const Walked walked = Walk(lines);
  EXPECT_FALSE(walked.good);
  EXPECT_EQ(walked.error, "zab.vel: cannot open");
}

}  // namespace
