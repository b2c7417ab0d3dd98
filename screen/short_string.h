// A length byte followed by up to 255 characters, as file names, titles and
// article lines are kept.
#pragma once

#include <cstdint>
#include <string_view>

namespace velmira::screen {

struct ShortString {
  uint8_t length = 0;
  char chars[255] = {};
};

// Text longer than 255 characters keeps its first 255.
inline ShortString MakeShortString(std::string_view text) {
  ShortString s;
  s.length = static_cast<uint8_t>(text.size() > 255 ? 255 : text.size());
  for (uint8_t i = 0; i < s.length; ++i) s.chars[i] = text[i];
  return s;
}

inline std::string_view ShortStringView(const ShortString& s) {
  return {s.chars, s.length};
}

}  // namespace velmira::screen
