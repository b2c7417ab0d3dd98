#include "frontends/web/web_text.h"

#include "host/text/code_page_437.h"
#include "host/text/font_characters.h"
#include "host/text/utf8.h"
#include "platform/console.h"
#include "platform/file_formats.h"

namespace velmira::web {

using namespace velmira::platform;
using namespace velmira::host;

std::string ConsoleTextUtf8(std::string_view utf8Tail) {
  std::string text;
  for (char32_t c : ConsoleCharacters(ConsoleOutput(), utf8Tail)) {
    if (c != U'\r') AppendUtf8(text, c);
  }
  return text;
}

std::string ArticleTextUtf8(const std::vector<uint8_t>& file) {
  std::string text;
  for (size_t at = 0; at + kArticleRecordSize <= file.size(); at += kArticleRecordSize) {
    size_t length = file[at] > kArticleLineChars ? kArticleLineChars : file[at];
    while (length > 0 && (file[at + length] == ' ' || file[at + length] == 0)) --length;
    for (size_t i = 1; i <= length; ++i) {
      AppendUtf8(text, file[at + i] == 0 ? U' ' : ShownCharacterOf(file[at + i]));
    }
    text += '\n';
  }
  return text;
}

}  // namespace velmira::web
