// Pane geometry of the normal and full-screen views, the arithmetic of
// dragging the pane borders, and the hit tests of a bordered rectangle's
// inner area. Everything here is a pure computation on rectangles and
// percentages; the file that keeps the percentages between runs is
// core/layout_file.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "tui/rect.h"

namespace kvm {

// Pane sizes in percent: the left column's share of the screen width and the
// matches pane's share of the left column's list area. 10..90 once loaded or
// dragged; the geometry clamps again on use, so any value is safe to pass.
// Beside them the layout file keeps whether the entry pane shows the compact
// entry (ctrl+t), which the geometry does not read.
struct LayoutConfig {
  uint16_t left_pct = 40;
  uint16_t matches_pct = 60;
  bool compact_entry = false;
  bool operator==(const LayoutConfig&) const = default;
};

// The border being dragged: between the left column and the entry pane, or
// between the matches pane and the inflections pane.
enum class DragBorder : uint8_t { Column, Lists };

struct ColumnSplit {
  tui::Rect left;
  tui::Rect entry;
  bool operator==(const ColumnSplit&) const = default;
};

struct LeftColumnSplit {
  tui::Rect search;
  tui::Rect matches;
  std::optional<tui::Rect> inflections;  // absent without inflections
  bool operator==(const LeftColumnSplit&) const = default;
};

struct FullscreenSplit {
  tui::Rect search;
  tui::Rect entry;
  bool operator==(const FullscreenSplit&) const = default;
};

// A cell relative to the first cell of a bordered rectangle's inner area.
struct InnerPoint {
  uint16_t column = 0;
  uint16_t row = 0;
  bool operator==(const InnerPoint&) const = default;
};

// 10 below 10, 90 above 90, else the value.
uint16_t clamp_pct(uint16_t value);

// The screen split into the left column and the entry pane. Below 40 cells
// the width is halved; otherwise the left column is left_pct of it, kept
// between 16 and width - 24.
ColumnSplit split_columns(const LayoutConfig& layout, tui::Rect area);

// The left column split into the search box (3 rows), the matches pane and,
// when has_inflections, the inflections pane (matches_pct of the rest, each
// of the two at least 3 rows once the rest has 6).
LeftColumnSplit split_left_column(const LayoutConfig& layout, tui::Rect column,
                                  bool has_inflections);

// The full-screen view: the search box over the top 3 rows, the entry pane
// below it.
FullscreenSplit split_fullscreen(tui::Rect area);

// The border a left-button press at (column, row) grabs, if any. Each border
// has a grab zone of two cells: the last cell of the pane before it and the
// first of the pane after it.
std::optional<DragBorder> begin_drag(const LayoutConfig& layout, tui::Rect area,
                                     bool has_inflections, uint16_t column,
                                     uint16_t row);

// Moves `border` so that the pointer's cell becomes the last cell of the
// left column (Column) or of the matches pane (Lists), up to the rounding of
// the percentages. Both fields come out clamped when anything changed.
void drag_to(LayoutConfig& layout, tui::Rect area, bool has_inflections,
             DragBorder border, uint16_t column, uint16_t row);

// The point relative to the inner area of a bordered rectangle; absent on
// the border and outside.
std::optional<InnerPoint> inner_point(tui::Rect rect, uint16_t column,
                                      uint16_t row);

// The inner row under the point when it is below `count`.
std::optional<uint16_t> row_at(tui::Rect rect, uint16_t column, uint16_t row,
                               size_t count);

}  // namespace kvm
