// The shelf's own pages and files: the index of the issues, the search page,
// its style and script, shelf.json and, with a base address, the sitemap,
// the Atom feed, canonical links and Open Graph. Pure: what the shelf holds
// in, each file's path and bytes out.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace velmira::tools {

struct ShelfSettings {
  std::string name;
  std::string description;
  std::string base;             // http(s)://…/ or empty
  std::string language = "pl";  // of the shelf's own words: pl or en
};

struct ShelfPage {
  int number = 0;
  std::string text;
};

struct ShelfArticle {
  std::string stem;  // the article's file stem: odr
  std::string title;
  std::vector<ShelfPage> pages;
};

struct ShelfIssue {
  std::string folder;  // its folder in the shelf, as named there
  std::string slug;    // its folder on the site: issues/SLUG/
  std::string name;
  std::string date;         // YYYY-MM-DD or empty
  std::string fingerprint;  // of everything it was made from
  bool readable = false;    // its files are on the site for the web page
  std::vector<ShelfArticle> articles;
  std::vector<std::string> pages;     // the edition's HTML pages, for the sitemap
  std::vector<std::string> problems;  // why it has no edition; empty when it has
};

constexpr int kShelfFormat = 1;

// The shelf's page templates (mustache) and style sheet, by file name: the
// tool's own, carried inside it, or a set read with ReadShelfTemplates
// (shelf_templates.h). The search's script is always the tool's own, as it
// reads the index the tool writes.
using ShelfTemplates = std::map<std::string, std::string>;
inline constexpr const char* kShelfTemplateFiles[] = {"layout.mustache", "index.mustache",
                                                      "search.mustache", "sitemap.mustache",
                                                      "feed.mustache",   "shelf.css"};
inline constexpr int kShelfTemplateFormat = 1;
ShelfTemplates OwnShelfTemplates();

// A field a template names that its page does not have.
struct ShelfField {
  std::string file;   // the template's
  std::string field;  // as the template names it; "> name" for a partial
};

// Every file of the shelf's own, by its path from the top; its pages from
// templates, or the tool's own when null. The first field a template names
// that its page lacks is noted in unknown, when given (and renders empty).
std::map<std::string, std::string> ShelfFiles(const ShelfSettings& settings,
                                              const std::vector<ShelfIssue>& issues,
                                              bool withReader,
                                              const ShelfTemplates* templates = nullptr,
                                              ShelfField* unknown = nullptr);

}  // namespace velmira::tools
