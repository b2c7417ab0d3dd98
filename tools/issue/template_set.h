// A template set of velmira-issue: a folder whose templates.ini names the
// format version of its templates ("format = N"; comments start with #).
// The edition's pages and the shelf's each have one.
#pragma once

#include <filesystem>
#include <string>

namespace velmira::tools {

inline constexpr const char* kTemplatesIni = "templates.ini";

// True when folder's templates.ini names format; else false with an error
// naming the file: missing, without a format line, or of another format.
bool CheckTemplateSet(const std::filesystem::path& folder, int format, std::string& error);

}  // namespace velmira::tools
