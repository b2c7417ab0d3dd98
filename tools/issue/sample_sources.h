// velmira-issue new: an issue's sources made from the sample issue that
// comes with the program: its pictures as PNG, its articles as text, its
// issue.ini and the pictures' maps.
#pragma once

#include <filesystem>
#include <string>

namespace velmira::tools {

// The sample issue: built beside the tools in a build tree, or installed.
bool FindSampleIssue(const std::filesystem::path& programFolder, std::filesystem::path& folder);

// Makes the sources in dir (new or empty) from the sample issue found from
// programFolder; the tool's exit status, messages on stdout and stderr.
int MakeSources(const std::string& dir, const std::filesystem::path& programFolder);

}  // namespace velmira::tools
