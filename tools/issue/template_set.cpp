/*
 * Checks that a folder's templates.ini names the wanted format, and words the errors for a set or
 * a template that does not fit. The check loads the whole file, walks its lines for the setting
 * and compares the value it kept with the format.
 */
#include "tools/issue/template_set.h"

#include <sstream>
#include <vector>

#include "host/text/format.h"
#include "host/text/translation.h"
#include "tools/lib/tool_files.h"

namespace velmira::tools {

using velmira::host::Format;
using velmira::host::Tr;

bool CheckTemplateSet(const std::filesystem::path& folder, int format, std::string& error) {
  std::vector<uint8_t> bytes;
  const std::string ini = (folder / kTemplatesIni).string();
  if (!ReadWholeFile(ini, bytes, error)) return false;
  // "format = N", the one setting; comments start with '#'.
  std::istringstream lines(std::string(bytes.begin(), bytes.end()));
  std::string line;
  std::string named;
  while (std::getline(lines, line)) {
    const size_t equals = line.find('=');
    if (line.empty() || line[0] == '#' || equals == std::string::npos) continue;
    std::string key = line.substr(0, equals);
    std::string value = line.substr(equals + 1);
    const auto trim = [](std::string& text) {
      // For text of blanks only, the first erase empties it; then npos + 1 wraps to 0 and the
      // second erase has nothing to cut.
      text.erase(0, text.find_first_not_of(" \t\r"));
      text.erase(text.find_last_not_of(" \t\r") + 1);
    };
    trim(key);
    trim(value);
    // A later format line replaces an earlier one, and an empty value counts as no line at all.
    if (key == "format") named = value;
  }
  // Compared as text: for format 1, "01" is refused.
  if (named == std::to_string(format)) return true;
  error = named.empty()
              ? Format(Tr("%s: no 'format = %d' line: not a template set of velmira-issue"),
                       ini.c_str(), format)
              : Format(Tr("%s: template format %s is not one this velmira-issue knows (%d)"),
                       ini.c_str(), named.c_str(), format);
  return false;
}

std::string NoFieldError(const std::string& path, const std::string& field) {
  return Format(Tr("%s: no field '%s' in this template's page; see the tool's own templates for "
                   "the fields each page has"),
                path.c_str(), field.c_str());
}

}  // namespace velmira::tools
