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

// The band of rows that holds every changed pixel; nothing changed finds no
// band, and a row not written is not looked at.
TEST(ChangedRows, FindsTheRowsThatChanged) {
  const struct {
    std::vector<Change> changes;
    int first, last;
  } cases[] = {
      {{{0, 0}}, 0, 0},
      {{{319, 199}}, 199, 199},
      {{{100, 50}, {103, 52}}, 50, 52},
      {{{200, 30}, {13, 90}, {150, 60}}, 30, 90},
  };
  for (const auto& one : cases) {
    std::vector<uint8_t> shown(kDisplayWidth * kDisplayHeight, 5);
    std::vector<uint8_t> now = shown;
    for (const Change& change : one.changes) now[change.y * kDisplayWidth + change.x] = 6;
    int first = -1, last = -1;
    ASSERT_TRUE(FindChangedRows(now.data(), shown.data(), nullptr, first, last));
    EXPECT_EQ(first, one.first);
    EXPECT_EQ(last, one.last);
  }
  std::vector<uint8_t> same(kDisplayWidth * kDisplayHeight, 5);
  int first = 0, last = 0;
  EXPECT_FALSE(FindChangedRows(same.data(), same.data(), nullptr, first, last));
  std::vector<uint8_t> changed = same;
  changed[10 * kDisplayWidth] = 6;
  bool written[kDisplayHeight] = {};
  EXPECT_FALSE(FindChangedRows(changed.data(), same.data(), written, first, last));
}

// A row's first and last changed column, wherever it falls among the
// columns compared together: at either end of the row and on either side of
// a sixteen-column boundary, alone or with others.
TEST(ChangedRows, FindsTheColumnsOfARowThatChanged) {
  const struct {
    std::vector<int> columns;
    int left, right;
  } cases[] = {
      {{0}, 0, 0},
      {{319}, 319, 319},
      {{0, 319}, 0, 319},
      {{15}, 15, 15},
      {{16}, 16, 16},
      {{15, 16}, 15, 16},
      {{7, 8}, 7, 8},
      {{100, 103}, 100, 103},
      {{200, 13, 150}, 13, 200},
      {{303, 304}, 303, 304},
  };
  for (const auto& one : cases) {
    std::vector<uint8_t> was(kDisplayWidth, 5);
    std::vector<uint8_t> now = was;
    for (int x : one.columns) now[x] = 6;
    int left = -1, right = -1;
    ASSERT_TRUE(FindChangedRowColumns(now.data(), was.data(), left, right))
        << "column " << one.columns[0];
    EXPECT_EQ(left, one.left) << "column " << one.columns[0];
    EXPECT_EQ(right, one.right) << "column " << one.columns[0];
  }
  std::vector<uint8_t> same(kDisplayWidth, 5);
  int left = -1, right = -1;
  EXPECT_FALSE(FindChangedRowColumns(same.data(), same.data(), left, right));
}

}  // namespace
}  // namespace velmira::host
