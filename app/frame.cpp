/*
 * Builds one frame from the App's state: compose_frame picks the view, splits the screen and draws
 * each part through the helpers before it. Data flows both ways: the state decides what is drawn,
 * and drawing leaves the pane rectangles in the ViewState and the page sizes in the App for the
 * input handled afterwards. Those values describe the last frame only, so they are set anew on
 * each call. Titles are passed as candidates, longest first, and pick_title chooses among them by
 * the width of the pane.
 */
#include "app/frame.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <vector>

#include "app/help_viewer.h"
#include "core/english_view.h"
#include "core/layout.h"
#include "core/legal.h"
#include "tui/block.h"
#include "tui/paragraph.h"
#include "util/utf8.h"

namespace kvm {

namespace {

constexpr std::array<std::string_view, 3> kEntryTitles = {
    " entry (ctrl+f or click here to fullscreen) ", " entry (click here to fullscreen) ",
    " entry "};
constexpr std::array<std::string_view, 3> kFullscreenEntryTitles = {
    " entry (ctrl+f, click here, enter, or type to return) ", " entry (click here to return) ",
    " entry "};
// After a copy, in either view, until the next action.
constexpr std::array<std::string_view, 3> kEntryCopiedTitles = {
    " entry (copied to the clipboard) ", " entry (copied) ", " copied "};
constexpr std::array<std::string_view, 3> kHeadwordCopiedTitles = {
    " entry (headword copied to the clipboard) ", " entry (headword copied) ", " copied "};

// The result refers to one of the arrays, not to a copy, so `usual` has to outlive it; the callers
// pass the constants above.
std::span<const std::string_view, 3> entry_titles(const App& app,
                                                  std::span<const std::string_view, 3> usual) {
  if (!app.copied) return usual;
  return *app.copied == CopyWhat::Entry ? kEntryCopiedTitles : kHeadwordCopiedTitles;
}

// A page of a bordered pane: its inner height less the line that stays in
// view, at least one line.
uint16_t page_of(tui::Rect pane) {
  // Raising the height to 4 first keeps the result from falling below 1: a pane 24 rows high pages
  // by 21 lines, one 2 rows high by 1.
  return static_cast<uint16_t>(std::max(pane.height, uint16_t{4}) - 3);
}

// The entry pane while it shows an inflection table.
constexpr std::array<std::string_view, 3> kTableTitles = {
    " table (ctrl+g or Esc: the entry; ctrl+f: fullscreen) ", " table (Esc: the entry) ",
    " table "};

// The height is tested before the two border rows are taken off because the subtraction is
// unsigned: a rect 1 row high would otherwise ask for billions of rows instead of none.
void draw_list(tui::Frame& frame, const App& app, Pane list, tui::Rect rect) {
  // Only the rows the pane shows are made.
  const ListPaneView pane = list_pane_view(app, list, rect.height > 2 ? rect.height - 2u : 0u);
  draw_list_pane(frame, pane.rows, pick_title(pane.titles, rect.width), rect, pane.focused,
                 pane.selected);
}

}  // namespace

SearchBoxTitles search_box_titles(uint64_t headwords, uint64_t forms) {
  const std::string h = std::to_string(headwords), f = std::to_string(forms);
  return {" kvorrimelatuna " + h + " · " + f + " · ctrl+l: legal ",
          " kvorrimelatuna " + h + " · " + f + " ", " kvm " + h + " ", " kvm "};
}

// `cursor` must fall between two characters, since the loop steps over whole ones; past the end it
// counts as the end. With "abcdefghij", cursor 10 and width 10, 2 + 10 + 1 is too wide until three
// letters are gone, which gives "> defghij" and column 9, the last cell.
QueryLine query_line(std::string_view query, size_t cursor, uint16_t width) {
  constexpr size_t kPrompt = 2;  // "> "
  std::string_view before = query.substr(0, std::min(cursor, query.size()));
  size_t from = 0;
  // Leading characters go until the cursor's cell is the last one.
  while (from < before.size() && kPrompt + tui::display_width(before.substr(from)) + 1 > width) {
    size_t pos = from;
    next_char(before, pos);
    from = pos;
  }
  // Only the text before the cursor is measured, so what follows it may run past the width. For a
  // width under 3 the column is still 2, outside the line, and the caller has to check for that.
  return QueryLine{"> " + std::string(query.substr(from)),
                   kPrompt + tui::display_width(before.substr(from))};
}

void draw_search_box(tui::Frame& frame, const Session& s, tui::Rect rect,
                     const SearchBoxTitles& titles) {
  const tui::Style style = s.no_results ? tui::Style{tui::Color::Red, tui::kNoModifier}
                                          : tui::Style{};
  const std::array<std::string_view, 4> candidates = {titles[0], titles[1], titles[2],
                                                      titles[3]};
  tui::render(tui::Block{std::string(pick_title(candidates, rect.width)), style}, rect,
              frame.buffer);
  const tui::Rect inner = tui::inner(rect);
  const QueryLine line = query_line(s.query, query_cursor(s), inner.width);
  const std::array<tui::Line, 1> lines = {tui::Line{{tui::Span{line.text, style}}}};
  tui::render(tui::Paragraph{lines, 0, style}, inner, frame.buffer);
  // The cursor: the cell where the next character typed would go, reversed.
  if (!inner.empty() && line.cursor_column < inner.width) {
    // Changed after the paragraph is rendered, and added to the modifiers already there, so the
    // character under the cursor keeps its colour.
    tui::Cell& cell = frame.buffer.at(static_cast<uint16_t>(inner.x + line.cursor_column), inner.y);
    cell.modifiers |= tui::kReversed;
  }
}

void compose_frame(tui::Frame& frame, App& app, ViewState& view) {
  const tui::Rect area = frame.area();
  // Cleared before the early returns below: under the help, a document or the full-screen entry,
  // no list keeps a rectangle from an earlier frame that a click could hit.
  view.matches_area = tui::Rect{};
  view.entry_area = tui::Rect{};
  view.inflections_area.reset();
  view.screen_area = area;

  // Tested first, so the help covers a legal document that is open at the same time. Both share
  // viewer_page, which is set on each draw and so follows a resize.
  if (app.help_open) {
    app.viewer_page = page_of(area);
    draw_help_viewer(frame, app.help_scroll, area);
    return;
  }
  if (app.legal_document) {
    app.viewer_page = page_of(area);
    // An index past the last document leaves the frame undrawn instead of reading beyond the list.
    if (*app.legal_document < kLegalDocumentCount)
      draw_legal_viewer(frame, legal_documents()[*app.legal_document], app.legal_scroll, area);
    return;
  }

  // A missing index or lexicon counts as zero entries, so the box can be drawn without either.
  const SearchBoxTitles titles =
      app.mode == Mode::English
          ? english_search_box_titles(app.english_index ? app.english_index->key_count() : 0)
      : app.lexicon ? search_box_titles(app.lexicon->headword_count(), app.lexicon->form_count())
                    : search_box_titles(0, 0);

  if (app.entry_fullscreen) {
    const FullscreenSplit split = split_fullscreen(area);
    draw_search_box(frame, app, split.search, titles);
    draw_entry_pane(frame, app, entry_pane_scroll(app), view, split.entry,
                    shows_table(app) ? kTableTitles : entry_titles(app, kFullscreenEntryTitles));
    app.entry_page = page_of(split.entry);
    return;
  }

  const ColumnSplit columns = split_columns(app.layout, area);
  const LeftColumnSplit left = split_left_column(app.layout, columns.left, has_lower_list(app));
  draw_search_box(frame, app, left.search, titles);
  draw_list(frame, app, Pane::Matches, left.matches);
  view.matches_area = left.matches;
  draw_entry_pane(frame, app, entry_pane_scroll(app), view, columns.entry,
                  shows_table(app) ? kTableTitles : entry_titles(app, kEntryTitles));
  app.entry_page = page_of(columns.entry);
  // Empty when the left column was not split for a second list; the lower list is then neither
  // drawn nor open to clicks.
  view.inflections_area = left.inflections;
  if (left.inflections) draw_list(frame, app, Pane::Inflections, *left.inflections);
}

}  // namespace kvm
