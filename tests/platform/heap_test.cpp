/*
 * Checks a heap that hands out blocks first fit by address from an arena the fixture sizes at 1000
 * bytes before each test. The caller gives the size back on release, and the tests follow the
 * effect through the returned pointers and the counters for free bytes, largest hole and live
 * blocks. Fatal errors arrive as a ProgramEnded exception plus a console message. One test replays
 * a long random run against a byte map, and another needs AddressSanitizer.
 */
#include "platform/heap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/machine.h"
#include "platform/testing.h"

using namespace velmira::platform;

namespace {

class HeapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MachineConfig config;
    // The tests write this size out as literals (kArena, four blocks of 250), so a change here has
    // to be carried into them.
    config.heapBytes = 1000;
    ResetMachine(config);
  }
};

// Takes a plain function pointer, so the lambdas passed in cannot capture. An action that returns
// normally gives -1, which matches neither 203 nor 204, so a missing error fails the caller's
// comparison.
int ExitCodeOf(void (*action)()) {
  try {
    action();
  } catch (const ProgramEnded& ended) {
    EXPECT_FALSE(ended.quiet);
    return ended.exitCode;
  }
  return -1;
}

TEST_F(HeapTest, FirstFitByAddressWithExactSizes) {
  EXPECT_EQ(HeapLargestFree(), 1000u);
  uint8_t* a = HeapAllocate(100);
  uint8_t* b = HeapAllocate(200);
  uint8_t* c = HeapAllocate(300);
  ASSERT_NE(a, nullptr);
  // Blocks touch: no header or rounding lies between them, so b is exactly 100 bytes after a.
  EXPECT_EQ(b, a + 100);
  EXPECT_EQ(c, a + 300);
  EXPECT_EQ(HeapLargestFree(), 400u);

  HeapRelease(a, 100);
  HeapRelease(c, 300);  // merges with the free tail: 700 bytes at a + 300
  EXPECT_EQ(HeapLargestFree(), 700u);
  EXPECT_EQ(HeapFree(), 800u);
  EXPECT_EQ(HeapAllocate(60), a) << "the lowest hole that fits";
  EXPECT_EQ(HeapAllocate(60), a + 300) << "40 bytes left at a + 60 are too few";
  EXPECT_EQ(HeapAllocate(40), a + 60);
  EXPECT_EQ(HeapBlocksInUse(), 4u);
}

TEST_F(HeapTest, ReleasedNeighboursMergeIntoOneBlock) {
  uint8_t* blocks[4];
  for (uint8_t*& block : blocks) block = HeapAllocate(250);
  EXPECT_EQ(HeapLargestFree(), 0u);
  EXPECT_EQ(HeapAllocate(1), nullptr);
  HeapRelease(blocks[0], 250);
  HeapRelease(blocks[2], 250);
  // 500 bytes are free here, but blocks[1] still separates the two holes, so the largest stays
  // 250.
  EXPECT_EQ(HeapLargestFree(), 250u);
  HeapRelease(blocks[1], 250);  // joins both neighbours
  EXPECT_EQ(HeapLargestFree(), 750u);
  EXPECT_EQ(HeapAllocate(750), blocks[0]);
  HeapRelease(blocks[3], 250);
  EXPECT_EQ(HeapBlocksInUse(), 1u);
  EXPECT_EQ(HeapLargestFree(), 250u);
}

