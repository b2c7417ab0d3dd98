#include "tools/issue/shelf_templates.h"

#include <kainjow/mustache.hpp>
#include <vector>

#include "tools/issue/template_set.h"
#include "tools/lib/tool_files.h"

namespace velmira::tools {

bool ReadShelfTemplates(const std::filesystem::path& folder, ShelfTemplates& templates,
                        std::string& error) {
  templates.clear();
  if (!CheckTemplateSet(folder, kShelfTemplateFormat, error)) return false;
  for (const char* name : kShelfTemplateFiles) {
    const std::string path = (folder / name).string();
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes, error)) return false;
    const std::string& text = templates[name] = std::string(bytes.begin(), bytes.end());
    if (std::string_view(name).ends_with(".mustache")) {
      const kainjow::mustache::mustache parsed(text);
      if (!parsed.is_valid()) {
        error = path + ": " + parsed.error_message();
        return false;
      }
    }
  }
  // A field no page has is refused as the edition refuses one: the set
  // renders three shelves, so that each section is seen open and shut: one
  // with every part a page may show (a base, the reader, a dated issue with
  // its articles, a damaged one), one with a base and only a damaged issue
  // (no picture, no feed), and one with neither base nor reader.
  ShelfIssue dated;
  dated.folder = dated.slug = "a";
  dated.name = "A";
  dated.date = "1995-01-02";
  dated.readable = true;
  dated.pages = {"index.html"};
  dated.articles = {{"odr", "OD REDAKCJI", {{1, ""}}}};
  ShelfIssue damaged;
  damaged.folder = damaged.slug = "b";
  damaged.name = "B";
  damaged.problems = {"b/file001.dat: 100 bytes"};
  ShelfIssue undated = dated;
  undated.date.clear();
  ShelfField unknown;
  const std::string base = "https://example.org/";
  ShelfFiles({"S", "D", base, "pl"}, {dated, damaged}, true, &templates, &unknown);
  ShelfFiles({"S", "", base, "pl"}, {damaged}, true, &templates, &unknown);
  ShelfFiles({"S", "", "", "en"}, {undated}, false, &templates, &unknown);
  if (!unknown.field.empty()) {
    error = NoFieldError((folder / unknown.file).string(), unknown.field);
    return false;
  }
  return true;
}

}  // namespace velmira::tools
