// Image blocks: a rectangle of a page kept in four slices by column mod 4, so
// that grabbing and putting move whole rows of one plane at a time.
#include <cstddef>

#include "platform/heap.h"
#include "screen/screen.h"
#include "screen/vga_ports.h"

namespace velmira::screen {

using namespace velmira::platform;

namespace {

constexpr uint32_t kHeaderBytes = 4;
constexpr uint16_t kRowBytes = 80;

// Bytes in each row of slice s of a block width columns wide.
uint32_t SliceRowBytes(uint32_t width, uint32_t s) {
  return (width + 3 - s) / 4;
}

uint16_t ReadWord(const uint8_t* bytes) {
  return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

void WriteWord(uint8_t* bytes, uint16_t value) {
  bytes[0] = static_cast<uint8_t>(value & 0xFF);
  bytes[1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

Block* GrabBlock(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t page) {
  if (x1 > 319 || y1 > 199 || x2 < 0 || y2 < 0 || x1 > x2 || y1 > y2) return nullptr;
  if (x1 < 0) x1 = 0;
  if (y1 < 0) y1 = 0;
  if (x2 > 319) x2 = 319;
  if (y2 > 199) y2 = 199;
  auto width = static_cast<uint16_t>(x2 - x1 + 1);
  auto height = static_cast<uint16_t>(y2 - y1 + 1);
  uint32_t size = kHeaderBytes + uint32_t{width} * height;
  // The heap is asked first, so a request too large fails the same on any page.
  if (size > HeapLargestFree()) {
    ScreenError = kScreenNoHeap;
    return nullptr;
  }
  if (!IsDrawingPage(page)) {
    ScreenError = kScreenBadPage;
    return nullptr;
  }
  Block* block = HeapAllocate(size);
  if (block == nullptr) {
    ScreenError = kScreenNoHeap;
    return nullptr;
  }
  WriteWord(block, width);
  WriteWord(block + 2, height);

  uint8_t* data = block + kHeaderBytes;
  uint16_t segment = PageSegments[page];
  auto start = static_cast<uint16_t>(RowOffsets[y1] + x1 / 4);
  auto plane = static_cast<uint8_t>(x1 & 3);
  for (uint32_t s = 0; s < 4; ++s) {
    SelectPlaneForReading(plane);  // Read Map Select: the plane of block columns s, s + 4, ...
    uint32_t rowBytes = SliceRowBytes(width, s);
    if (rowBytes > 0) {
      uint16_t offset = start;
      for (uint16_t row = 0; row < height; ++row) {
        VideoLoadBytes(data, segment, offset, rowBytes);
        data += rowBytes;
        offset = static_cast<uint16_t>(offset + kRowBytes);
      }
    }
    // Column x1 + s + 1 is in the next plane; after plane 3 it is one byte on.
    plane = static_cast<uint8_t>((plane + 1) & 3);
    if (plane == 0) ++start;
  }
  return block;
}

void PutBlock(int16_t x, int16_t y, const Block* block, uint8_t page) {
  if (block == nullptr) return;
  if (x > 319 || y > 199) return;
  if (!IsDrawingPage(page)) {
    ScreenError = kScreenBadPage;
    return;
  }
  // Wide arithmetic throughout: a block made elsewhere may have any width and
  // height, and -x of x = -32768 does not fit 16 bits.
  const int64_t width = ReadWord(block);
  const int64_t height = ReadWord(block + 2);
  int64_t left = x;
  int64_t top = y;
  if (left + width <= 0 || top + height <= 0) return;
  int64_t leftCut = 0;
  int64_t topCut = 0;
  if (left < 0) {
    leftCut = -left;
    left = 0;
  }
  if (top < 0) {
    topCut = -top;
    top = 0;
  }
  int64_t visibleWidth = width - leftCut;
  int64_t visibleHeight = height - topCut;
  if (left + visibleWidth > 320) visibleWidth = 320 - left;
  if (top + visibleHeight > 200) visibleHeight = 200 - top;

  size_t sliceStart[4];
  size_t sliceStride[4];
  size_t next = kHeaderBytes;
  for (uint32_t s = 0; s < 4; ++s) {
    sliceStart[s] = next;
    sliceStride[s] = SliceRowBytes(static_cast<uint32_t>(width), s);
    next += static_cast<size_t>(height) * sliceStride[s];
  }

  uint16_t segment = PageSegments[page];
  auto destination = static_cast<uint16_t>(RowOffsets[top] + left / 4);
  auto plane = static_cast<uint8_t>(left & 3);
  for (int64_t phase = 0; phase < 4; ++phase) {
    // Map Mask: the plane of screen columns left + phase, + 4, ..., which show
    // block columns leftCut + phase, + 4, ...
    SelectPlanesForWriting(PlaneMasks[plane]);
    int64_t rowBytes = (visibleWidth + 3 - phase) / 4;
    if (rowBytes > 0) {
      size_t s = static_cast<size_t>((leftCut + phase) & 3);
      const uint8_t* source = block + sliceStart[s] + static_cast<size_t>(topCut) * sliceStride[s] +
                              static_cast<size_t>((leftCut + phase) / 4);
      uint16_t offset = destination;
      for (int64_t row = 0; row < visibleHeight; ++row) {
        VideoStoreBytes(segment, offset, source, static_cast<uint32_t>(rowBytes));
        source += sliceStride[s];
        offset = static_cast<uint16_t>(offset + kRowBytes);
      }
    }
    plane = static_cast<uint8_t>((plane + 1) & 3);
    if (plane == 0) ++destination;
  }
}

void FreeBlock(Block* block) {
  if (block == nullptr) return;
  HeapRelease(block, kHeaderBytes + uint32_t{ReadWord(block)} * ReadWord(block + 2));
}

}  // namespace velmira::screen
