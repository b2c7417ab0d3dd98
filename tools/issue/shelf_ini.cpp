/*
 * Reads settings line by line and stops at the first line it refuses, with what earlier lines set
 * left in place. A line is trimmed, checked for characters the output cannot hold, then split into
 * key and value. A base that fails its check is no error: it empties the base and leaves a
 * warning, so the shelf can still be made without the parts that need an address.
 */
#include "tools/issue/shelf_ini.h"

#include "host/text/format.h"
#include "host/text/translation.h"
#include "host/text/utf8.h"
#include "tools/issue/edition_pages.h"

namespace velmira::tools {

using velmira::host::Format;
using velmira::host::Tr;

namespace {

std::string_view Trim(std::string_view text) {
  // The carriage return is what a CRLF file leaves before the newline the lines are split at.
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// Why text cannot stand in the pages, the feed and shelf.json as it is:
// bytes that are no UTF-8, or a character XML does not allow (a control
// character but the tab, U+FFFE, U+FFFF); empty when it can.
std::string Unwritable(std::string_view text) {
  char32_t c = 0;
  // The loop has no step of its own: it relies on ReadUtf8Character to move at past the character
  // it read.
  for (size_t at = 0; at < text.size();) {
    if (!velmira::host::ReadUtf8Character(text, at, c)) return Tr("not UTF-8 text");
    if ((c < 0x20 && c != '\t') || c == 0x7F || c == 0xFFFE || c == 0xFFFF) {
      return Format(Tr("a control character (U+%04X) in the line"), static_cast<unsigned>(c));
    }
  }
  return {};
}

}  // namespace

std::string NoBaseWarning() {
  return Tr("sitemap.xml, feed.xml, canonical links and Open Graph are left out");
}

bool ParseShelfIni(std::string_view text, const std::string& file, ShelfSettings& settings,
                   std::string& error, std::string& warning) {
  size_t number = 0;
  while (!text.empty() || number == 0) {
    ++number;
    const size_t end = text.find('\n');
    const std::string_view line = Trim(text.substr(0, end));
    // The last line may lack its newline; then the whole rest is taken, which ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    const std::string where = file + ":" + std::to_string(number) + ": ";
    // Checked before the split, so the key or value quoted in a later error is fit to write too.
    // Comment lines were skipped above and may hold any bytes.
    if (const std::string why = Unwritable(line); !why.empty()) {
      error = where + why;
      return false;
    }
    // Only the first equals sign splits: name = a=b gives the value a=b.
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      error = where + Tr("not 'key = value'");
      return false;
    }
    const std::string key(Trim(line.substr(0, equals)));
    const std::string value(Trim(line.substr(equals + 1)));
    std::string why;
    if (key == "name") {
      settings.name = value;
    } else if (key == "description") {
      settings.description = value;
    } else if (key == "language") {
      if (value != "pl" && value != "en") {
        error = where + Format(Tr("language '%s': the shelf speaks pl or en"), value.c_str());
        return false;
      }
      settings.language = value;
    } else if (key == "base") {
      // The last base line counts, as the last of any key does.
      if (CheckSiteAddress(value, why)) {
        // The base ends in a slash from here on, as the site's paths are appended to it directly.
        settings.base = value.ends_with('/') ? value : value + "/";
        warning.clear();
      } else {
        // A bad line also drops the base of a good line before it, just as a good one clears an
        // earlier warning.
        settings.base.clear();
        warning = where + "base: " + why + ": " + NoBaseWarning();
      }
    } else {
      error = where + Format(Tr("unknown key '%s' (known: name, description, base, language)"),
                             key.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace velmira::tools
