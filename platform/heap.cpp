#include "platform/heap.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/testing.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMIRA_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VELMIRA_ASAN 1
#endif

#ifdef VELMIRA_ASAN
#include <sanitizer/asan_interface.h>
#define POISON_HEAP(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define UNPOISON_HEAP(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define POISON_HEAP(address, size) ((void)(address), (void)(size))
#define UNPOISON_HEAP(address, size) ((void)(address), (void)(size))
#endif

namespace velmira::platform {

namespace {

constexpr uint16_t kOutOfHeap = 203;
constexpr uint16_t kInvalidPointer = 204;

// The emulated runtime has no code addresses to name; heap errors report 0000:0000.
constexpr uint16_t kErrorSegment = 0;
constexpr uint16_t kErrorOffset = 0;

struct HeapRange {
  uint32_t offset;
  uint32_t size;
};

// The bookkeeping lives outside the arena, so every arena byte can be handed
// out and the largest free block is exact. Both lists are sorted by address;
// vectors keep their capacity, so the program's steady allocate and release
// cost no host allocation.
struct HeapState {
  std::unique_ptr<uint8_t[]> arena;
  uint32_t size = 0;
  std::vector<HeapRange> freeBlocks;
  std::vector<HeapRange> allocatedBlocks;
};

HeapState heap;

// The first range of ranges that starts at offset or above it.
std::vector<HeapRange>::iterator FirstRangeFrom(std::vector<HeapRange>& ranges, uint32_t offset) {
  return std::lower_bound(ranges.begin(), ranges.end(), offset,
                          [](const HeapRange& range, uint32_t at) { return range.offset < at; });
}

// Puts a released range back, joined with the free ranges it touches.
void AddFreeRange(uint32_t offset, uint32_t size) {
  auto next = FirstRangeFrom(heap.freeBlocks, offset);
  bool joinsNext = next != heap.freeBlocks.end() && offset + size == next->offset;
  if (next != heap.freeBlocks.begin()) {
    auto previous = std::prev(next);
    if (previous->offset + previous->size == offset) {
      previous->size += size;
      if (joinsNext) {
        previous->size += next->size;
        heap.freeBlocks.erase(next);
      }
      return;
    }
  }
  if (joinsNext) {
    next->offset = offset;
    next->size += size;
  } else {
    heap.freeBlocks.insert(next, {offset, size});
  }
}

}  // namespace

uint32_t HeapLargestFree() {
  ChargeCost(Cost::HeapCall);
  uint32_t largest = 0;
  for (const HeapRange& range : heap.freeBlocks) {
    if (range.size > largest) largest = range.size;
  }
  return largest;
}

uint32_t HeapFree() {
  uint32_t total = 0;
  for (const HeapRange& range : heap.freeBlocks) total += range.size;
  return total;
}

uint8_t* HeapAllocate(uint32_t size) {
  ChargeCost(Cost::HeapCall);
  if (size == 0) return nullptr;
  for (auto it = heap.freeBlocks.begin(); it != heap.freeBlocks.end(); ++it) {
    if (it->size < size) continue;
    uint32_t offset = it->offset;
    if (it->size == size) {
      heap.freeBlocks.erase(it);
    } else {
      it->offset += size;
      it->size -= size;
    }
    heap.allocatedBlocks.insert(FirstRangeFrom(heap.allocatedBlocks, offset), {offset, size});
    uint8_t* block = heap.arena.get() + offset;
    UNPOISON_HEAP(block, size);
    return block;
  }
  return nullptr;
}

uint8_t* HeapAllocateOrDie(uint32_t size) {
  uint8_t* block = HeapAllocate(size);
  if (block == nullptr && size != 0) RuntimeError(kOutOfHeap, kErrorSegment, kErrorOffset);
  return block;
}

void HeapRelease(uint8_t* block, uint32_t size) {
  ChargeCost(Cost::HeapCall);
  if (block == nullptr && size == 0) return;
  uint8_t* arena = heap.arena.get();
  // Compared as addresses: a pointer from elsewhere must not be subtracted.
  auto address = reinterpret_cast<uintptr_t>(block);
  auto base = reinterpret_cast<uintptr_t>(arena);
  if (block == nullptr || address < base || address >= base + heap.size) {
    RuntimeError(kInvalidPointer, kErrorSegment, kErrorOffset);
  }
  auto offset = static_cast<uint32_t>(address - base);
  auto found = FirstRangeFrom(heap.allocatedBlocks, offset);
  if (found == heap.allocatedBlocks.end() || found->offset != offset || found->size != size) {
    RuntimeError(kInvalidPointer, kErrorSegment, kErrorOffset);
  }
  heap.allocatedBlocks.erase(found);
  POISON_HEAP(block, size);
  AddFreeRange(offset, size);
}

uint32_t HeapBlocksInUse() {
  return static_cast<uint32_t>(heap.allocatedBlocks.size());
}

void ResetHeap(uint32_t bytes) {
  if (heap.arena) UNPOISON_HEAP(heap.arena.get(), heap.size);
  heap.arena = std::make_unique<uint8_t[]>(bytes);
  heap.size = bytes;
  heap.freeBlocks.clear();
  heap.allocatedBlocks.clear();
  if (bytes > 0) heap.freeBlocks.push_back({0, bytes});
  POISON_HEAP(heap.arena.get(), bytes);
}

}  // namespace velmira::platform
