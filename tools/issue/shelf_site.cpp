/*
 * Builds the shelf's own files in memory and returns them by path. ShelfFiles gathers the values
 * as JSON, ToData turns them into the template library's data, and Render fills a template with
 * them. An HTML page takes two renderings: its body first, then the layout, which gets the body's
 * text as a field. Issues with problems stay in the index and shelf.json but are left out of the
 * sitemap and the feed.
 */
#include "tools/issue/shelf_site.h"

#include <kainjow/mustache.hpp>
#include <nlohmann/json.hpp>
#include <string_view>

#include "tools/issue/search_index.h"
#include "tools/issue/template_set.h"

namespace velmira::tools {

std::string_view ShelfText(std::string_view name);  // made by the build from shelf_texts/

namespace {

using Json = nlohmann::ordered_json;
using Data = kainjow::mustache::data;

// The shelf's own words in each of its languages; the issues' words stay
// as they are written, in Polish.
struct Words {
  const char* key;
  const char* pl;
  const char* en;
};
// Templates reach these words as fields of w. ShelfFiles also looks some up with [] on a const
// JSON, which has no defined result for a missing key, so a key renamed here must be renamed there
// and in the templates.
constexpr Words kWords[] = {
    {"nav", "Półka", "Shelf"},
    {"issues", "Numery", "Issues"},
    {"search", "Szukaj", "Search"},
    {"words", "Szukane słowa", "Words to find"},
    {"feed", "Kanał Atom", "Atom feed"},
    {"undated", "bez daty", "undated"},
    {"cover", "Menu główne numeru", "The issue's main menu"},
    {"read", "Czytaj w przeglądarce", "Read in the browser"},
    {"readAt", "Czytaj od tej strony", "Read from this page"},
    {"damaged", "Tego numeru nie dało się zbudować:", "This issue could not be built:"},
    {"json", "Półka jako dane (JSON)", "The shelf as data (JSON)"},
    {"noscript", "Wyszukiwanie działa w przeglądarce i potrzebuje JavaScriptu.",
     "The search runs in the browser and needs JavaScript."},
    {"more", "Więcej wyników", "More results"},
    {"page", "strona", "page"},
    {"searching", "Szukam…", "Searching…"},
    {"found", "Znalezione strony: %d", "Pages found: %d"},
    {"none", "Nic nie znaleziono.", "Nothing found."},
    {"needsHttp",
     "Wyszukiwanie działa tylko ze strony otwartej przez http(s), nie z pliku na dysku.",
     "The search works only on a page opened over http(s), not from a file on the disk."},
    {"issueCount", "Numery na półce: %d", "Issues on the shelf: %d"},
};

Json WordsOf(const std::string& language) {
  Json words = Json::object();
  // Polish is the fallback: a language other than en gets it.
  for (const Words& word : kWords) words[word.key] = language == "en" ? word.en : word.pl;
  return words;
}

// Works down through nested objects and lists. The template data has no number type, so a number
// goes in as its text, and a null becomes false, which a template's section skips.
Data ToData(const Json& json) {
  if (json.is_object()) {
    Data data = Data::type::object;
    for (const auto& [key, value] : json.items()) data.set(key, ToData(value));
    return data;
  }
  if (json.is_array()) {
    Data data = Data::type::list;
    for (const Json& value : json) data.push_back(ToData(value));
    return data;
  }
  if (json.is_boolean()) return Data(json.get<bool>());
  if (json.is_string()) return Data(json.get<std::string>());
  if (json.is_number()) return Data(json.dump());
  return Data(false);
}

// The templates, and where to note the first field a template names that
// its page lacks (null: nowhere).
struct Set {
  // A reference, so the templates must outlive the Set; ShelfFiles keeps them in a local or in the
  // caller's hands.
  const ShelfTemplates& texts;
  ShelfField* unknown;
};

std::string Render(const Set& set, const std::string& name, const Json& values) {
  // A set without this file makes at() throw, so a template set must be complete before it gets
  // here.
  kainjow::mustache::mustache page{set.texts.at(name)};
  const Data data = ToData(values);
  CheckedFields fields(&data);
  std::string text = page.render(fields);
  // Only the first miss is kept, across all renderings that share the ShelfField, so the caller
  // must hand it over empty. As a body is rendered before its layout, a miss in the body is the
  // one reported.
  if (set.unknown && set.unknown->field.empty() && !fields.Unknown().empty()) {
    *set.unknown = {name, fields.Unknown()};
  }
  return text;
}

// JSON that may stand inside a <script> element.
std::string ScriptJson(const Json& json) {
  std::string text = json.dump();
  // An HTML parser ends a script at its closing tag even inside a JSON string. A backslash before
  // the slash prevents that, and JSON reads the pair back as a plain slash, so the data stays the
  // same.
  for (size_t at = text.find("</"); at != std::string::npos; at = text.find("</", at)) {
    text.replace(at, 2, "<\\/");
  }
  return text;
}

// Puts the number in place of the first %d: "Issues on the shelf: %d" with 12 gives "Issues on the
// shelf: 12". A text without %d comes back unchanged.
std::string Fill(std::string text, size_t number) {
  const size_t at = text.find("%d");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(number));
  return text;
}

}  // namespace

