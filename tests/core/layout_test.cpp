/*
 * Checks the arithmetic that divides a terminal area, counted in cells, into panes and maps a
 * mouse position back onto them. The split functions turn the two percentages of a LayoutConfig
 * into rectangles; begin_drag tells which border lies under the pointer, and drag_to writes a new
 * percentage into the config for the next split to use. The tests share no state and compare
 * against written-out numbers. One of them runs a drag and then a split, to show that the two
 * agree.
 */
#include "core/layout.h"

#include <gtest/gtest.h>

#include <optional>

namespace kvm::tui {
// Failed comparisons print rectangles as (x,y wxh).
void PrintTo(const Rect& r, std::ostream* os) {
  *os << "(" << r.x << "," << r.y << " " << r.width << "x" << r.height << ")";
}
}  // namespace kvm::tui

namespace kvm {
namespace {

using tui::Rect;

// From width 40 up the left column stays between 16 cells and width - 24. At exactly 40 both
// limits are 16, so 10, 40 and 90 percent give the same split. Below 40 the percentage has no
// effect: 39 gives 19 and 20.
TEST(SplitColumns, WidthAndPercentages) {
  struct Case {
    uint16_t width;
    uint16_t left_pct;
    uint16_t left;
  };
  const Case cases[] = {
      {100, 40, 40},  {100, 90, 76},  // limited to width - 24
      {100, 10, 16},                  // raised to 16
      {100, 5, 16},   {100, 65535, 76},  // unclamped input is clamped first
      {40, 10, 16},   {40, 40, 16},   {40, 90, 16},
      {39, 40, 19},   {39, 90, 19},   // below 40: half, rounded down to the left
      {1, 40, 0},     {0, 40, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "width " << c.width << " left_pct " << c.left_pct);
    Rect area{5, 2, c.width, 30};
    ColumnSplit s = split_columns(LayoutConfig{c.left_pct, 60}, area);
    EXPECT_EQ(s.left, (Rect{5, 2, c.left, 30}));
    // The sums are int after promotion and braces reject narrowing, hence the casts. The entry
    // pane takes the remainder, so no cell is lost: 19 + 20 = 39.
    EXPECT_EQ(s.entry, (Rect{static_cast<uint16_t>(5 + c.left), 2,
                             static_cast<uint16_t>(c.width - c.left), 30}));
  }
}

// The search box takes its 3 rows first, or the whole column if that is lower. The lists share the
// rest: with at least 6 rows left both keep 3 or more, with fewer the percentage is ignored and
// the odd row goes to the inflections.
TEST(SplitLeftColumn, RowsOfTheThreePanes) {
  struct Case {
    uint16_t height;
    uint16_t matches_pct;
    bool has_inflections;
    uint16_t search, matches;
    // Empty means that no pane is returned at all. That differs from 0, a pane that exists without
    // rows, as at heights 2 and 0.
    std::optional<uint16_t> inflections;
  };
  const Case cases[] = {
      {30, 60, true, 3, 16, 11},  // rest 27, 27 * 60 / 100 = 16
      {30, 10, true, 3, 3, 24},   // 2 raised to 3
      {30, 90, true, 3, 24, 3},   // limited to rest - 3
      {9, 60, true, 3, 3, 3},     // rest exactly 6
      {8, 60, true, 3, 2, 3},     // rest 5: halved
      {2, 60, true, 2, 0, 0},
      {0, 60, true, 0, 0, 0},
      {30, 60, false, 3, 27, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "height " << c.height << " matches_pct "
                                    << c.matches_pct << " inflections " << c.has_inflections);
    Rect column{1, 4, 20, c.height};
    LeftColumnSplit s = split_left_column(LayoutConfig{40, c.matches_pct}, column,
                                          c.has_inflections);
    EXPECT_EQ(s.search, (Rect{1, 4, 20, c.search}));
    EXPECT_EQ(s.matches, (Rect{1, static_cast<uint16_t>(4 + c.search), 20, c.matches}));
    if (c.inflections) {
      // ASSERT leaves the test here, so the dereference below is not reached with an empty
      // optional.
      ASSERT_TRUE(s.inflections.has_value());
      EXPECT_EQ(*s.inflections,
                (Rect{1, static_cast<uint16_t>(4 + c.search + c.matches), 20, *c.inflections}));
    } else {
      EXPECT_FALSE(s.inflections.has_value());
    }
  }
}

// The search box is served first: at height 2 it gets both rows, and the entry pane is left with
// height 0 at row 2, just past the area.
TEST(SplitFullscreen, SearchBoxOnTopEntryBelow) {
  FullscreenSplit tall = split_fullscreen(Rect{0, 0, 80, 24});
  EXPECT_EQ(tall.search, (Rect{0, 0, 80, 3}));
  EXPECT_EQ(tall.entry, (Rect{0, 3, 80, 21}));
  FullscreenSplit low = split_fullscreen(Rect{0, 0, 80, 2});
  EXPECT_EQ(low.search, (Rect{0, 0, 80, 2}));
  EXPECT_EQ(low.entry, (Rect{0, 2, 80, 0}));
}

TEST(BeginDrag, GrabZonesOnBothSidesOfEachBorder) {
  // 100 x 30 at 40/60: the left column is columns 0..39, the matches pane
  // rows 3..18 and the inflections pane rows 19..29.
  const Rect area{0, 0, 100, 30};
  // The expected cells below depend on the defaults being 40/60; other defaults would move both
  // borders.
  const LayoutConfig layout;
  struct Case {
    uint16_t column, row;
    bool has_inflections;
    std::optional<DragBorder> expected;
  };
  const Case cases[] = {
      {39, 10, true, DragBorder::Column},  // left column's last cell column
      {40, 10, true, DragBorder::Column},  // entry pane's first
      {38, 10, true, std::nullopt},
      {41, 10, true, std::nullopt},
      {39, 18, true, DragBorder::Column},  // the column border wins at the crossing
      {10, 18, true, DragBorder::Lists},   // matches pane's last row
      {10, 19, true, DragBorder::Lists},   // inflections pane's first row
      {10, 17, true, std::nullopt},
      {10, 20, true, std::nullopt},
      {60, 18, true, std::nullopt},        // same rows in the entry pane
      {10, 18, false, std::nullopt},       // no inflections pane, no list border
      {40, 10, false, DragBorder::Column},
      {100, 10, true, std::nullopt},       // outside the area
      {39, 30, true, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "column " << c.column << " row " << c.row
                                    << " inflections " << c.has_inflections);
    // The layout is passed in unsplit, so begin_drag has to arrive at the same borders as the
    // split functions.
    EXPECT_EQ(begin_drag(layout, area, c.has_inflections, c.column, c.row), c.expected);
  }
}

TEST(BeginDrag, EmptyAreaGrabsNothing) {
  EXPECT_EQ(begin_drag(LayoutConfig{}, Rect{0, 0, 0, 0}, true, 0, 0), std::nullopt);
  // A 1-cell wide screen has a left column of width 0: border at 0, no grab.
  EXPECT_EQ(begin_drag(LayoutConfig{}, Rect{0, 0, 1, 30}, true, 0, 10), std::nullopt);
}

TEST(DragTo, MovesTheBorderToThePointer) {
  struct Case {
    const char* name;
    LayoutConfig before;
    Rect area;
    bool has_inflections;
    DragBorder border;
    uint16_t column, row;
    LayoutConfig after;
  };
  const Rect screen{0, 0, 100, 30};
  // With nothing to divide the config stays as it was, even out of range, as {5, 200} on the
  // zero-wide area shows. A 3-row column leaves the lists no rows and keeps 60; a 4-row one leaves
  // a single row, so the pointer asks for 100 percent and gets 90. Column 65535 must not wrap to 0
  // when 1 is added, or the result would be 10.
  const Case cases[] = {
      {"column to 29", {40, 60}, screen, true, DragBorder::Column, 29, 5, {30, 60}},
      {"column to 2 is raised", {40, 60}, screen, true, DragBorder::Column, 2, 5, {10, 60}},
      {"column beyond the edge", {40, 60}, screen, true, DragBorder::Column, 300, 5, {90, 60}},
      {"column at 65535 saturates", {40, 60}, screen, true, DragBorder::Column, 65535, 5, {90, 60}},
      {"column left of the area", {40, 60}, Rect{10, 0, 100, 30}, true, DragBorder::Column, 3, 5,
       {10, 60}},
      {"column on a zero-wide area", {5, 200}, Rect{0, 0, 0, 30}, true, DragBorder::Column, 3, 5,
       {5, 200}},
      {"a change clamps both fields", {5, 200}, screen, true, DragBorder::Column, 49, 5, {50, 90}},
      {"lists to row 12", {40, 60}, screen, true, DragBorder::Lists, 10, 12, {40, 37}},
      {"lists above the lists", {40, 60}, screen, true, DragBorder::Lists, 10, 2, {40, 60}},
      {"lists far below", {40, 60}, screen, true, DragBorder::Lists, 10, 1000, {40, 90}},
      {"lists without inflections", {40, 60}, screen, false, DragBorder::Lists, 10, 12, {40, 60}},
      {"lists on a 3-row column", {40, 60}, Rect{0, 0, 100, 3}, true, DragBorder::Lists, 10, 3,
       {40, 60}},
      {"lists on a 4-row column", {40, 60}, Rect{0, 0, 100, 4}, true, DragBorder::Lists, 10, 3,
       {40, 90}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LayoutConfig layout = c.before;
    drag_to(layout, c.area, c.has_inflections, c.border, c.column, c.row);
    EXPECT_EQ(layout.left_pct, c.after.left_pct);
    EXPECT_EQ(layout.matches_pct, c.after.matches_pct);
  }
}

TEST(DragTo, PointerCellBecomesTheLastCellOfTheLeftColumn) {
  const Rect area{0, 0, 100, 30};
  // At width 100 one cell is one percent, so rounding plays no part. Columns 16 to 75 ask for
  // widths 17 to 76, which lie within the limits of split_columns.
  for (uint16_t column = 16; column < 76; ++column) {
    LayoutConfig layout;
    drag_to(layout, area, true, DragBorder::Column, column, 0);
    ColumnSplit s = split_columns(layout, area);
    EXPECT_EQ(s.left.width, column + 1) << "column " << column;
  }
}

// The outermost cells of a rectangle are its border, so 2x2 has no inside and 3x3 has one cell.
// Results count from the first inner cell.
TEST(InnerPoint, BorderCellsAreNeverInside) {
  for (uint16_t x = 0; x < 2; ++x) {
    for (uint16_t y = 0; y < 2; ++y) {
      EXPECT_EQ(inner_point(Rect{0, 0, 2, 2}, x, y), std::nullopt);
    }
  }
  for (uint16_t x = 0; x < 3; ++x) {
    for (uint16_t y = 0; y < 3; ++y) {
      std::optional<InnerPoint> expected;
      if (x == 1 && y == 1) expected = InnerPoint{0, 0};
      EXPECT_EQ(inner_point(Rect{0, 0, 3, 3}, x, y), expected) << x << "," << y;
    }
  }
  // This rectangle covers columns 5..10 and rows 7..10, its inside columns 6..9 and rows 8..9.
  // Column 9 is therefore inner column 3, while column 10 and row 10 are border.
  EXPECT_EQ(inner_point(Rect{5, 7, 6, 4}, 9, 8), (InnerPoint{3, 0}));
  EXPECT_EQ(inner_point(Rect{5, 7, 6, 4}, 10, 8), std::nullopt);
  EXPECT_EQ(inner_point(Rect{5, 7, 6, 4}, 9, 10), std::nullopt);
}

TEST(RowAt, OnlyRowsBelowTheCount) {
  const Rect list{0, 3, 20, 6};  // inner rows at 4..7
  EXPECT_EQ(row_at(list, 5, 4, 2), std::optional<uint16_t>(0));
  EXPECT_EQ(row_at(list, 5, 5, 2), std::optional<uint16_t>(1));
  // Row 6 lies inside the list, but it would be index 2 and only 0 and 1 are filled.
  EXPECT_EQ(row_at(list, 5, 6, 2), std::nullopt);
  EXPECT_EQ(row_at(list, 5, 4, 0), std::nullopt);
  EXPECT_EQ(row_at(list, 0, 4, 2), std::nullopt);  // on the border
}

// Both ends of the range are allowed values, and 0 and 65535 show that the type's extremes end up
// at the nearer one.
TEST(ClampPct, LimitsToTenToNinety) {
  EXPECT_EQ(clamp_pct(0), 10);
  EXPECT_EQ(clamp_pct(10), 10);
  EXPECT_EQ(clamp_pct(55), 55);
  EXPECT_EQ(clamp_pct(90), 90);
  EXPECT_EQ(clamp_pct(65535), 90);
}

}  // namespace
}  // namespace kvm
