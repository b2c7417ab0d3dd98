#include "shell/shell_types.h"

namespace velmira::shell {

using namespace velmira::screen;

Block* GrabRect(const Rect& rect, uint8_t page) {
  return GrabBlock(rect.x1, rect.y1, rect.x2, rect.y2, page);
}

void CopyRect(const Rect& rect, uint8_t page, Point at) {
  // A failed grab gives no block; PutBlock and FreeBlock then do nothing and
  // the image is simply missing.
  Block* block = GrabRect(rect, page);
  PutBlock(at.x, at.y, block, kScreenPage);
  FreeBlock(block);
}

void CopyPageRect(const PageRect& image, Point at) {
  CopyRect(image.rect, static_cast<uint8_t>(image.page), at);
}

}  // namespace velmira::shell
