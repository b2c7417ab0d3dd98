// The article viewer: an article file of 51-byte records, one a screen line,
// shown twenty lines a page on page 0, with Right and Left to turn pages and
// Esc to go back. While it waits for a key the magazine's name glides to and
// fro in the header.
#pragma once

#include <cstdint>

#include "platform/file_formats.h"
#include "platform/files.h"
#include "screen/screen.h"

namespace velmira::shell {

// The viewer's state for one call of ShowArticle.
struct ArticleView {
  platform::FileHandle File;
  int16_t LineCount;  // the low 16 bits of the record count
  int16_t FirstLine;  // first line of the page shown, a multiple of 20
  uint8_t ViewerKey;
  screen::Block* MarqueeBlock;
  int16_t MarqueeStep;
  int16_t MarqueeRight;
  bool MarqueeLeftward;
};

// Every file call of the viewer stops the program when it fails; each call
// site reports its own place in the runtime error.
enum class ArticleFileCall : uint8_t {
  Open,
  Size,
  SeekNextPage,
  SeekPreviousPage,
  Close,
  PagePosition,
  PageRead,
  PageSeekBack,
};
constexpr int kArticleFileCallCount = 8;
struct CodePlace {
  uint16_t segment;
  uint16_t offset;
};
extern const CodePlace ArticleFileCallPlaces[kArticleFileCallCount];

void ShowArticle(const screen::ShortString& fileName, const screen::ShortString& title);
// Draws the page number and the page that starts at the file's current
// record, then seeks the file back there.
void ShowArticlePage(const ArticleView& view);

}  // namespace velmira::shell
