// A template set for the shelf, given with --templates: its templates.ini
// names the format (template_set.h), and it holds each of the shelf's
// templates and its style sheet (kShelfTemplateFiles); a folder edition/
// in it, when there is one, is the template set of the shelf's editions.
#pragma once

#include <filesystem>
#include <string>

#include "tools/issue/shelf_site.h"

namespace velmira::tools {

inline constexpr const char* kShelfEditionTemplates = "edition";

// Reads the set in folder; false with an error naming the file: no
// templates.ini or one of another format, a missing file, a template that
// does not parse or names a field its page does not have.
bool ReadShelfTemplates(const std::filesystem::path& folder, ShelfTemplates& templates,
                        std::string& error);

}  // namespace velmira::tools
