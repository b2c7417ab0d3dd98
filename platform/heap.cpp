#include "platform/heap.h"

#include <iterator>
#include <map>
#include <memory>

#include "platform/clock.h"
#include "platform/console.h"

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

namespace {

constexpr uint16_t kOutOfHeap = 203;
constexpr uint16_t kInvalidPointer = 204;

// The emulated runtime has no code addresses to name; heap errors report 0000:0000.
constexpr uint16_t kErrorSegment = 0;
constexpr uint16_t kErrorOffset = 0;

// The bookkeeping lives outside the arena, so every arena byte can be handed
// out and the largest free block is exact.
struct HeapState {
  std::unique_ptr<uint8_t[]> arena;
  uint32_t size = 0;
  std::map<uint32_t, uint32_t> freeBlocks;       // offset -> size, by address
  std::map<uint32_t, uint32_t> allocatedBlocks;  // offset -> size
};

HeapState heap;

}  // namespace

uint32_t HeapLargestFree() {
  ChargeCost(Cost::HeapCall);
  uint32_t largest = 0;
  for (const auto& [offset, size] : heap.freeBlocks) {
    if (size > largest) largest = size;
  }
  return largest;
}

uint32_t HeapFree() {
  uint32_t total = 0;
  for (const auto& [offset, size] : heap.freeBlocks) total += size;
  return total;
}

uint8_t* HeapAllocate(uint32_t size) {
  ChargeCost(Cost::HeapCall);
  if (size == 0) return nullptr;
  for (auto it = heap.freeBlocks.begin(); it != heap.freeBlocks.end(); ++it) {
    auto [offset, freeSize] = *it;
    if (freeSize < size) continue;
    heap.freeBlocks.erase(it);
    if (freeSize > size) heap.freeBlocks[offset + size] = freeSize - size;
    heap.allocatedBlocks[offset] = size;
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
  auto found = heap.allocatedBlocks.find(offset);
  if (found == heap.allocatedBlocks.end() || found->second != size) {
    RuntimeError(kInvalidPointer, kErrorSegment, kErrorOffset);
  }
  heap.allocatedBlocks.erase(found);
  POISON_HEAP(block, size);

  auto inserted = heap.freeBlocks.emplace(offset, size).first;
  auto next = std::next(inserted);
  if (next != heap.freeBlocks.end() && inserted->first + inserted->second == next->first) {
    inserted->second += next->second;
    heap.freeBlocks.erase(next);
  }
  if (inserted != heap.freeBlocks.begin()) {
    auto previous = std::prev(inserted);
    if (previous->first + previous->second == inserted->first) {
      previous->second += inserted->second;
      heap.freeBlocks.erase(inserted);
    }
  }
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
  if (bytes > 0) heap.freeBlocks[0] = bytes;
  POISON_HEAP(heap.arena.get(), bytes);
}
