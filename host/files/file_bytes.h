// Reading a host file whole.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The file's bytes; false with why they cannot be had ("is a folder, not a
// file", "cannot open (No such file or directory)"), without the file's name.
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);
// What is left to read of in, appended to bytes; false when a read failed
// (errno says why).
bool ReadStreamBytes(std::FILE* in, std::vector<uint8_t>& bytes);
