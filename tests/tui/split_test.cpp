/*
 * Checks how an area is divided into adjoining strips by fixed lengths and minimums, first by
 * rows, then by columns. Both directions are expected to follow one rule.
 */
#include "tui/split.h"

#include <gtest/gtest.h>

namespace kvm::tui {
namespace {

using C = Constraint;

TEST(SplitTest, VerticalSplitDistributesRowsByTheRule) {
  struct Case {
    const char* name;
    uint16_t height;
    std::vector<Constraint> constraints;
    std::vector<uint16_t> heights;
  };
  // In the third case the minimums take 2 + 2 of 9 rows; the 5 left over are shared as 3 and 2,
  // which gives 5 and 4.
  const Case cases[] = {
      {"fixed top, rest below", 10, {C::length(3), C::min(0)}, {3, 7}},
      {"too low for the fixed part", 2, {C::length(3), C::min(0)}, {2, 0}},
      {"minimums share what is left, first gets the odd row", 9, {C::min(2), C::min(2)}, {5, 4}},
      {"lengths only leave the rest unused", 10, {C::length(3), C::length(2)}, {3, 2}},
      {"earlier constraints win", 6, {C::min(5), C::length(3)}, {5, 1}},
      {"nothing", 0, {C::length(3), C::min(1)}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Rect area{4, 2, 20, c.height};
    std::vector<Rect> parts = split_vertical(area, c.constraints);
    ASSERT_EQ(parts.size(), c.heights.size());
    uint16_t y = area.y;
    for (size_t i = 0; i < parts.size(); ++i) {
      EXPECT_EQ(parts[i], (Rect{4, y, 20, c.heights[i]})) << i;
      // Each strip must begin where the one before it ended.
      y = static_cast<uint16_t>(y + c.heights[i]);
    }
  }
}

TEST(SplitTest, HorizontalSplitFollowsTheSameRule) {
  // 3 + 2 + 0 leaves 5 of 10 columns: the first minimum gets 3 more, the second 2.
  EXPECT_EQ(split_horizontal(Rect{1, 1, 10, 4}, {C::length(3), C::min(2), C::min(0)}),
            (std::vector<Rect>{{1, 1, 3, 4}, {4, 1, 5, 4}, {9, 1, 2, 4}}));
}

}  // namespace
}  // namespace kvm::tui
