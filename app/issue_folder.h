// Where the issue is read from: the folder given on the command line, or the
// sample issue that comes with the program.
#pragma once

#include <filesystem>
#include <string>

namespace velmira::app {

// The folder that holds the running program (argv0 when the system cannot
// tell).
std::filesystem::path ProgramFolder(const char* argv0);

// The sample issue next to the program: ../issue in the build tree, else
// ../share/velmira/issue in the install tree. False when neither holds one.
bool FindSampleIssue(const std::filesystem::path& programFolder, std::string& folder);

// Where a path to read comes from, which its errors speak of: the command
// line names its ISSUE_DIR, a drop onto the window only what was dropped.
enum class PathFrom { CommandLine, Drop };

// The folder to read for what the command line or a drop names: that folder,
// or, for one of an issue's files (as a file manager passes one it opens),
// the folder that holds it. False with the reason in error.
bool IssueFolderFor(const std::string& given, std::string& folder, std::string& error,
                    PathFrom from = PathFrom::CommandLine);

}  // namespace velmira::app
