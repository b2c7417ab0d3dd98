// Single pixels, and lines clipped by Cohen-Sutherland and drawn by
// Bresenham, stepping through the planes instead of multiplying per pixel.
#include <cstdlib>
#include <utility>

#include "platform/interrupts.h"
#include "screen/screen.h"
#include "screen/vga_ports.h"

namespace velmira::screen {

using namespace velmira::platform;

void PutPixel(int16_t x, int16_t y, uint8_t colour, uint8_t page) {
  if (y < 0 || y > 199 || x < 0 || x > 319) return;
  // A page that does not exist names no memory of the page model: drawing
  // nothing is safer than drawing on some other page the caller never meant.
  if (!IsPage(page)) return;
  DisableInterrupts();
  SelectPlanesForWriting(PlaneMasks[x & 3]);  // Map Mask: the pixel's plane
  VideoWrite8(PageSegments[page], static_cast<uint16_t>(RowOffsets[y] + x / 4), colour);
  EnableInterrupts();
}

namespace {

constexpr uint8_t kLeft = 8;
constexpr uint8_t kRight = 4;
constexpr uint8_t kAbove = 2;
constexpr uint8_t kBelow = 1;

// Coordinates are held in 32 bits, so endpoints far apart (differences beyond
// 16 bits) clip exactly and the clipped line stays on the page.
struct LinePoint {
  int32_t x;
  int32_t y;
};

uint8_t RegionCode(LinePoint p) {
  uint8_t code = 0;
  if (p.x < 0) code |= kLeft;
  if (p.x > 319) code |= kRight;
  if (p.y < 0) code |= kAbove;
  if (p.y > 199) code |= kBelow;
  return code;
}

// along + (edge - from) * numerator / denominator, the product exact and the
// quotient truncated toward zero.
int32_t Intercept(int32_t along, int32_t edge, int32_t from, int32_t numerator,
                  int32_t denominator) {
  int64_t product = static_cast<int64_t>(edge - from) * numerator;
  return static_cast<int32_t>(along + product / denominator);
}

// Moves p onto the first edge of its code in the order left, right, above, below.
void MoveOntoEdge(LinePoint& p, uint8_t code, LinePoint other) {
  int32_t dx = other.x - p.x;
  int32_t dy = other.y - p.y;
  if (code & kLeft) {
    p = {0, Intercept(p.y, 0, p.x, dy, dx)};
  } else if (code & kRight) {
    p = {319, Intercept(p.y, 319, p.x, dy, dx)};
  } else if (code & kAbove) {
    p = {Intercept(p.x, 0, p.y, dx, dy), 0};
  } else {
    p = {Intercept(p.x, 199, p.y, dx, dy), 199};
  }
}

// Clips the line to the page; false when nothing of it is on the page.
bool ClipLine(LinePoint& first, LinePoint& second) {
  uint8_t secondCode = RegionCode(second);
  for (;;) {
    uint8_t firstCode = RegionCode(first);
    if ((firstCode & secondCode) != 0) return false;
    if (firstCode == 0 && secondCode == 0) return true;
    if (firstCode == 0) {
      std::swap(first, second);
      std::swap(firstCode, secondCode);
    }
    MoveOntoEdge(first, firstCode, second);
  }
}

}  // namespace

void DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t page) {
  if (!IsDrawingPage(page)) {
    ScreenError = kScreenBadPage;
    return;
  }
  LinePoint first = {x1, y1};
  LinePoint second = {x2, y2};
  if (!ClipLine(first, second)) return;
  if (second.x < first.x) std::swap(first, second);

  const int32_t dx = second.x - first.x;
  const int32_t dy = std::abs(second.y - first.y);
  const int32_t rowStep = second.y > first.y ? 80 : -80;
  const bool steep = dy > dx;
  const int32_t major = steep ? dy : dx;
  const int32_t minor = steep ? dx : dy;
  int32_t decision = 2 * minor - major;

  const uint16_t segment = PageSegments[page];
  int32_t offset = RowOffsets[first.y] + first.x / 4;
  int plane = first.x & 3;
  // A steep line selects its plane again only after a step to the right.
  bool planeChanged = true;
  for (int32_t pixel = 0; pixel <= major; ++pixel) {
    if (!steep || planeChanged) {
      SelectPlanesForWriting(PlaneMasks[plane]);  // Map Mask: the current column's plane
      planeChanged = false;
    }
    VideoWrite8(segment, static_cast<uint16_t>(offset), LineColor);
    // A decision value of exactly 0 takes the minor step.
    bool minorStep = decision >= 0;
    decision += minorStep ? 2 * minor - 2 * major : 2 * minor;
    bool stepRight = !steep || minorStep;
    bool stepRow = steep || minorStep;
    if (stepRow) offset += rowStep;
    if (stepRight) {
      plane = (plane + 1) & 3;
      if (plane == 0) ++offset;
      planeChanged = true;
    }
  }
}

}  // namespace velmira::screen
