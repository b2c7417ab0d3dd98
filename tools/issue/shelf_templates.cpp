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
  return true;
}

}  // namespace velmira::tools
