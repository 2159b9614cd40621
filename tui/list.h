// List: items, one line each, shown in a window that keeps the selected item
// visible. While an item is selected every row starts with a marker column:
// the highlight symbol (such as "> ") on the selected row, as many blanks on
// the others; the highlight style is then patched over the selected row's
// whole width. Without a selection there is no marker column. The window
// keeps no state between frames: see first_visible_item(). The items are
// borrowed for the duration of render().
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "tui/buffer.h"

namespace kvm::tui {

struct List {
  std::span<const Line> items;
  std::optional<size_t> selected;  // an index past the end selects the last item
  std::string highlight_symbol;
  Style highlight_style;
};

// The item shown on the first row: 0 when there are no items or the
// selection s (limited to the last item) is above `height`, else
// s - height + 1, which puts the selected item on the last row.
size_t first_visible_item(std::optional<size_t> selected, size_t count, size_t height);

void render(const List& list, Rect area, Buffer& buf);

}  // namespace kvm::tui
