// shelf.ini on any text, and the shelf's pages made from what it keeps: an
// error names a line of the text; a base kept is an http(s) address that
// stands in an attribute or XML as it is, a refused one is told once; the
// name and description are UTF-8 with no control character, and reach the
// pages only escaped, the feed as XML's characters, shelf.json as JSON.
#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "tests/fuzz/fuzz_support.h"
#include "tools/issue/shelf_ini.h"
#include "tools/issue/shelf_site.h"

using namespace velmira::tools;

namespace {

size_t LineOf(const std::string& message) {
  // "shelf.ini:N: ..."
  const size_t start = std::string_view("shelf.ini:").size();
  FUZZ_CHECK(message.starts_with("shelf.ini:"), "a message names no file: %s", message.c_str());
  return static_cast<size_t>(std::strtoull(message.c_str() + start, nullptr, 10));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  ShelfSettings settings;
  std::string error;
  std::string warning;
  if (!ParseShelfIni(text, "shelf.ini", settings, error, warning)) {
    const size_t line = LineOf(error);
    FUZZ_CHECK(line >= 1 && line <= lines, "an error on line %zu of %zu", line, lines);
    return 0;
  }
  FUZZ_CHECK(settings.language == "pl" || settings.language == "en", "language %s",
             settings.language.c_str());
  if (!warning.empty()) {
    const size_t line = LineOf(warning);
    FUZZ_CHECK(line >= 1 && line <= lines, "a warning on line %zu of %zu", line, lines);
    FUZZ_CHECK(settings.base.empty(), "a base kept with a warning: %s", settings.base.c_str());
  }
  if (!settings.base.empty()) {
    const std::string& base = settings.base;
    FUZZ_CHECK((base.starts_with("https://") || base.starts_with("http://")) &&
                   base.ends_with("/") &&
                   base.find_first_of("\"'<>?#\\ \t\r\n") == std::string::npos && XmlText(base),
               "a base kept that is no address to write as it is: %s", base.c_str());
  }
  for (const std::string* value : {&settings.name, &settings.description}) {
    FUZZ_CHECK(XmlText(*value) && value->find_first_of("\n\r") == std::string::npos,
               "a value kept that is no text of one line: %s", value->c_str());
  }

  ShelfIssue issue;
  issue.folder = issue.slug = "a";
  issue.name = "A";
  issue.date = "1995-01-02";
  issue.pages = {"index.html"};
  issue.articles = {{"odr", "OD REDAKCJI", {{1, ""}}}};
  // The words between marks, so that where they stand in a page can be found.
  static constexpr std::string_view kOpen = "\u27E6", kClose = "\u27E7";
  for (const std::string* value : {&settings.name, &settings.description, &settings.base}) {
    if (value->find(kOpen) != std::string::npos || value->find(kClose) != std::string::npos)
      return 0;
  }
  ShelfSettings marked = settings;
  marked.name = std::string(kOpen) + settings.name + std::string(kClose);
  marked.description = std::string(kOpen) + settings.description + std::string(kClose);
  const auto files = ShelfFiles(marked, {issue}, true);
  FUZZ_CHECK(files.at("index.html").find(kOpen) != std::string::npos, "the index has no name");
  for (const auto& [path, bytes] : files) {
    FUZZ_CHECK(XmlText(bytes), "%s is no UTF-8 text of XML's characters", path.c_str());
    if (!path.ends_with(".html") && !path.ends_with(".xml")) continue;
    // Each value escaped: no <, > or " of its own, and each & an entity's.
    for (size_t at = bytes.find(kOpen); at != std::string::npos; at = bytes.find(kOpen, at + 1)) {
      const size_t end = bytes.find(kClose, at);
      FUZZ_CHECK(end != std::string::npos, "%s: a value cut short", path.c_str());
      const std::string_view value = std::string_view(bytes).substr(at, end - at);
      FUZZ_CHECK(value.find_first_of("<>\"") == std::string_view::npos, "%s: unescaped: %s",
                 path.c_str(), std::string(value).c_str());
      for (size_t amp = value.find('&'); amp != std::string_view::npos;
           amp = value.find('&', amp + 1)) {
        const std::string_view rest = value.substr(amp);
        FUZZ_CHECK(rest.starts_with("&amp;") || rest.starts_with("&lt;") ||
                       rest.starts_with("&gt;") || rest.starts_with("&quot;") ||
                       rest.starts_with("&apos;"),
                   "%s: a bare &: %s", path.c_str(), std::string(value).c_str());
      }
    }
  }
  const nlohmann::json shelf = nlohmann::json::parse(files.at("shelf.json"));
  FUZZ_CHECK(shelf.at("name") == marked.name && shelf.at("description") == marked.description,
             "shelf.json does not hold the shelf's words as they were");
  FUZZ_CHECK(files.contains("sitemap.xml") == !settings.base.empty(),
             "a sitemap without a base, or none with one");
  return 0;
}
