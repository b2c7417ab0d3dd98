// Writing a file so that a failure never leaves half of it under its name:
// the bytes go to a new file beside it, renamed over it once complete. The
// rename stays within one folder, so it replaces the old file in one step.
#pragma once

#include <string>

// Creates a new, empty file beside path under a name no other file has
// (O_EXCL, so nothing else is overwritten) and returns its descriptor, open
// for writing, with its name in temp; -1 with errno set when the folder does
// not allow it. The mode goes through the umask like any new file's.
int OpenFileBeside(const std::string& path, std::string& temp);

// Renames temp over path; on failure removes temp and returns false with
// errno saying why the rename failed.
bool RenameOver(const std::string& temp, const std::string& path);
