// UTF-8 text, one character at a time.
#pragma once

#include <string>
#include <string_view>

namespace velmira::host {

// Reads the character at text[pos] and moves pos past it. On a malformed,
// overlong or surrogate sequence it returns false and moves pos one byte on.
bool ReadUtf8Character(std::string_view text, size_t& pos, char32_t& c);

void AppendUtf8(std::string& text, char32_t c);

}  // namespace velmira::host
