// Writing a file so that a failure never leaves half of it under its name:
// the bytes go to a new file beside it, renamed over it once complete. The
// rename stays within one folder, so it replaces the old file in one step.
// A symbolic link is followed (the file it names is replaced, the link
// stays), and a device or pipe (/dev/stdout) is written in place.
#pragma once

#include <string>

struct FileBeside {
  std::string writeTo;    // the name written to: the new file, or the device
  std::string finalName;  // the file writeTo is renamed over; "" when written in place
};

// Opens the file to write for path and returns its descriptor: a new, empty
// file beside it under a name no other file has (O_EXCL, so nothing else is
// overwritten; the mode goes through the umask like any new file's), or path
// itself when that is a device or pipe. -1 with errno set when the folder
// does not allow it, or EISDIR when path is a folder.
int OpenFileBeside(const std::string& path, FileBeside& file);

// Renames the written file over the final one; on failure removes it and
// returns false with errno saying why.
bool FinishFileBeside(const FileBeside& file);

// Removes the new file, leaving the final one as it was.
void AbandonFileBeside(const FileBeside& file);
