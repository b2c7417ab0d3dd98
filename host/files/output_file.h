// Every output of the reader and its tools (shots, video memory, captures,
// the window's F11 and F12, the tools' files) is written by one rule:
// - standard output (the names "-", "/dev/stdout", "/dev/fd/1", or a name
//   that is the same file as descriptor 1) is written through descriptor 1,
//   so that a shell's ">>" appends;
// - another device, pipe or socket is opened without waiting and written in
//   place; a pipe that no one reads is refused, never waited for;
// - a regular file is replaced whole: the bytes go to a new file beside it,
//   renamed over it once complete, so a failure never leaves half of it; the
//   new file keeps the old one's mode, and its owner where that is allowed;
// - a symbolic link is followed, and messages name the file written; a link
//   to nothing in a folder anyone may write to and only owners delete from
//   (a shared temporary folder) is refused, as another user may have set it
//   as a trap.
// Nothing here ever removes or truncates the output's own name.
#pragma once

#include <cstddef>
#include <string>

namespace velmira::host {

struct OutputFile {
  int fd = -1;
  std::string name;  // the file written, as messages name it
  std::string temp;  // the new file renamed over name at the end; "" when written in place
  bool ownsFd = false;
};

// Opens where path's bytes go. False with "cannot write NAME: why".
bool OpenOutput(const std::string& path, OutputFile& out, std::string& error);
// Writes all of bytes; false with "cannot write NAME: why". A failed write
// leaves the output open, for AbandonOutput.
bool WriteOutput(OutputFile& out, const void* bytes, size_t count, std::string& error);
// Closes the output and, for a regular file, renames the new file over it.
// False with "cannot write NAME: why", the new file removed.
bool FinishOutput(OutputFile& out, std::string& error);
// Closes the output and removes the new file; the old one stays as it was.
void AbandonOutput(OutputFile& out);

// Opens, writes and finishes in one: the whole of bytes, or nothing changed.
// written, when given, receives the name of the file written.
bool WriteOutputWhole(const std::string& path, const void* bytes, size_t count, std::string& error,
                      std::string* written = nullptr);

// The new files being written, removed by RemoveTemporaryFiles; at most a
// few are open at once. Safe to call from a signal handler.
void RemoveTemporaryFiles();

}  // namespace velmira::host
