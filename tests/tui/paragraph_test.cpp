/*
 * Checks how styled lines are drawn into a rectangle of a buffer: the scroll offset, the cut at
 * the right edge, the layering of styles, and drawing inside a block's border. Each case renders
 * into a fresh buffer and compares text and styles with an expected one.
 */
#include "tui/paragraph.h"

#include <gtest/gtest.h>

#include "tests/tui/buffer_assert.h"
#include "tui/block.h"

namespace kvm::tui {
namespace {

std::vector<Line> plain_lines(std::initializer_list<const char*> texts) {
  std::vector<Line> out;
  for (const char* t : texts) out.push_back(Line{{Span{t, {}}}});
  return out;
}

TEST(ParagraphTest, ShowsLinesFromTheScrollOffsetCutAtTheRightEdge) {
  const std::vector<Line> lines = plain_lines({"zero", "one", "two is long", "three", "four"});
  struct Case {
    uint16_t scroll;
    std::vector<std::string> expected;
  };
  // With five lines, an offset of 4 leaves one line and two blank rows, and an offset of 9 lies
  // past the end and leaves only blanks.
  const Case cases[] = {
      {0, {"zero  ", "one   ", "two is"}},
      {2, {"two is", "three ", "four  "}},
      {4, {"four  ", "      ", "      "}},
      {9, {"      ", "      ", "      "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scroll);
    Buffer b(Rect{0, 0, 6, 3});
    render(Paragraph{lines, c.scroll, {}}, b.area, b);
    EXPECT_BUFFER_EQ(b, buffer_from_lines(c.expected));
  }
}

TEST(ParagraphTest, BaseStyleCoversTheAreaAndSpansPatchOverIt) {
  const std::vector<Line> lines = {
      Line{{Span{"> ", {}}, Span{"ta", Style{Color::Cyan, kUnderlined}}}}};
  Buffer b(Rect{0, 0, 7, 2});
  // The area is narrower than the buffer, so columns 0 and 6 must keep their default style.
  render(Paragraph{lines, 0, Style{Color::Red, kBold}}, Rect{1, 0, 5, 2}, b);
  Buffer expected = buffer_from_lines({" > ta  ", "       "});
  expected.set_style(Rect{1, 0, 5, 2}, Style{Color::Red, kBold});
  // The area starts at column 1 and "> " takes two columns, so "ta" begins at column 3.
  expected.set_style(Rect{3, 0, 2, 1}, Style{Color::Cyan, kUnderlined});
  EXPECT_BUFFER_EQ(b, expected);
}

TEST(ParagraphTest, InsideABlock) {
  const std::vector<Line> lines = plain_lines({"> talo"});
  Buffer b(Rect{0, 0, 12, 3});
  const Block block{" kvm ", {}};
  render(block, b.area, b);
  render(Paragraph{lines, 0, {}}, inner(b.area), b);
  EXPECT_BUFFER_EQ(b, buffer_from_lines({
                          "┌ kvm ─────┐",
                          "│> talo    │",
                          "└──────────┘"}));
}

}  // namespace
}  // namespace kvm::tui
