/*
 * Draws the part of a list that fits the area, working out the window afresh from the selection on
 * each call.
 */
#include "tui/list.h"

#include <algorithm>

namespace kvm::tui {

size_t first_visible_item(std::optional<size_t> selected, size_t count, size_t height) {
  if (count == 0 || !selected) return 0;
  const size_t s = std::min(*selected, count - 1);
  // With height 5 and selection 7 the window starts at 7 - 5 + 1 = 3, so items 3 to 7 are shown.
  return s < height ? 0 : s - height + 1;
}

void render(const List& list, Rect area, Buffer& buf) {
  const Rect a = area.intersection(buf.area);
  if (a.empty() || list.items.empty()) return;
  const size_t count = list.items.size();
  std::optional<size_t> selected;
  // Limited here as well, because the rows below are compared with this index; the list is not
  // empty, so count - 1 cannot wrap.
  if (list.selected) selected = std::min(*list.selected, count - 1);
  const size_t first = first_visible_item(selected, count, a.height);
  const std::string blanks(display_width(list.highlight_symbol), ' ');
  for (uint32_t row = 0; row < a.height && first + row < count; ++row) {
    const size_t item = first + row;
    const uint16_t y = static_cast<uint16_t>(a.y + row);
    uint16_t x = a.x;
    if (selected) x = buf.set_string(x, y, item == *selected ? list.highlight_symbol : blanks, Style{}, a.width);
    const uint16_t used = static_cast<uint16_t>(x - a.x);
    if (used < a.width) buf.set_line(x, y, list.items[item], static_cast<uint16_t>(a.width - used));
    if (selected && item == *selected) buf.set_style(Rect{a.x, y, a.width, 1}, list.highlight_style);
  }
}

}  // namespace kvm::tui
