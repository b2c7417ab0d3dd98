// Texts of the running program for the page, in UTF-8: what the console got
// and the article the program has open.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The console's bytes through code page 437, with line ends as "\n".
std::string ConsoleTextUtf8();

// An article file's lines as the font shows them (Polish capitals for the
// letters that stand for them), one text line a record, trailing blanks cut.
std::string ArticleTextUtf8(const std::vector<uint8_t>& file);
