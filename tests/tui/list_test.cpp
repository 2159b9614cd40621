/*
 * Checks how a list is drawn into a cell buffer: which items are visible, where the marker goes
 * and how far the highlight reaches. The drawing tests render into a fresh buffer and compare it
 * with literal rows; the last test tries the scroll arithmetic directly, without drawing.
 */
#include "tui/list.h"

#include <gtest/gtest.h>

#include "tests/tui/buffer_assert.h"

namespace kvm::tui {
namespace {

std::vector<Line> numbered(size_t n) {
  std::vector<Line> out;
  for (size_t i = 0; i < n; ++i) out.push_back(Line{{Span{"row" + std::to_string(i), {}}}});
  return out;
}

Buffer render_list(const List& list, uint16_t width, uint16_t height) {
  Buffer b(Rect{0, 0, width, height});
  render(list, b.area, b);
  return b;
}

TEST(ListTest, KeepsTheSelectedItemOnTheLastRowWhenBelowTheWindow) {
  const std::vector<Line> items = numbered(20);
  // Item 6 in 4 rows: the window starts at 6 - 4 + 1 = 3. The width of 8 is 2 columns of marker
  // and 6 of text.
  EXPECT_BUFFER_EQ(render_list(List{items, 6, "> ", {}}, 8, 4), buffer_from_lines({
                                                                     "  row3  ",
                                                                     "  row4  ",
                                                                     "  row5  ",
                                                                     "> row6  "}));
  // Item 2 fits in a window that starts at 0, so nothing scrolls.
  EXPECT_BUFFER_EQ(render_list(List{items, 2, "> ", {}}, 8, 4), buffer_from_lines({
                                                                     "  row0  ",
                                                                     "  row1  ",
                                                                     "> row2  ",
                                                                     "  row3  "}));
}

TEST(ListTest, HighlightStyleCoversTheWholeSelectedRow) {
  const std::vector<Line> items = {Line{{Span{"talo", {}}, Span{" ~> ", Style{Color::DarkGray, 0}}}},
                                   Line{{Span{"kala", {}}}}};
  Buffer b = render_list(List{items, 0, "> ", Style{Color::Reset, kReversed}}, 12, 3);
  Buffer expected = buffer_from_lines({
      "> talo ~>   ",
      "  kala      ",
      "            "});
  // The second span starts after the marker (2 columns) and "talo" (4), at column 6. The highlight
  // is applied after it and runs over all 12 columns, past the end of the text.
  expected.set_style(Rect{6, 0, 4, 1}, Style{Color::DarkGray, 0});
  expected.set_style(Rect{0, 0, 12, 1}, Style{Color::Reset, kReversed});
  EXPECT_BUFFER_EQ(b, expected);
}

TEST(ListTest, SelectionEdgeCases) {
  const std::vector<Line> items = numbered(3);
  // No selection: no marker column.
  EXPECT_BUFFER_EQ(render_list(List{items, std::nullopt, "> ", {}}, 5, 2),
                   buffer_from_lines({"row0 ", "row1 "}));
  // Past the end selects the last item.
  EXPECT_BUFFER_EQ(render_list(List{items, 99, "> ", {}}, 6, 2),
                   buffer_from_lines({"  row1", "> row2"}));
  // A narrow area cuts the marker too.
  EXPECT_BUFFER_EQ(render_list(List{items, 0, "> ", {}}, 1, 1), buffer_from_lines({">"}));
  // No items: nothing drawn, even with a selection.
  EXPECT_BUFFER_EQ(render_list(List{{}, 0, "> ", Style{Color::Reset, kReversed}}, 3, 1),
                   buffer_from_lines({"   "}));
}

TEST(ListTest, FirstVisibleItem) {
  struct Case {
    std::optional<size_t> selected;
    size_t count, height, first;
  };
  // 15 in 10 rows gives 15 - 10 + 1 = 6, while 9 is the last index that needs no scrolling. 500 is
  // taken as 99 and gives 90. A height of 0 follows the same sum: 5 - 0 + 1 = 6.
  const Case cases[] = {
      {15, 100, 10, 6}, {3, 100, 10, 0}, {9, 100, 10, 0}, {10, 100, 10, 1},
      {500, 100, 10, 90}, {0, 0, 10, 0}, {std::nullopt, 100, 10, 0}, {5, 100, 0, 6},
  };
  for (const Case& c : cases)
    EXPECT_EQ(first_visible_item(c.selected, c.count, c.height), c.first)
        << c.selected.value_or(999) << " " << c.count << " " << c.height;
}

}  // namespace
}  // namespace kvm::tui
