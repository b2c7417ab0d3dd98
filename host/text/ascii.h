// Letters A to Z as a through z, every other byte as it is: file names and
// keywords compared as a DOS disk compares them, whatever the C library's
// locale says of the bytes beyond ASCII.
#pragma once

#include <string>
#include <string_view>

namespace velmira::host {

std::string AsciiLowerCase(std::string_view text);

}  // namespace velmira::host
