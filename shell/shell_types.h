// The shell's table types and its one drawing step, the copy of a rectangle
// of a page onto page 0.
#pragma once

#include <cstdint>

#include "screen/screen.h"

namespace velmira::shell {

// A rectangle of inclusive corners.
struct Rect {
  int16_t x1;
  int16_t y1;
  int16_t x2;
  int16_t y2;
};

// A rectangle with the page it lies on (1 or 2 in this program).
struct PageRect {
  Rect rect;
  uint16_t page;
};

// A position on page 0.
struct Point {
  int16_t x;
  int16_t y;
};

// Pages as the shell uses them: page 0 is shown and composed, pages 1 and 2
// hold the two pictures.
constexpr uint8_t kScreenPage = 0;
constexpr uint8_t kFirstPicturePage = 1;
constexpr uint8_t kSecondPicturePage = 2;

screen::Block* GrabRect(const Rect& rect, uint8_t page);

// Grabs rect of page, puts it at on page 0 and frees the block.
void CopyRect(const Rect& rect, uint8_t page, Point at);
void CopyPageRect(const PageRect& image, Point at);

}  // namespace velmira::shell
