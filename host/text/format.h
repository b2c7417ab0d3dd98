// printf into a std::string, for messages whose format comes from a
// translation (host/text/translation.h).
#pragma once

#include <string>

namespace velmira::host {

[[gnu::format(printf, 1, 2)]] std::string Format(const char* format, ...);

}  // namespace velmira::host
