/*
 * Splits a screen rectangle into panes and turns pointer positions back into borders, percentages
 * or inner cells. begin_drag and drag_to recompute the panes with the same split functions that
 * lay them out, so the grab zones follow the geometry. Sums are made to wrap or saturate
 * explicitly, because coordinates are 16 bits wide.
 */
#include "core/layout.h"

#include <algorithm>

namespace kvm {
namespace {

using tui::Rect;

uint16_t wrapping_add(uint16_t a, uint16_t b) {
  return static_cast<uint16_t>(a + b);
}

uint16_t saturating_add(uint16_t a, uint16_t b) {
  uint32_t sum = uint32_t{a} + b;
  return static_cast<uint16_t>(std::min<uint32_t>(sum, 65535));
}

// Percentages are computed in 32 bits and may exceed 16 bits before clamping.
uint16_t clamp_pct32(uint32_t value) {
  return static_cast<uint16_t>(std::clamp<uint32_t>(value, 10, 90));
}

}  // namespace

uint16_t clamp_pct(uint16_t value) { return clamp_pct32(value); }

ColumnSplit split_columns(const LayoutConfig& layout, Rect area) {
  const uint16_t w = area.width;
  uint16_t left;
  if (w >= 40) {
    uint32_t l = uint32_t{w} * clamp_pct(layout.left_pct) / 100;
    // From width 40 on, w - 24 is at least 16, so the bounds stay in order, as std::clamp
    // requires. At width 50 and 90 percent, 45 is cut to 26.
    left = static_cast<uint16_t>(std::clamp<uint32_t>(l, 16, w - 24u));
  } else {
    left = w / 2;
  }
  return ColumnSplit{
      Rect{area.x, area.y, left, area.height},
      Rect{saturating_add(area.x, left), area.y,
           static_cast<uint16_t>(w - left), area.height},
  };
}

LeftColumnSplit split_left_column(const LayoutConfig& layout, Rect column,
                                  bool has_inflections) {
  const uint16_t top = std::min<uint16_t>(column.height, 3);
  const uint16_t rest = column.height - top;
  const uint16_t list_y = saturating_add(column.y, top);
  LeftColumnSplit out;
  out.search = Rect{column.x, column.y, column.width, top};
  if (!has_inflections) {
    out.matches = Rect{column.x, list_y, column.width, rest};
    return out;
  }
  uint16_t t;
  if (rest >= 6) {
    uint32_t m = uint32_t{rest} * clamp_pct(layout.matches_pct) / 100;
    // The same reasoning: with at least 6 rows left, rest - 3 is not below 3. Of 20 rows, 60
    // percent gives the matches pane 12 and the inflections pane 8.
    t = static_cast<uint16_t>(std::clamp<uint32_t>(m, 3, rest - 3u));
  } else {
    t = rest / 2;
  }
  out.matches = Rect{column.x, list_y, column.width, t};
  out.inflections = Rect{column.x, saturating_add(list_y, t), column.width,
                         static_cast<uint16_t>(rest - t)};
  return out;
}

FullscreenSplit split_fullscreen(Rect area) {
  const uint16_t top = std::min<uint16_t>(area.height, 3);
  return FullscreenSplit{
      Rect{area.x, area.y, area.width, top},
      Rect{area.x, saturating_add(area.y, top), area.width,
           static_cast<uint16_t>(area.height - top)},
  };
}

std::optional<DragBorder> begin_drag(const LayoutConfig& layout, Rect area,
                                     bool has_inflections, uint16_t column,
                                     uint16_t row) {
  if (!area.contains(column, row)) return std::nullopt;
  const Rect left = split_columns(layout, area).left;
  const uint16_t border = wrapping_add(left.x, left.width);
  // A border at 0 has no cell before it, so it cannot be grabbed. The column border is tested
  // first and wins where the two grab zones meet.
  if (border != 0 && (column == border || column == border - 1)) {
    return DragBorder::Column;
  }
  if (!has_inflections || column >= border) return std::nullopt;
  const Rect matches = split_left_column(layout, left, true).matches;
  const uint16_t lists = wrapping_add(matches.y, matches.height);
  if (lists != 0 && (row == lists - 1 || row == lists)) return DragBorder::Lists;
  return std::nullopt;
}

void drag_to(LayoutConfig& layout, Rect area, bool has_inflections,
             DragBorder border, uint16_t column, uint16_t row) {
  uint32_t left_pct = layout.left_pct;
  uint32_t matches_pct = layout.matches_pct;
  if (border == DragBorder::Column) {
    if (area.width == 0) return;
    uint16_t d = column < area.x ? 0 : column - area.x;
    // The added 1 turns the pointer's offset into a width that includes its cell. At width 80,
    // offset 31 gives 32 * 100 / 80 = 40 percent, which split_columns turns back into 32 cells,
    // the last at offset 31.
    left_pct = uint32_t{saturating_add(d, 1)} * 100 / area.width;
  } else {
    if (!has_inflections) return;
    const Rect left = split_columns(layout, area).left;
    const uint16_t h = left.height;
    const uint16_t start = saturating_add(left.y, std::min<uint16_t>(h, 3));
    // Below 4 rows there is no list area, and the division below would be by zero at exactly 3. A
    // pointer above the lists changes nothing.
    if (h < 4 || row < start) return;
    uint16_t d = saturating_add(row - start, 1);
    matches_pct = uint32_t{d} * 100 / (h - 3u);
  }
  // Both percentages are clamped, the one not dragged too; the early returns above leave the
  // layout untouched.
  layout.left_pct = clamp_pct32(left_pct);
  layout.matches_pct = clamp_pct32(matches_pct);
}

std::optional<InnerPoint> inner_point(Rect rect, uint16_t column, uint16_t row) {
  // Smaller rectangles have no room for two borders. At a width or height of exactly 2 the inner
  // range is empty, so the test below rejects every point.
  if (rect.width < 2 || rect.height < 2) return std::nullopt;
  const uint16_t x0 = wrapping_add(rect.x, 1);
  const uint16_t x1 = static_cast<uint16_t>(rect.x + rect.width - 1);
  const uint16_t y0 = wrapping_add(rect.y, 1);
  const uint16_t y1 = static_cast<uint16_t>(rect.y + rect.height - 1);
  if (column < x0 || column >= x1 || row < y0 || row >= y1) return std::nullopt;
  return InnerPoint{static_cast<uint16_t>(column - rect.x - 1),
                    static_cast<uint16_t>(row - rect.y - 1)};
}

std::optional<uint16_t> row_at(Rect rect, uint16_t column, uint16_t row,
                               size_t count) {
  auto p = inner_point(rect, column, row);
  if (!p || p->row >= count) return std::nullopt;
  return p->row;
}

}  // namespace kvm
