// Screens of the whole interface built from lines, for tests that render
// frames into a buffer and compare them whole: bordered panes with a title,
// stacked and side by side, and their border colours.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tui/buffer.h"
#include "util/utf8.h"

namespace kvm::testing {

// The rows of a bordered pane `width` cells wide, `inner.size()` + 2 high.
// The title is cut at the border as the toolkit does; texts are plain
// characters of one cell each.
inline std::vector<std::string> box(std::string_view title, size_t width,
                                    const std::vector<std::string>& inner) {
  const size_t room = width - 2;
  std::string top = "┌";
  size_t used = 0;
  for (size_t pos = 0; pos < title.size() && used < room; ++used) {
    const size_t start = pos;
    next_char(title, pos);
    top += title.substr(start, pos - start);
  }
  for (; used < room; ++used) top += "─";
  std::vector<std::string> rows = {top + "┐"};
  for (const std::string& line : inner)
    rows.push_back("│" + line + std::string(room - char_count(line), ' ') + "│");
  std::string bottom = "└";
  for (size_t i = 0; i < room; ++i) bottom += "─";
  rows.push_back(bottom + "┘");
  return rows;
}

inline std::vector<std::string> empty_box(std::string_view title, size_t width, size_t height) {
  return box(title, width, std::vector<std::string>(height - 2));
}

inline std::vector<std::string> above(std::vector<std::string> top,
                                      const std::vector<std::string>& bottom) {
  top.insert(top.end(), bottom.begin(), bottom.end());
  return top;
}

inline std::vector<std::string> beside(std::vector<std::string> left,
                                       const std::vector<std::string>& right) {
  for (size_t i = 0; i < left.size(); ++i) left[i] += right.at(i);
  return left;
}

// The symbols of `n` cells from (x, y).
inline std::string text_at(const tui::Buffer& b, uint16_t x, uint16_t y, uint16_t n) {
  std::string out;
  for (uint16_t i = 0; i < n; ++i) out += b.at(static_cast<uint16_t>(x + i), y).symbol;
  return out;
}

// The border cells of a pane, styled.
inline void style_border(tui::Buffer& b, tui::Rect r, tui::Style s) {
  b.set_style(tui::Rect{r.x, r.y, r.width, 1}, s);
  b.set_style(tui::Rect{r.x, static_cast<uint16_t>(r.y + r.height - 1), r.width, 1}, s);
  b.set_style(tui::Rect{r.x, r.y, 1, r.height}, s);
  b.set_style(tui::Rect{static_cast<uint16_t>(r.x + r.width - 1), r.y, 1, r.height}, s);
}

// The search box's cursor: the cell at (x, y) reversed, over whatever style
// it has.
inline void mark_cursor(tui::Buffer& b, uint16_t x, uint16_t y) {
  b.at(x, y).modifiers |= tui::kReversed;
}

}  // namespace kvm::testing
