// Reading a host file whole.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmira::host {

// What may be read: an issue's files are regular files only; a tool's input
// may also be a pipe or device given on purpose (/dev/stdin).
enum class FileKinds : uint8_t { RegularOnly, AnyReadable };

// The file's bytes; false with why they cannot be had ("is a folder, not a
// file", "is a pipe, not a file", "cannot open (No such file or
// directory)"), without the file's name. Opening never waits.
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error,
                   FileKinds kinds = FileKinds::RegularOnly);

}  // namespace velmira::host
