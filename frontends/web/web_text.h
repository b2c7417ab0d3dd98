// Texts of the running program for the page, in UTF-8: what the console got
// and the article the program has open.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmira::web {

// The console's bytes through code page 437, with line ends as "\n"; when
// they end with utf8Tail (the farewell, written as UTF-8), that part
// is kept as it is.
std::string ConsoleTextUtf8(std::string_view utf8Tail = {});

// An article file's lines as the font shows them (Polish capitals for the
// letters that stand for them), one text line a record, trailing blanks cut.
std::string ArticleTextUtf8(const std::vector<uint8_t>& file);

}  // namespace velmira::web
