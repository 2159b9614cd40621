/*
 * Checks the drawing of a bordered box with a title in its top edge, and the calculation of the
 * area left inside it. The drawing tests render into a new cell buffer and compare the whole
 * screen or just its top row. Most of the cases lie at the limits: titles too long for the edge,
 * boxes too small for an inside, and boxes that reach past the buffer.
 */
#include "tui/block.h"

#include <gtest/gtest.h>

#include "tests/tui/buffer_assert.h"

namespace kvm::tui {
namespace {

Buffer render_block(const Block& block, uint16_t width, uint16_t height) {
  Buffer b(Rect{0, 0, width, height});
  render(block, b.area, b);
  return b;
}

TEST(BlockTest, DrawsBorderAndTitle) {
  EXPECT_BUFFER_EQ(render_block(Block{" entry ", {}}, 12, 3), buffer_from_lines({
                                                                  "┌ entry ───┐",
                                                                  "│          │",
                                                                  "└──────────┘"}));
}

TEST(BlockTest, TitleIsCutBeforeTheCorner) {
  struct Case {
    const char* title;
    uint16_t width;
    const char* top;
  };
  // The title has the width less two corners. Width 8 leaves 6 cells, enough for " match". Width 7
  // leaves 5: two wide characters take 4, the third does not fit in the last cell, and the border
  // line fills it.
  const Case cases[] = {
      {" matches ", 8, "┌ match┐"},
      {" matches ", 11, "┌ matches ┐"},
      {"日本語", 6, "┌日本┐"},
      {"日本語", 7, "┌日本─┐"},
      {"abc", 2, "┌┐"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    Buffer b = render_block(Block{c.title, {}}, c.width, 2);
    EXPECT_EQ(buffer_lines(b)[0], c.top);
  }
}

TEST(BlockTest, BorderStyleAppliesToBorderAndTitleOnly) {
  Buffer b(Rect{0, 0, 7, 3});
  // The "x" is put inside first, to show that drawing the block leaves the inner cells alone.
  b.set_string(1, 1, "x", Style{});
  render(Block{"ab", Style{Color::Cyan, kNoModifier}}, b.area, b);
  Buffer expected = buffer_from_lines({
      "┌ab───┐",
      "│x    │",
      "└─────┘"});
  expected.set_style(Rect{0, 0, 7, 3}, Style{Color::Cyan, kNoModifier});
  // The inner cells are reset one at a time, because the buffer's own set_style patches and a
  // default style would change nothing there.
  expected.at(1, 1).set_style(Style{});
  for (uint16_t x = 2; x < 6; ++x) expected.at(x, 1).set_style(Style{});
  EXPECT_BUFFER_EQ(b, expected);
}

TEST(BlockTest, SmallAndClippedAreas) {
  EXPECT_BUFFER_EQ(render_block(Block{"t", {}}, 2, 2), buffer_from_lines({"┌┐", "└┘"}));
  // All four corners fall on the same cell, and the bottom right one is what remains.
  EXPECT_BUFFER_EQ(render_block(Block{"t", {}}, 1, 1), buffer_from_lines({"┘"}));
  // A block reaching past the buffer is drawn on the part inside it.
  Buffer b(Rect{0, 0, 4, 2});
  // The area is cut to 2x2 before drawing, so the right and bottom borders appear at the buffer's
  // edge instead of being lost outside it.
  render(Block{"", {}}, Rect{2, 0, 10, 10}, b);
  EXPECT_BUFFER_EQ(b, buffer_from_lines({"  ┌┐", "  └┘"}));
}

TEST(BlockTest, InnerAreaLosesOneCellPerSide) {
  struct Case {
    Rect area, inner;
  };
  // Sizes stop at 0 and positions at 65535; plain 16-bit arithmetic would wrap round, turning a
  // width of 1 less 2 into 65535.
  const Case cases[] = {
      {{0, 0, 10, 5}, {1, 1, 8, 3}},
      {{4, 7, 3, 3}, {5, 8, 1, 1}},
      {{0, 0, 2, 2}, {1, 1, 0, 0}},
      {{0, 0, 1, 0}, {1, 1, 0, 0}},
      {{65535, 65535, 0, 0}, {65535, 65535, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(inner(c.area), c.inner);
}

}  // namespace
}  // namespace kvm::tui