// A long mixed run of allocations and releases against a byte map of the
// arena: with free neighbours merged, the free blocks are exactly the maximal
// free runs, so first fit is the lowest run that is long enough.
TEST_F(HeapTest, MixedRunMatchesFirstFitOverMaximalFreeRuns) {
  constexpr uint32_t kArena = 1000;
  std::vector<bool> used(kArena, false);
  struct Live {
    uint8_t* block;
    uint32_t size;
  };
  std::vector<Live> live;
  // Taking the whole arena once yields its first address, from which the byte map's offsets are
  // measured.
  uint8_t* base = HeapAllocate(kArena);
  ASSERT_NE(base, nullptr);
  HeapRelease(base, kArena);

  // Scans upwards and ends a run only at a used byte or the arena's end, so the runs come out
  // maximal and sorted by address.
  auto freeRuns = [&] {
    std::vector<std::pair<uint32_t, uint32_t>> runs;  // offset, size
    for (uint32_t at = 0; at < kArena;) {
      if (used[at]) {
        ++at;
        continue;
      }
      uint32_t end = at;
      while (end < kArena && !used[end]) ++end;
      runs.emplace_back(at, end - at);
      at = end;
    }
    return runs;
  };
  auto mark = [&](uint8_t* block, uint32_t size, bool value) {
    for (uint32_t i = 0; i < size; ++i) used[static_cast<uint32_t>(block - base) + i] = value;
  };

  std::mt19937 random(12345);
  for (int step = 0; step < 3000; ++step) {
    SCOPED_TRACE(step);
    auto runs = freeRuns();
    // An empty list forces an allocation, since the release branch takes a remainder by
    // live.size(). Otherwise three draws in five allocate, which pushes the arena towards full.
    if (live.empty() || random() % 5 < 3) {
      uint32_t size = 1 + random() % 150;
      uint8_t* expected = nullptr;
      for (auto [offset, length] : runs) {
        if (length >= size) {
          expected = base + offset;
          break;
        }
      }
      uint8_t* block = HeapAllocate(size);
      ASSERT_EQ(block, expected) << "size " << size;
      if (block == nullptr) continue;
      mark(block, size, true);
      live.push_back({block, size});
    } else {
      // Releases in any order, so merges happen on either side and on both.
      size_t pick = random() % live.size();
      HeapRelease(live[pick].block, live[pick].size);
      mark(live[pick].block, live[pick].size, false);
      live.erase(live.begin() + static_cast<std::ptrdiff_t>(pick));
    }
    // The runs taken at the top of the step are stale once the map has been marked.
    runs = freeRuns();
    uint32_t largest = 0, total = 0;
    for (auto [offset, length] : runs) {
      largest = std::max(largest, length);
      total += length;
    }
    ASSERT_EQ(HeapLargestFree(), largest);
    ASSERT_EQ(HeapFree(), total);
    ASSERT_EQ(HeapBlocksInUse(), live.size());
  }
}

TEST_F(HeapTest, EveryCallCostsOneHeapCall) {
  EmulatedTime before = EmulatedNow();
  uint8_t* block = HeapAllocate(10);
  HeapLargestFree();
  HeapRelease(block, 10);
  EXPECT_EQ(EmulatedNow() - before, 3 * CostOf(Cost::HeapCall));
}

TEST_F(HeapTest, ZeroBytesIsNoBlock) {
  EXPECT_EQ(HeapAllocate(0), nullptr);
  EXPECT_EQ(HeapAllocateOrDie(0), nullptr);
  // Null is accepted with size zero only; null with 16 bytes ends in error 204 in a later test.
  HeapRelease(nullptr, 0);
  EXPECT_EQ(HeapBlocksInUse(), 0u);
  EXPECT_EQ(HeapFree(), 1000u);
}

TEST_F(HeapTest, AllocationThatCannotBeMetIsRuntimeError203) {
  EXPECT_NE(HeapAllocateOrDie(1000), nullptr);
  EXPECT_EQ(ExitCodeOf([] { HeapAllocateOrDie(1); }), 203);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test that
  // leaves the address open.
  EXPECT_EQ(ConsoleOutput().rfind("Runtime error 203 at ", 0), 0u) << ConsoleOutput();
}

TEST_F(HeapTest, ReleaseOfAnythingButALiveAllocationIsRuntimeError204) {
  // Static, because the captureless lambdas in the table have to reach them.
  static uint8_t* block;
  static uint8_t outside[8];
  block = HeapAllocate(16);
  struct Case {
    const char* what;
    void (*release)();
  };
  const Case cases[] = {
      {"wrong size", [] { HeapRelease(block, 15); }},
      {"inside the block", [] { HeapRelease(block + 1, 15); }},
      {"not from the heap", [] { HeapRelease(outside, 8); }},
      {"null with a size", [] { HeapRelease(nullptr, 16); }},
  };
  for (const Case& c : cases) {
    // Drops the previous case's message, which would otherwise satisfy the prefix test.
    ResetConsole();
    EXPECT_EQ(ExitCodeOf(c.release), 204) << c.what;
    EXPECT_EQ(ConsoleOutput().rfind("Runtime error 204 at ", 0), 0u) << c.what;
  }
  EXPECT_EQ(HeapBlocksInUse(), 1u) << "a refused release changes nothing";
  HeapRelease(block, 16);
  EXPECT_EQ(ExitCodeOf([] { HeapRelease(block, 16); }), 204) << "released twice";
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HEAP_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define HEAP_TEST_ASAN 1
#endif

#ifdef HEAP_TEST_ASAN
TEST_F(HeapTest, OverrunIntoFreeArenaIsCaught) {
  uint8_t* block = HeapAllocate(10);
  // Volatile keeps the compiler from dropping a store whose result is never read.
  volatile uint8_t* bytes = block;
  EXPECT_DEATH({ bytes[10] = 1; }, "use-after-poison");
}
#endif

}  // namespace
