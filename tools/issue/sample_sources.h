// velmira-issue new: an issue's sources made from the sample issue that
// comes with the program: its pictures as PNG, its articles as text, its
// issue.ini and the pictures' maps.
#pragma once

#include <filesystem>
#include <string>

namespace velmira::tools {

// Makes the sources in dir (new or empty) from the sample issue found from
// programFolder; the tool's exit status, messages on stdout and stderr.
int MakeSources(const std::string& dir, const std::filesystem::path& programFolder);

}  // namespace velmira::tools
