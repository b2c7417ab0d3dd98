// Strings built for messages and file names: printf into a std::string,
// for messages whose format comes from a translation
// (host/text/translation.h), and pieces joined one after another.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace velmira::host {

[[gnu::format(printf, 1, 2)]] std::string Format(const char* format, ...);

// The pieces one after another, appended to one string. Use it where a
// literal would come before a temporary string ("." + std::to_string(n)):
// GCC 12 at -O3 reads that operator+ as an overlapping copy (a false
// -Wrestrict), which stops a build whose warnings are errors.
std::string Joined(std::initializer_list<std::string_view> pieces);

}  // namespace velmira::host
