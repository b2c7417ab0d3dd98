/*
 * Turns the text of an edition's JSON into an issue's name and articles, all or nothing. What is
 * read gathers in locals and moves into the issue once the whole document has passed, so a refused
 * one leaves the issue as it was. Failed checks and the JSON library's exceptions leave their
 * reason in the same string, from which the error is worded in one place at the end.
 */
#include "tools/issue/shelf_edition.h"

#include <nlohmann/json.hpp>

#include "host/text/format.h"
#include "host/text/translation.h"

namespace velmira::tools {

using velmira::host::Format;
using velmira::host::Tr;
using Json = nlohmann::json;

namespace {

// A control character (but the tab), U+FFFE or U+FFFF: none stands in the
// feed's XML. The text is UTF-8, as the JSON parser made sure.
bool HoldsControl(const std::string& text) {
  for (size_t at = 0; at < text.size(); ++at) {
    const auto c = static_cast<unsigned char>(text[at]);
    if ((c < 0x20 && c != '\t') || c == 0x7F) return true;
    // In valid UTF-8 the byte EF only starts a character, so a match cannot begin in the middle of
    // another one; near the end of the text compare sees fewer bytes and differs.
    if (c == 0xEF && text.compare(at, 3, "\xEF\xBF\xBE") == 0) return true;
    if (c == 0xEF && text.compare(at, 3, "\xEF\xBF\xBF") == 0) return true;
  }
  return false;
}

// The stem of an article's file name (odr of odr.vel); empty when it is no
// name an edition's page can be named after as it is.
std::string ArticleStem(const std::string& file) {
  // Cut at the first dot: a.b.vel gives a, and .vel gives an empty stem, refused next.
  const std::string stem = file.substr(0, file.find('.'));
  if (stem.empty() || stem.size() > 32) return {};
  for (const char c : stem) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
          c == '-')) {
      return {};
    }
  }
  return stem;
}

}  // namespace

bool ParseEditionJson(std::string_view text, const std::string& path, ShelfIssue& issue,
                      std::string& error) {
  std::string why;
  try {
    const Json json = Json::parse(text);
    // Without a name in the JSON the issue keeps the one the caller gave it.
    std::string name = issue.name;
    if (json.contains("name")) name = json.at("name").get<std::string>();
    std::vector<ShelfArticle> articles;
    for (const Json& article : json.at("articles")) {
      ShelfArticle shelfArticle;
      const std::string file = article.at("file").get<std::string>();
      shelfArticle.stem = ArticleStem(file);
      shelfArticle.title = article.at("title").get<std::string>();
      if (shelfArticle.stem.empty()) {
        why = Format(Tr("'%s' is no article's file"), file.c_str());
        break;
      }
      if (HoldsControl(shelfArticle.title)) {
        why = Format(Tr("the title of %s holds a control character"), file.c_str());
        break;
      }
      for (const Json& page : article.at("pages")) {
        const Json& number = page.at("number");
        // The range is checked in 64 bits, before the cast to int. An unsigned number too big for
        // int64_t turns negative here and fails the first test; 1.0 is no integer to the library.
        if (!number.is_number_integer() || number.get<int64_t>() < 1 ||
            number.get<int64_t>() > 65535) {
          why = Format(Tr("a page of %s is numbered %s"), file.c_str(), number.dump().c_str());
          break;
        }
        shelfArticle.pages.push_back(
            {static_cast<int>(number.get<int64_t>()), page.at("text").get<std::string>()});
      }
      // The break above left only the loop over the pages; this one leaves the articles.
      if (!why.empty()) break;
      articles.push_back(std::move(shelfArticle));
    }
    if (why.empty() && HoldsControl(name)) why = Tr("the name holds a control character");
    if (why.empty()) {
      issue.name = std::move(name);
      issue.articles = std::move(articles);
      return true;
    }
  } catch (const Json::exception& failure) {
    why = failure.what();
  }
  error = Format(Tr("%s: not an edition's edition.json (%s)"), path.c_str(), why.c_str());
  return false;
}

}  // namespace velmira::tools
