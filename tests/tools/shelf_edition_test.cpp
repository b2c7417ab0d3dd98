// The edition.json the shelf reads back (made here or, with --prebuilt,
// elsewhere): what it keeps, and what it refuses with the file named.
#include "tools/issue/shelf_edition.h"

#include <gtest/gtest.h>

using namespace velmira::tools;

namespace {

std::string Edition(const std::string& file, const std::string& title, const std::string& number) {
  return R"({"name": "N", "articles": [{"file": ")" + file + R"(", "title": ")" + title +
         R"(", "pages": [{"number": )" + number + R"(, "text": "O KSIĄŻKACH\n<&>"}]}]})";
}

TEST(ShelfEdition, KeepsAnEditionsArticlesAndPages) {
  ShelfIssue issue;
  std::string error;
  ASSERT_TRUE(
      ParseEditionJson(Edition("odr.vel", "OD <REDAKCJI> & \\\"", "65535"), "e.json", issue, error))
      << error;
  EXPECT_EQ(issue.name, "N");
  ASSERT_EQ(issue.articles.size(), 1u);
  EXPECT_EQ(issue.articles[0].stem, "odr");
  EXPECT_EQ(issue.articles[0].title, "OD <REDAKCJI> & \"");
  ASSERT_EQ(issue.articles[0].pages.size(), 1u);
  EXPECT_EQ(issue.articles[0].pages[0].number, 65535);
  EXPECT_EQ(issue.articles[0].pages[0].text, "O KSIĄŻKACH\n<&>");
}

TEST(ShelfEdition, RefusesWhatNoEditionHolds) {
  const struct {
    std::string text;
    const char* why;
  } cases[] = {
      {"", "parse error"},
      {R"({"name": "N"})", "key 'articles' not found"},
      {Edition("../up.vel", "T", "1"), "'../up.vel' is no article's file"},
      {Edition(".vel", "T", "1"), "'.vel' is no article's file"},
      {Edition("a b.vel", "T", "1"), "'a b.vel' is no article's file"},
      {Edition("x%2F.vel", "T", "1"), "'x%2F.vel' is no article's file"},
      {Edition("odr.vel", "T", "0"), "a page of odr.vel is numbered 0"},
      {Edition("odr.vel", "T", "65536"), "a page of odr.vel is numbered 65536"},
      {Edition("odr.vel", "T", "-1"), "a page of odr.vel is numbered -1"},
      {Edition("odr.vel", "T", "1.5"), "a page of odr.vel is numbered 1.5"},
      {Edition("odr.vel", "T", "1e300"), "a page of odr.vel is numbered 1e+300"},
      {Edition("odr.vel", "T", "\"1\""), "a page of odr.vel is numbered \"1\""},
      {Edition("odr.vel", "A\\u0001B", "1"), "the title of odr.vel holds a control character"},
      {Edition("odr.vel", "A\\uFFFEB", "1"), "the title of odr.vel holds a control character"},
      {R"({"name": "N\u0007", "articles": []})", "the name holds a control character"},
      {R"({"name": 5, "articles": []})", "type must be string"},
  };
  for (const auto& c : cases) {
    ShelfIssue issue;
    issue.name = "kept";
    std::string error;
    EXPECT_FALSE(ParseEditionJson(c.text, "e.json", issue, error)) << c.text;
    EXPECT_TRUE(error.starts_with("e.json: not an edition's edition.json (")) << error;
    EXPECT_NE(error.find(c.why), std::string::npos) << c.text << "\n" << error;
    EXPECT_EQ(issue.name, "kept") << c.text;
    EXPECT_TRUE(issue.articles.empty()) << c.text;
  }
}

}  // namespace
