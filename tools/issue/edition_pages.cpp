#include "tools/issue/edition_pages.h"

#include <algorithm>
#include <cstdio>
#include <kainjow/mustache.hpp>
#include <nlohmann/json.hpp>
#include <set>

#include "host/text/format.h"
#include "host/text/translation.h"
#include "tools/issue/template_set.h"
#include "tools/lib/tool_files.h"

namespace velmira::tools {

using velmira::host::Format;
using velmira::host::Joined;
using velmira::host::Tr;

namespace fs = std::filesystem;
namespace mustache = kainjow::mustache;

namespace {

// Each template and the fields its page has, at any depth of its sections
// (mustache looks a field up in every section around it).
struct TemplateFields {
  const char* name;
  std::set<std::string> fields;
};
const TemplateFields kTemplates[] = {
    {"layout.html",
     {"title", "style", "icon", "description", "share", "canonical", "site", "image", "nav",
      "hasTrail", "trail", "page", "name", "first", "current", "web", "url", "body"}},
    {"index.html",
     {"name", "screen", "wave", "contents", "leave", "farewell", "contactSheet", "structure"}},
    {"menu.html", {"name", "id", "screen", "entries", "title", "leadsTo"}},
    {"article.html",
     {"title", "file", "count", "several", "pages", "number", "picture", "text", "previous", "next",
      "menuPage", "menuName", "reader"}},
    {"screen.html",
     {"name", "picture", "entries", "title", "leadsTo", "left", "top", "width", "height"}},
    {"contents.html", {"items", "title", "page", "sub", "several", "pages", "number"}},
    {"edition.css", {}},
};

// Text without the blanks around it.
std::string Trimmed(const std::string& text) {
  const size_t start = text.find_first_not_of(" \t");
  if (start == std::string::npos) return "";
  return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

// The first field that text's tags name and fields lacks, as its tag names
// it ("> name" for a partial); "" when there is none. Comments are skipped.
std::string UnknownField(const std::string& text, const std::set<std::string>& fields) {
  for (size_t at = text.find("{{"); at != std::string::npos; at = text.find("{{", at)) {
    const bool triple = text.compare(at, 3, "{{{") == 0;
    const size_t open = triple ? 3 : 2;
    const size_t end = text.find(triple ? "}}}" : "}}", at);
    if (end == std::string::npos) return "";  // the parser names the unclosed tag
    const std::string tag = Trimmed(text.substr(at + open, end - at - open));
    at = end + open;
    if (tag.empty() || tag[0] == '!') continue;
    if (tag[0] == '>') return Joined({"> ", Trimmed(tag.substr(1))});
    const std::string name =
        std::string("#^/&").find(tag[0]) != std::string::npos ? Trimmed(tag.substr(1)) : tag;
    if (name != "." && !fields.contains(name)) return name;
  }
  return "";
}

// Text as HTML writes it where it stands in text or in a quoted attribute.
// An apostrophe stays as it is: no attribute is quoted with it.
std::string Html(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// A share of the screen as a CSS percentage, exact and without trailing zeros.
std::string Percent(int part, int whole) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", part * 100.0 / whole);
  std::string value = text;
  while (value.back() == '0') value.pop_back();
  if (value.back() == '.') value.pop_back();
  return value + "%";
}

// The live web page at a place: webUrl with at=PLACE added to its query
// (an ?issue= it has kept), before any #fragment. A place the address
// already names is left out, as the page reads the first one only.
std::string AtPlace(const std::string& webUrl, const std::string& place) {
  const size_t fragment = std::min(webUrl.find('#'), webUrl.size());
  const size_t question = std::min(webUrl.find('?'), fragment);
  std::string url = webUrl.substr(0, question) + "?";
  for (size_t start = question + 1; start < fragment;) {
    const size_t end = std::min(webUrl.find('&', start), fragment);
    const std::string field = webUrl.substr(start, end - start);
    if (!field.empty() && field != "at" && !field.starts_with("at=")) url += field + "&";
    start = end + 1;
  }
  return url + "at=" + place + webUrl.substr(fragment);
}

class Renderer {
 public:
  Renderer(const Edition& edition, const EditionTemplates& templates, const std::string& webUrl,
           const std::string& base)
      : edition_(edition), templates_(templates), webUrl_(webUrl), base_(base) {}

  bool Render(const std::string& name, const mustache::data& data, std::string& text) {
    mustache::mustache page(templates_.texts.at(name));
    page.set_custom_escape(Html);
    CheckedFields fields(&data);
    text = page.render(fields);
    const std::string path = (templates_.folder / name).string();
    if (!page.is_valid()) {
      error_ = path + ": " + page.error_message();
      return false;
    }
    if (!fields.Unknown().empty()) {
      error_ = NoFieldError(path, fields.Unknown());
      return false;
    }
    return true;
  }

  const std::string& Error() const { return error_; }

  bool Index(std::string& html) {
    const EditionMenu& main = edition_.menus.front();
    std::string screen, contents;
    if (!Screen(main, screen) || !Contents(main, contents)) return false;
    mustache::object data{{"name", edition_.words.name},
                          {"screen", screen},
                          {"wave", std::string(kEditionPictures) + "/wave.gif"},
                          {"contents", contents},
                          {"leave", edition_.words.leaveEntry},
                          {"farewell", edition_.words.farewell},
                          {"contactSheet", kEditionContactSheet},
                          {"structure", kEditionJson}};
    return Page("index.html", data, edition_.words.name, "", html,
                {TitlesOf(main), "", main.picture});
  }

  bool Menu(const EditionMenu& menu, std::string& html) {
    std::string screen;
    if (!Screen(menu, screen)) return false;
    mustache::list entries;
    for (const EditionEntry& entry : menu.entries) {
      entries.push_back(mustache::object{{"title", entry.title}, {"leadsTo", entry.leadsTo}});
    }
    mustache::object data{
        {"name", menu.name}, {"id", menu.id}, {"screen", screen}, {"entries", entries}};
    return Page("menu.html", data, menu.name + " – " + edition_.words.name, menu.page, html,
                {TitlesOf(menu), menu.page, menu.picture}, true);
  }

  bool Article(const EditionArticle& article, std::string& html) {
    const size_t count = article.pages.size();
    mustache::list pages;
    for (const EditionPage& page : article.pages) {
      const auto number = static_cast<size_t>(page.number);
      pages.push_back(mustache::object{
          {"number", std::to_string(number)},
          {"picture", page.picture},
          {"text", page.text},
          {"previous",
           number > 1 ? mustache::data(std::to_string(number - 1)) : mustache::data(false)},
          {"next",
           number < count ? mustache::data(std::to_string(number + 1)) : mustache::data(false)},
          // The web page opened at this page, with --web.
          {"reader",
           webUrl_.empty()
               ? mustache::data(false)
               : mustache::data(AtPlace(webUrl_, article.stem + ":" + std::to_string(number)))}});
    }
    mustache::object data{
        {"title", article.title},      {"file", article.file}, {"count", std::to_string(count)},
        {"several", count > 1},        {"pages", pages},       {"menuPage", article.menuPage},
        {"menuName", article.menuName}};
    const std::string opening = article.pages.empty() ? "" : Opening(article.pages.front().text);
    return Page(
        "article.html", data, article.title + " – " + edition_.words.name, article.menuPage, html,
        {opening.empty() ? article.title : opening, article.stem + ".html",
         article.pages.empty() ? edition_.menus.front().picture : article.pages.front().picture});
  }

 private:
  // What a page says of itself to search engines and to a shared link: its
  // description, its path in the edition and its picture.
  struct Card {
    std::string description;
    std::string path;  // "" for index.html: the edition's own address
    std::string picture;
  };

  // A menu's entries, as its description.
  static std::string TitlesOf(const EditionMenu& menu) {
    std::string titles;
    for (const EditionEntry& entry : menu.entries) {
      if (!entry.title.empty()) titles += Joined({titles.empty() ? "" : ", ", entry.title});
    }
    return titles;
  }

  // The opening words of a page's text, blanks made one, cut after a word
  // within about a search result's length.
  static std::string Opening(const std::string& text) {
    constexpr size_t kLongest = 160;
    std::string words;
    for (const char c : text) {
      const bool blank = c == ' ' || c == '\n' || c == '\t' || c == '\r';
      if (blank && (words.empty() || words.back() == ' ')) continue;
      words += blank ? ' ' : c;
    }
    while (!words.empty() && words.back() == ' ') words.pop_back();
    if (words.size() <= kLongest) return words;
    const size_t cut = words.rfind(' ', kLongest);
    return words.substr(0, cut == std::string::npos || cut == 0 ? kLongest : cut) + "…";
  }

  // The page's body in the layout: its title, its card, the way to it, the
  // link to the live web page.
  bool Page(const std::string& name, const mustache::data& data, const std::string& title,
            const std::string& trailTo, std::string& html, const Card& card,
            bool markPage = false) {
    std::string body;
    if (!Render(name, data, body)) return false;
    const mustache::list trail = Trail(trailTo, markPage);
    mustache::object layout{
        {"title", title},
        {"style", kEditionStyle},
        {"icon", std::string(kEditionPictures) + "/main.png"},
        {"description", card.description},
        // Absolute addresses only: without the edition's own, none.
        {"share", base_.empty()
                      ? mustache::data(false)
                      : mustache::data(mustache::object{{"canonical", base_ + card.path},
                                                        {"site", edition_.words.name},
                                                        {"image", base_ + card.picture}})},
        {"nav", !trail.empty() || !webUrl_.empty()},
        {"trail", trail},
        {"hasTrail", !trail.empty()},
        {"web", webUrl_.empty() ? mustache::data(false)
                                : mustache::data(mustache::object{{"url", webUrl_}})},
        {"body", body}};
    return Render("layout.html", layout, html);
  }

  // The way from the main menu to page: each menu on the way, page marked as
  // the one shown when it is.
  mustache::list Trail(const std::string& page, bool markPage) const {
    std::vector<const EditionMenu*> way;
    for (std::string at = page; !at.empty();) {
      const EditionMenu* menu = MenuOf(at);
      if (!menu) break;
      way.insert(way.begin(), menu);
      at = menu->parent;
    }
    mustache::list trail;
    for (const EditionMenu* menu : way) {
      trail.push_back(mustache::object{{"page", menu->page},
                                       {"name", menu->name},
                                       {"first", trail.empty()},
                                       {"current", markPage && menu->page == page}});
    }
    return trail;
  }

  // The menu's picture with every entry a link laid over its rectangle.
  bool Screen(const EditionMenu& menu, std::string& html) {
    mustache::list entries;
    for (const EditionEntry& entry : menu.entries) {
      entries.push_back(mustache::object{{"title", entry.title},
                                         {"leadsTo", entry.leadsTo},
                                         {"left", Percent(entry.x, kEditionScreenWidth)},
                                         {"top", Percent(entry.y, kEditionScreenHeight)},
                                         {"width", Percent(entry.width, kEditionScreenWidth)},
                                         {"height", Percent(entry.height, kEditionScreenHeight)}});
    }
    mustache::object data{{"name", menu.name}, {"picture", menu.picture}, {"entries", entries}};
    return Render("screen.html", data, html);
  }

  // Everything under menu: its section menus, articles and their pages.
  bool Contents(const EditionMenu& menu, std::string& html) {
    mustache::list items;
    for (const EditionEntry& entry : menu.entries) {
      const EditionMenu* sub = MenuOf(entry.leadsTo);
      const EditionArticle* article = ArticleOf(entry.leadsTo);
      // The leave entries lead back up.
      if (!(sub && sub->parent == menu.page) && !article) continue;
      std::string under;
      if (sub && !Contents(*sub, under)) return false;
      mustache::list pages;
      if (article) {
        for (const EditionPage& page : article->pages) {
          pages.push_back(mustache::object{{"number", std::to_string(page.number)}});
        }
      }
      items.push_back(mustache::object{{"title", entry.title},
                                       {"page", entry.leadsTo},
                                       {"sub", sub ? mustache::data(under) : mustache::data(false)},
                                       {"several", article != nullptr && article->pages.size() > 1},
                                       {"pages", pages}});
    }
    return Render("contents.html", mustache::object{{"items", items}}, html);
  }

  const EditionMenu* MenuOf(const std::string& page) const {
    for (const EditionMenu& menu : edition_.menus) {
      if (menu.page == page) return &menu;
    }
    return nullptr;
  }

  const EditionArticle* ArticleOf(const std::string& page) const {
    for (const EditionArticle& article : edition_.articles) {
      if (article.stem + ".html" == page) return &article;
    }
    return nullptr;
  }

  const Edition& edition_;
  const EditionTemplates& templates_;
  std::string webUrl_;
  std::string base_;
  std::string error_;
};

}  // namespace

// The base stands in pages' attributes, the sitemap and the feed as it is
// written: an http(s) address with a host, with nothing a page would have to
// escape or that would end it early.
bool CheckSiteAddress(std::string_view base, std::string& why) {
  std::string_view rest = base;
  if (rest.starts_with("https://")) {
    rest.remove_prefix(8);
  } else if (rest.starts_with("http://")) {
    rest.remove_prefix(7);
  } else {
    why = Format(Tr("'%s' is not a web address starting with https:// or http://"),
                 std::string(base).c_str());
    return false;
  }
  if (rest.empty() || rest.front() == '/') {
    why = Format(Tr("'%s' names no site after its scheme"), std::string(base).c_str());
    return false;
  }
  for (const char c : base) {
    if (static_cast<unsigned char>(c) <= ' ' || c == '"' || c == '<' || c == '>' || c == 0x7F ||
        c == '\'' || c == '?' || c == '#' || c == '\\') {
      why = Format(Tr("'%s' holds a blank, a quote, an angle bracket, a backslash, ? or #"),
                   std::string(base).c_str());
      return false;
    }
  }
  return true;
}

bool FindEditionTemplates(const fs::path& programFolder, fs::path& folder) {
  for (const fs::path& candidate :
       {programFolder / "edition-templates",
        programFolder / ".." / "share" / "velmira" / "edition-templates"}) {
    std::error_code failure;
    if (fs::is_regular_file(candidate / kTemplatesIni, failure)) {
      folder = candidate.lexically_normal();
      return true;
    }
  }
  return false;
}

bool ReadEditionTemplates(const fs::path& folder, EditionTemplates& templates, std::string& error) {
  templates = EditionTemplates{folder, {}};
  if (!CheckTemplateSet(folder, kEditionTemplateFormat, error)) return false;
  std::vector<uint8_t> bytes;
  // A template that does not parse, or names a field its page does not
  // have, is refused whether or not a page of this issue renders that tag.
  for (const auto& [name, fields] : kTemplates) {
    const std::string path = (folder / name).string();
    if (!ReadWholeFile(path, bytes, error)) return false;
    const std::string& text = templates.texts[name] = std::string(bytes.begin(), bytes.end());
    const mustache::mustache parsed(text);
    if (!parsed.is_valid()) {
      error = path + ": " + parsed.error_message();
      return false;
    }
    const std::string unknown = UnknownField(text, fields);
    if (!unknown.empty()) {
      error = NoFieldError(path, unknown);
      return false;
    }
  }
  return true;
}

bool RenderEditionPages(const Edition& edition, const EditionTemplates& templates,
                        const std::string& webUrl, const std::string& base,
                        const EditionFileSink& put, std::string& error) {
  Renderer renderer(edition, templates, webUrl, base);
  EditionFile file{"index.html", ""};
  const auto rendered = [&](bool good) {
    if (!good) error = renderer.Error();
    return good && put(file, error);
  };
  if (!rendered(renderer.Index(file.text))) return false;
  for (size_t i = 1; i < edition.menus.size(); ++i) {
    file.name = edition.menus[i].page;
    if (!rendered(renderer.Menu(edition.menus[i], file.text))) return false;
  }
  for (const EditionArticle& article : edition.articles) {
    file.name = article.stem + ".html";
    if (!rendered(renderer.Article(article, file.text))) return false;
  }
  file.name = kEditionStyle;
  return rendered(renderer.Render(kEditionStyle, mustache::object{}, file.text));
}

namespace {

using nlohmann::ordered_json;

// Bytes that are not UTF-8 (none should come) are replaced, not thrown on.
std::string Dumped(const ordered_json& json) {
  return json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

ordered_json MenusJson(const Edition& edition) {
  ordered_json menus = ordered_json::array();
  for (const EditionMenu& menu : edition.menus) {
    ordered_json entries = ordered_json::array();
    for (const EditionEntry& entry : menu.entries) {
      entries.push_back({{"title", entry.title},
                         {"rect", {entry.x, entry.y, entry.width, entry.height}},
                         {"leadsTo", entry.leadsTo}});
    }
    menus.push_back({{"id", menu.id},
                     {"name", menu.name},
                     {"page", menu.page},
                     {"picture", menu.picture},
                     {"entries", entries}});
  }
  return menus;
}

ordered_json ArticleJson(const EditionArticle& article) {
  ordered_json pages = ordered_json::array();
  for (const EditionPage& page : article.pages) {
    pages.push_back({{"number", page.number}, {"picture", page.picture}, {"text", page.text}});
  }
  return {{"file", article.file},
          {"title", article.title},
          {"page", article.stem + ".html"},
          {"pages", pages}};
}

// Text dumped at the top, as it stands nested levels deep in the whole
// dump: every line indented (strings in JSON hold no line breaks).
std::string Nested(const std::string& text, int levels) {
  const std::string indent(static_cast<size_t>(levels) * 2, ' ');
  std::string out = indent;
  for (const char c : text) {
    out += c;
    if (c == '\n') out += indent;
  }
  return out;
}

constexpr int kEditionJsonFormat = 1;

}  // namespace

bool PutEditionJson(const Edition& edition, const EditionTextSink& put, std::string& error) {
  // The whole dump's head, the articles' array cut off: "{ ... "menus": [...]".
  // Its format's version first, for the tools that read it (a shelf), and
  // the language of the issue's words.
  ordered_json head = {{"format", kEditionJsonFormat},       {"language", "pl"},
                       {"date", edition.words.date},         {"name", edition.words.name},
                       {"farewell", edition.words.farewell}, {"menus", MenusJson(edition)},
                       {"articles", ordered_json::array()}};
  std::string text = Dumped(head);
  const std::string noArticles = ",\n  \"articles\": []\n}";
  text.resize(text.size() - noArticles.size());
  text += edition.articles.empty() ? noArticles + "\n" : ",\n  \"articles\": [\n";
  if (!put(text, error)) return false;
  for (size_t i = 0; i < edition.articles.size(); ++i) {
    text = Nested(Dumped(ArticleJson(edition.articles[i])), 2);
    text += i + 1 < edition.articles.size() ? ",\n" : "\n  ]\n}\n";
    if (!put(text, error)) return false;
  }
  return true;
}

std::string EditionJson(const Edition& edition) {
  std::string json;
  std::string error;
  PutEditionJson(
      edition,
      [&json](const std::string& part, std::string&) {
        json += part;
        return true;
      },
      error);
  return json;
}

}  // namespace velmira::tools
