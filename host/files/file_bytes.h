// Reading a host file whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velmira::host {

// What may be read: an issue's files are regular files only; an author's
// sources files or pipes a writer feeds, never a device (a name linked to
// /dev/zero); a tool's input may also be a device given on purpose
// (/dev/stdin).
enum class FileKinds : uint8_t { RegularOnly, FilesAndPipes, AnyReadable };

// The most read of one file unless a reader gives its own bound: far more
// than an issue's files, an author's sources or a setting need, and far
// less than would exhaust the memory (a name linked to /dev/zero, a file
// cut to 3 GB).
constexpr size_t kLargestFileRead = 16 * 1024 * 1024;

// The file's bytes; false with why they cannot be had ("is a folder, not a
// file", "is a pipe, not a file", "cannot open (No such file or
// directory)", "3221225472 bytes; at most 16 MiB are read"), without the
// file's name. Opening never waits. Nothing over largest is ever held.
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error,
                   FileKinds kinds = FileKinds::RegularOnly, size_t largest = kLargestFileRead);

// The bytes of an open descriptor (standard input) to its end, as
// ReadFileBytes reads a pipe.
bool ReadDescriptorBytes(int fd, std::vector<uint8_t>& bytes, std::string& error,
                         size_t largest = kLargestFileRead);

// The first bytes of a regular file, most of them at most, and its whole
// size: for a file that may be larger than what is used of it.
bool ReadFileStart(const std::string& path, size_t most, std::vector<uint8_t>& bytes,
                   uint64_t& size, std::string& error);

// A size in words: "16 MiB", "64 KiB", "4096 bytes".
std::string SizeInWords(size_t bytes);

}  // namespace velmira::host
