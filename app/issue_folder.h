// Where the issue is read from: the folder given on the command line, or the
// sample issue that comes with the program.
#pragma once

#include <filesystem>
#include <string>

// The folder that holds the running program (argv0 when the system cannot
// tell).
std::filesystem::path ProgramFolder(const char* argv0);

// Does folder hold file001.dat, its name in any case?
bool HoldsFirstPicture(const std::filesystem::path& folder);

// The sample issue next to the program: ../issue in the build tree, else
// ../share/velmira/issue in the install tree. False when neither holds one.
bool FindSampleIssue(const std::filesystem::path& programFolder, std::string& folder);

// Checks a folder named on the command line; false with the reason in error.
bool CheckIssueFolder(const std::string& folder, std::string& error);
