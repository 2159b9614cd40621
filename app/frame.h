// Frame composition: chooses the view (the key help, the legal viewer, the
// full-screen entry or the normal three panes), places the panes, draws the search box and has the
// panes drawn by core/view and core/legal, with every title chosen by width.
// It leaves the rectangles it drew in the ViewState for the mouse handling.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/app.h"
#include "core/view.h"  // pick_title
#include "tui/rect.h"
#include "tui/terminal.h"

namespace kvm {

// The search box's title candidates, longest first, for H headwords and F
// inflected forms.
using SearchBoxTitles = std::array<std::string, 4>;
SearchBoxTitles search_box_titles(uint64_t headwords, uint64_t forms);

// The search box's one line for a query with its cursor at byte `cursor`, in
// `width` cells: "> " and the query, from its start while the cursor's cell
// fits, else from as far in as puts the cursor on the last cell; and the
// column of the cursor's cell in the line.
struct QueryLine {
  std::string text;
  size_t cursor_column = 0;
  bool operator==(const QueryLine&) const = default;
};
QueryLine query_line(std::string_view query, size_t cursor, uint16_t width);

// The search box: the query line inside a bordered block titled by width,
// its cursor cell reversed; block, title and line red when the last search
// found nothing.
void draw_search_box(tui::Frame& frame, const Session& s, tui::Rect rect,
                     const SearchBoxTitles& titles);

// Draws the whole frame for the App and records the drawn areas in `view`.
// May lower the App's scroll positions to what the panes can show.
void compose_frame(tui::Frame& frame, App& app, ViewState& view);

}  // namespace kvm
