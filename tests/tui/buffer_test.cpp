/*
 * Checks the cell buffer that screens are drawn into: writing text, patching styles and measuring
 * widths. The central rule is that a wide character takes two cells, the second being a
 * continuation without a symbol, and that no write may leave half of one behind. Writes return the
 * column after the last cell they filled, which lets a caller go on from there. The last test
 * turns to the comparison helper that the others use, and reads the message it gives on a
 * mismatch.
 */
#include "tui/buffer.h"

#include <gtest/gtest.h>

#include "tests/tui/buffer_assert.h"

namespace kvm::tui {
namespace {

// One set_string call on row 0. Without a max_width only the edge of the buffer limits it.
struct Write {
  uint16_t x;
  std::string text;
  uint16_t max_width = UINT16_MAX;
};

struct Case {
  const char* name;
  uint16_t width;
  std::vector<Write> writes;
  std::string expected;  // the row, continuation cells left out
  uint16_t end;          // what the last write returned
};

// Text stops before a character that does not fit whole: "a日" with a limit of 2 writes only the
// "a" and returns 1. Overwriting half of a wide character blanks its other half. In the last case
// "日本" fills cells 0 to 3 and "語" then takes 1 and 2, so cells 0 and 3 both become blank.
TEST(BufferTest, SetStringLaysOutAndClipsText) {
  // Some literals are split before "b" because a hex escape takes in all the hex digits that
  // follow, and b is one of them. Of an escape sequence only the ESC is dropped: "[1m" stays as
  // ordinary text.
  const Case cases[] = {
      {"plain", 6, {{1, "talo"}}, " talo ", 5},
      {"cut at the edge", 4, {{1, "talo"}}, " tal", 4},
      {"cut by max width", 6, {{0, "talo", 2}}, "ta    ", 2},
      {"wide characters take two cells", 6, {{0, "日本"}}, "日本  ", 4},
      {"a wide character that does not fit whole is left out", 5, {{2, "日本"}}, "  日 ", 4},
      {"max width cuts before a wide character", 6, {{0, "a日", 2}}, "a     ", 1},
      {"combining mark joins its cell", 4, {{0, "e\u0301x"}}, "e\u0301x  ", 2},
      {"combining mark joins a wide cell", 4, {{0, "日\u0301"}}, "日\u0301  ", 2},
      {"combining mark with nothing before is dropped", 3, {{0, "\u0301a"}}, "a  ", 1},
      {"control characters are never stored", 8, {{0, "a\x1b[1mb\tc\n"}}, "a[1mbc  ", 6},
      {"C1 control and DEL are dropped", 4, {{0, "a\u0085\x7f" "b"}}, "ab  ", 2},
      {"invalid utf-8 becomes U+FFFD", 4, {{0, "a\xff" "b"}}, "a\uFFFDb ", 3},
      {"outside the buffer nothing is written", 3, {{3, "x"}}, "   ", 3},
      {"narrow over the first half of a wide", 4, {{0, "日"}, {0, "a"}}, "a   ", 1},
      {"narrow over the second half of a wide", 4, {{0, "日"}, {1, "a"}}, " a  ", 2},
      {"wide over the second half of a wide", 5, {{0, "日"}, {1, "本"}}, " 本  ", 3},
      {"wide over the first half of a wide", 5, {{1, "日"}, {0, "本"}}, "本   ", 2},
      {"wide over two wides", 6, {{0, "日本"}, {1, "語"}}, " 語   ", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Buffer b(Rect{0, 0, c.width, 1});
    uint16_t end = 0;
    // Only the value returned by the last write is kept, as the table expects.
    for (const Write& w : c.writes) end = b.set_string(w.x, 0, w.text, Style{}, w.max_width);
    EXPECT_EQ(buffer_lines(b)[0], c.expected);
    EXPECT_EQ(end, c.end);
    // Every continuation cell follows a cell that holds a symbol.
    for (size_t i = 0; i < b.cells.size(); ++i) {
      // A continuation can be neither the first cell nor follow another one, because no character
      // is wider than two cells.
      if (b.cells[i].is_continuation()) {
        EXPECT_TRUE(i > 0 && !b.cells[i - 1].is_continuation()) << i;
      }
    }
  }
}

TEST(BufferTest, WideCharacterCellsCarryItsStyle) {
  Buffer b(Rect{0, 0, 3, 1});
  const Style cyan{Color::Cyan, kBold};
  b.set_string(0, 0, "日", cyan);
  EXPECT_EQ(b.at(0, 0), (Cell{"日", Color::Cyan, kBold}));
  // The second half has no symbol but the same style, so the two cells look alike on screen.
  EXPECT_EQ(b.at(1, 0), (Cell{"", Color::Cyan, kBold}));
  EXPECT_EQ(b.at(2, 0), Cell{});
}

TEST(BufferTest, WorksAtAnOffsetArea) {
  Buffer b(Rect{10, 5, 4, 2});
  // Coordinates are absolute, not relative to the area. Column 9 is left of it, so nothing is
  // written and the start column comes back.
  EXPECT_EQ(b.set_string(9, 5, "x", Style{}), 9);
  // The area covers columns 10 to 13, so "abc" fills 11 to 13 and the rest is cut, giving 14.
  EXPECT_EQ(b.set_string(11, 6, "abcdef", Style{}), 14);
  EXPECT_EQ(b.at(11, 6).symbol, "a");
  EXPECT_EQ(buffer_lines(b), (std::vector<std::string>{"    ", " abc"}));
}

TEST(BufferTest, SetStylePatchesClippedArea) {
  Buffer b(Rect{0, 0, 4, 2});
  b.set_string(0, 0, "ab", Style{Color::Red, kBold});
  // The rectangle is cut to columns 1 to 3 of both rows. Color::Reset leaves the colour that is
  // there, and the modifier is added to those already set, so the "b" stays red and bold and
  // becomes reversed as well.
  b.set_style(Rect{1, 0, 10, 10}, Style{Color::Reset, kReversed});
  b.set_style(Rect{0, 1, 1, 1}, Style{Color::Cyan, kNoModifier});
  EXPECT_EQ(b.at(0, 0).style(), (Style{Color::Red, kBold}));
  EXPECT_EQ(b.at(1, 0).style(), (Style{Color::Red, kBold | kReversed}));
  EXPECT_EQ(b.at(3, 1).style(), (Style{Color::Reset, kReversed}));
  EXPECT_EQ(b.at(0, 1).style(), (Style{Color::Cyan, kNoModifier}));
}

TEST(BufferTest, SetLinePatchesSpansOverTheBaseStyle) {
  Buffer b(Rect{0, 0, 8, 1});
  Line line{{Span{"ab", Style{Color::Cyan, kNoModifier}}, Span{"c\u0301d", Style{Color::Reset, kUnderlined}}}};
  // The limit of 3 cells covers both spans together: "ab" takes two and "c" with its accent one,
  // so "d" is cut and the result is 1 + 3 = 4.
  EXPECT_EQ(b.set_line(1, 0, line, 3, Style{Color::Red, kBold}), 4);
  Buffer expected = buffer_from_lines({" abc\u0301    "});
  // The first span replaces the red but keeps the bold of the base style. The second names no
  // colour, so it stays red and gains the underline.
  expected.set_style(Rect{1, 0, 2, 1}, Style{Color::Cyan, kBold});
  expected.set_style(Rect{3, 0, 1, 1}, Style{Color::Red, kBold | kUnderlined});
  EXPECT_BUFFER_EQ(b, expected);
}

TEST(BufferTest, FromLinesMeasuresDisplayWidth) {
  Buffer b = buffer_from_lines({"日本", "a"});
  // The widest line sets the width in cells: two wide characters make 4, and "a" is padded to
  // match.
  EXPECT_EQ(b.area, (Rect{0, 0, 4, 2}));
  EXPECT_EQ(buffer_lines(b), (std::vector<std::string>{"日本", "a   "}));
}

TEST(BufferTest, CharWidths) {
  struct W {
    char32_t c;
    int width;
  };
  // Combining marks and control characters have width 0, so neither moves the column on.
  for (W w : {W{U'a', 1}, W{U'ä', 1}, W{U'─', 1}, W{U'日', 2}, W{U'\u0301', 0}, W{U'\x1b', 0},
              W{U'\t', 0}})
    EXPECT_EQ(char_width(w.c), w.width) << static_cast<uint32_t>(w.c);
  // 1 + 1 + 2 + 0 cells.
  EXPECT_EQ(display_width("ta日\u0301"), 4u);
}

TEST(BufferAssertTest, FailureShowsBothScreensAndTheStylesOfDifferingRows) {
  Buffer actual = buffer_from_lines({"same", "talo"});
  Buffer expected = buffer_from_lines({"same", "tali"});
  // Row 1 now differs in text and in style, and the style is changed on one side only, so the
  // message must show a default row against a styled run.
  expected.set_style(Rect{0, 1, 2, 1}, Style{Color::Cyan, kBold});
  ::testing::AssertionResult r = testing::buffers_equal("actual", "expected", actual, expected);
  ASSERT_FALSE(r);
  const std::string msg = r.message();
  // An equal row has a space where a differing one has the mark.
  EXPECT_NE(msg.find("  0 \"same\" | \"same\"\n"), std::string::npos) << msg;
  EXPECT_NE(msg.find("> 1 \"talo\" | \"tali\"\n"), std::string::npos) << msg;
  EXPECT_NE(msg.find("row 1: default  |  [0,2) cyan bold"), std::string::npos) << msg;
  // Row 0 is the same on both sides and must not appear in the list of styles.
  EXPECT_EQ(msg.find("row 0:"), std::string::npos) << msg;
}

}  // namespace
}  // namespace kvm::tui
