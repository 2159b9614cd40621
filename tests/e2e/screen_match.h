// Comparing what a program in tmux shows with what a test expects: polling
// until the screen (or a part of it) reads as expected, and a row-by-row
// report of the difference when it never does. Columns are counted in
// characters, which is what a cell holds on these screens.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/styled_screen.h"
#include "tests/e2e/tmux_session.h"

namespace kvm::testing {

using Rows = std::vector<std::string>;

constexpr std::chrono::milliseconds kScreenTimeout{8000};

// Number of characters (code points) of a UTF-8 text.
size_t char_count(const std::string& s);
// `count` characters of `s` from character `from` on (fewer at its end).
std::string char_slice(const std::string& s, size_t from, size_t count = std::string::npos);
// `n` copies of `s`.
std::string repeat(const std::string& s, size_t n);

// The top border of a bordered pane `width` cells wide with `title` drawn
// from its second cell on: "┌ title ───┐".
std::string top_border(const std::string& title, size_t width);
// The columns x .. x + width - 1 of every row, trailing blanks removed.
Rows columns(const Rows& rows, size_t x, size_t width);
// The screen with trailing blank rows removed.
Rows trim_bottom(Rows rows);

// A pane's rectangle on the screen, in cells.
struct Box {
  int x, y, w, h;
};
// The panes at 80x24 with the default layout: left column 32 wide, search
// box 3 rows, matches 12 rows, inflections 9 rows, entry 48 wide.
inline constexpr Box kSearchBox{0, 0, 32, 3};
inline constexpr Box kMatches{0, 3, 32, 12};
inline constexpr Box kInflections{0, 15, 32, 9};
inline constexpr Box kEntry{32, 0, 48, 24};

// The colour of a pane's border, as StyledScreen::border_fg gives it.
inline std::string border(const StyledScreen& s, Box b) {
  return s.border_fg(b.x, b.y, b.w, b.h);
}
// Which of the two list panes has the focus at 80x24, by their border
// colours: "matches cyan, inflections darkgray" or the other way round.
inline std::string focus_colours(const StyledScreen& s) {
  return "matches " + border(s, kMatches) + ", inflections " + border(s, kInflections);
}

// "" when `got` equals `want`, otherwise both, row by row, with the rows that
// differ marked.
std::string compare_rows(const Rows& got, const Rows& want);

// Polls the screen until `pred` holds for its rows or the time-out passes;
// returns the last rows read.
Rows await_rows(const TmuxSession& tmux, const std::function<bool(const Rows&)>& pred,
                std::chrono::milliseconds timeout = kScreenTimeout);
// Polls until the whole screen equals `want`; on failure the result carries
// the report of compare_rows for the last screen read.
::testing::AssertionResult await_screen(const TmuxSession& tmux, const Rows& want,
                         std::chrono::milliseconds timeout = kScreenTimeout);
// Polls until the columns x .. x + width - 1 of the rows y .. y + want.size()
// - 1 equal `want`; on failure the result carries the report.
::testing::AssertionResult await_region(const TmuxSession& tmux, size_t x, size_t y, size_t width,
                         const Rows& want,
                         std::chrono::milliseconds timeout = kScreenTimeout);
// Polls the screen with its attributes until `pred` holds; returns the last
// screen read, so the test's own checks report what was there.
StyledScreen await_styled(const TmuxSession& tmux,
                          const std::function<bool(const StyledScreen&)>& pred,
                          std::chrono::milliseconds timeout = kScreenTimeout);

}  // namespace kvm::testing