ShelfTemplates OwnShelfTemplates() {
  ShelfTemplates templates;
  for (const char* name : kShelfTemplateFiles) templates[name] = std::string(ShelfText(name));
  return templates;
}

std::map<std::string, std::string> ShelfFiles(const ShelfSettings& settings,
                                              const std::vector<ShelfIssue>& issues,
                                              bool withReader, const ShelfTemplates* templates,
                                              ShelfField* unknown) {
  // Declared before set, which refers to it when the caller gives no templates.
  const ShelfTemplates own = templates ? ShelfTemplates() : OwnShelfTemplates();
  const Set set{templates ? *templates : own, unknown};
  const Json words = WordsOf(settings.language);
  const bool hasBase = !settings.base.empty();
  const std::string description = settings.description.empty()
                                      ? Fill(words["issueCount"].get<std::string>(), issues.size())
                                      : settings.description;
  bool dated = false;
  // The newest issue's main menu stands for the shelf; none: an empty icon.
  std::string icon = "data:,";
  for (const ShelfIssue& issue : issues) {
    // The same condition as the feed's own further down, a dated issue without problems, so
    // hasFeed is true exactly when feed.xml is written.
    dated = dated || (issue.problems.empty() && !issue.date.empty());
    // The first issue without problems wins, so the issues must come newest first for this to be
    // the newest.
    if (issue.problems.empty() && icon == "data:,") {
      icon = "issues/" + issue.slug + "/pictures/main.png";
    }
  }
  const std::string image = icon == "data:," ? "" : settings.base + icon;
  Json common = {{"lang", settings.language},
                 {"w", words},
                 {"shelfName", settings.name},
                 {"description", description},
                 {"hasDescription", !settings.description.empty()},
                 {"hasBase", hasBase},
                 {"hasFeed", hasBase && dated},
                 {"hasImage", hasBase && !image.empty()},
                 {"image", image},
                 {"icon", icon},
                 {"base", settings.base}};
  // Renders one page. The body's values override common ones of the same key. Title and canonical
  // are set after the body is rendered, so only the layout can use them; the index's canonical
  // address is the bare base.
  const auto document = [&](const std::string& title, const std::string& path, Json body,
                            const char* bodyTemplate) {
    Json values = common;
    for (const auto& [key, value] : body.items()) values[key] = value;
    values["body"] = Render(set, bodyTemplate, values);
    values["title"] = title;
    values["canonical"] = settings.base + (path == "index.html" ? "" : path);
    return Render(set, "layout.mustache", values);
  };

  std::map<std::string, std::string> files;
  Json list = Json::array();
  // The ordered JSON type keeps keys as they are added, so shelf.json comes out in the order
  // written here.
  Json shelfJson = {{"format", kShelfFormat},
                    {"language", settings.language},
                    {"issuesLanguage", "pl"},
                    {"name", settings.name},
                    {"description", settings.description}};
  if (hasBase) shelfJson["base"] = settings.base;
  Json shelfIssues = Json::array();
  for (const ShelfIssue& issue : issues) {
    const std::string folder = "issues/" + issue.slug + "/";
    const bool ok = issue.problems.empty();
    Json articles = Json::array();
    Json jsonArticles = Json::array();
    for (const ShelfArticle& article : issue.articles) {
      articles.push_back({{"page", folder + article.stem + ".html"}, {"title", article.title}});
      // Here pages is the number of pages; their text does not go into shelf.json.
      jsonArticles.push_back(
          {{"stem", article.stem}, {"title", article.title}, {"pages", article.pages.size()}});
    }
    // The reader's address carries the issue's folder as seen from reader/, with its slashes
    // escaped: slug x gives ..%2Fissues%2Fx%2Fissue%2F, which is ../issues/x/issue/. The slug goes
    // in as it stands, so it must need no escaping.
    list.push_back({{"slug", issue.slug},
                    {"name", issue.name},
                    {"ok", ok},
                    {"dated", !issue.date.empty()},
                    {"date", issue.date},
                    {"edition", folder + "index.html"},
                    {"cover", folder + "pictures/main.png"},
                    {"articles", articles},
                    {"hasReader", withReader && issue.readable},
                    {"reader", "reader/?issue=" + std::string("..%2F") + "issues%2F" + issue.slug +
                                   "%2Fissue%2F"},
                    {"problems", issue.problems}});
    Json entry = {{"folder", issue.folder},  {"slug", issue.slug},
                  {"path", folder},          {"name", issue.name},
                  {"date", issue.date},      {"fingerprint", issue.fingerprint},
                  {"articles", jsonArticles}};
    if (!ok) entry["problems"] = issue.problems;
    shelfIssues.push_back(entry);
  }
  shelfJson["issues"] = shelfIssues;

  files["index.html"] =
      document(settings.name, "index.html",
               {{"issues", list}, {"atIndex", true}, {"atSearch", false}}, "index.mustache");
  // search.js is copied without rendering, so what depends on the language or the shelf reaches it
  // through this JSON. The text found keeps its %d, as the number of hits is known only once a
  // search has run.
  const Json search = {{"keyLetters", kKeyLetters},       {"issuesPerPart", kIssuesPerPart},
                       {"hitsPerChunk", kHitsPerChunk},   {"reader", withReader},
                       {"page", words["page"]},           {"readAt", words["readAt"]},
                       {"searching", words["searching"]}, {"found", words["found"]},
                       {"none", words["none"]},           {"needsHttp", words["needsHttp"]}};
  files["search.html"] =
      document(words["search"].get<std::string>() + " – " + settings.name, "search.html",
               {{"searchJson", ScriptJson(search)}, {"atIndex", false}, {"atSearch", true}},
               "search.mustache");
  // Taken as it is, though it belongs to the template set: mustache fields in it are not filled.
  files["shelf.css"] = set.texts.at("shelf.css");
  files["search.js"] = std::string(ShelfText("search.js"));
  // A folder's name may be any bytes; JSON holds UTF-8 only.
  files["shelf.json"] = shelfJson.dump(1, ' ', false, Json::error_handler_t::replace) + "\n";
  std::string robots = "User-agent: *\nAllow: /\n";
  // What follows needs full addresses, so without a base there is neither sitemap nor feed.
  if (hasBase) {
    robots += "Sitemap: " + settings.base + "sitemap.xml\n";
    Json urls =
        Json::array({{{"loc", settings.base}, {"dated", false}, {"date", ""}},
                     {{"loc", settings.base + "search.html"}, {"dated", false}, {"date", ""}}});
    Json entries = Json::array();
    std::string updated;
    for (const ShelfIssue& issue : issues) {
      if (!issue.problems.empty()) continue;
      const std::string folder = settings.base + "issues/" + issue.slug + "/";
      for (const std::string& page : issue.pages) {
        urls.push_back(
            {{"loc", folder + page}, {"dated", !issue.date.empty()}, {"date", issue.date}});
      }
      // An undated issue has its pages in the sitemap by now, but gets no feed entry.
      if (issue.date.empty()) continue;
      std::string summary;
      for (const ShelfArticle& article : issue.articles) {
        summary += (summary.empty() ? "" : ", ") + article.title;
      }
      entries.push_back(
          {{"name", issue.name}, {"url", folder}, {"date", issue.date}, {"summary", summary}});
      // Dates as YYYY-MM-DD sort as text in the order of time, so the greatest string is the
      // latest date.
      updated = std::max(updated, issue.date);
    }
    // The sitemap's template gets urls alone; the common values, such as shelfName, are unknown
    // fields there, while the feed below has them.
    files["sitemap.xml"] = Render(set, "sitemap.mustache", {{"urls", urls}});
    // A feed needs a date; an undated shelf has none.
    if (!updated.empty()) {
      Json feed = common;
      feed["entries"] = entries;
      feed["updated"] = updated;
      files["feed.xml"] = Render(set, "feed.mustache", feed);
    }
  }
  files["robots.txt"] = robots;
  return files;
}

}  // namespace velmira::tools
