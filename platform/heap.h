// A bounded heap like a DOS program's: first fit over one arena, free
// neighbours merged, the largest block that can be allocated now on request.
#pragma once

#include <cstdint>

namespace velmira::platform {

constexpr uint32_t kDefaultHeapBytes = 300 * 1024;

// Largest block that HeapAllocate could hand out now.
uint32_t HeapLargestFree();
// Size bytes, or nullptr when no free block is large enough. A request for 0
// bytes gives nullptr, which HeapRelease(nullptr, 0) accepts and ignores.
uint8_t* HeapAllocate(uint32_t size);
// Allocation the program does not test first: out of heap ends the program
// with runtime error 203.
uint8_t* HeapAllocateOrDie(uint32_t size);
// Returns size bytes at block, which must be exactly an allocation of that
// size; anything else ends the program with runtime error 204.
void HeapRelease(uint8_t* block, uint32_t size);

void ResetHeap(uint32_t bytes = kDefaultHeapBytes);

}  // namespace velmira::platform
