// What a front end says after the runtime's own report when a runtime error
// ended the program: which file and what went wrong, in words.
#pragma once

#include <cstdint>
#include <string>

namespace velmira::formats {

// "cannot open 'tim.vel' in ISSUE_DIR: no such file (runtime error 2)", from
// the platform's last file failure and runtime error; "" when no runtime
// error ended the program. heapBytes is the emulated heap's size, named when
// it ran out.
std::string RuntimeErrorLine(const std::string& issueFolder, uint32_t heapBytes);

}  // namespace velmira::formats
