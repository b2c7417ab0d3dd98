#include "host/display/changed_rows.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmira::host {
namespace {

using platform::kDisplayHeight;
using platform::kDisplayWidth;

struct Change {
  int x;
  int y;
};

// The band of rows and of columns that holds every changed pixel, whatever
// word of eight columns it falls in; nothing changed finds no band.
TEST(ChangedRows, FindsTheRowsAndColumnsThatChanged) {
  const struct {
    std::vector<Change> changes;
    int first, last, left, right;
  } cases[] = {
      {{{0, 0}}, 0, 0, 0, 0},
      {{{319, 199}}, 199, 199, 319, 319},
      {{{100, 50}, {103, 52}}, 50, 52, 100, 103},
      {{{7, 10}, {8, 11}}, 10, 11, 7, 8},
      {{{200, 30}, {13, 90}, {150, 60}}, 30, 90, 13, 200},
  };
  for (const auto& one : cases) {
    std::vector<uint8_t> shown(kDisplayWidth * kDisplayHeight, 5);
    std::vector<uint8_t> now = shown;
    for (const Change& change : one.changes) now[change.y * kDisplayWidth + change.x] = 6;
    int first = -1, last = -1, left = -1, right = -1;
    ASSERT_TRUE(FindChangedRows(now.data(), shown.data(), nullptr, first, last));
    FindChangedColumns(now.data(), shown.data(), first, last, left, right);
    EXPECT_EQ(first, one.first);
    EXPECT_EQ(last, one.last);
    EXPECT_EQ(left, one.left) << one.changes.size() << " changes from row " << one.first;
    EXPECT_EQ(right, one.right) << one.changes.size() << " changes from row " << one.first;
  }
  std::vector<uint8_t> same(kDisplayWidth * kDisplayHeight, 5);
  int first = 0, last = 0;
  EXPECT_FALSE(FindChangedRows(same.data(), same.data(), nullptr, first, last));
}

}  // namespace
}  // namespace velmira::host
