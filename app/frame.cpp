#include "app/frame.h"

#include <span>
#include <string_view>
#include <vector>

#include "core/english_view.h"
#include "core/layout.h"
#include "core/legal.h"
#include "tui/block.h"
#include "tui/paragraph.h"

namespace kvm {

namespace {

constexpr std::array<std::string_view, 2> kMatchesTitles = {
    " matches (type to search, Tab to switch) ", " matches "};
constexpr std::array<std::string_view, 3> kInflectionsTitles = {
    " inflections (type to search, Tab to switch) ", " inflections ", " infl "};
constexpr std::array<std::string_view, 3> kEntryTitles = {
    " entry (ctrl+f or click here to fullscreen) ", " entry (click here to fullscreen) ",
    " entry "};
constexpr std::array<std::string_view, 3> kFullscreenEntryTitles = {
    " entry (ctrl+f, click here, enter, or type to return) ", " entry (click here to return) ",
    " entry "};

// A list pane's candidates: the first one carries the typing hint, which only
// makes sense while nothing has been typed.
std::span<const std::string_view> list_titles(std::span<const std::string_view> all,
                                              const App& app) {
  return app.query.empty() ? all : all.subspan(1);
}

void draw_matches(tui::Frame& frame, const App& app, tui::Rect rect) {
  std::vector<tui::Line> rows;
  rows.reserve(app.matches.size());
  for (const std::string& headword : app.matches) rows.push_back(match_row(headword));
  draw_list_pane(frame, rows, pick_title(list_titles(kMatchesTitles, app), rect.width), rect,
                 app.focus == Pane::Matches, app.selected_match);
}

void draw_inflections(tui::Frame& frame, const App& app, tui::Rect rect) {
  std::vector<tui::Line> rows;
  rows.reserve(app.inflection_rows.size());
  for (const InflectionRow& row : app.inflection_rows) rows.push_back(inflection_row(row));
  draw_list_pane(frame, rows, pick_title(list_titles(kInflectionsTitles, app), rect.width),
                 rect, app.focus == Pane::Inflections, app.selected_inflection);
}

}  // namespace

SearchBoxTitles search_box_titles(uint64_t headwords, uint64_t forms) {
  const std::string h = std::to_string(headwords), f = std::to_string(forms);
  return {" kvorrimelatuna " + h + " · " + f + " · ctrl+l: legal ",
          " kvorrimelatuna " + h + " · " + f + " ", " kvm " + h + " ", " kvm "};
}

void draw_search_box(tui::Frame& frame, const App& app, tui::Rect rect,
                     const SearchBoxTitles& titles) {
  const tui::Style style = app.no_results ? tui::Style{tui::Color::Red, tui::kNoModifier}
                                          : tui::Style{};
  const std::array<std::string_view, 4> candidates = {titles[0], titles[1], titles[2],
                                                      titles[3]};
  tui::render(tui::Block{std::string(pick_title(candidates, rect.width)), style}, rect,
              frame.buffer);
  const std::array<tui::Line, 1> lines = {tui::Line{{tui::Span{"> " + app.query, style}}}};
  tui::render(tui::Paragraph{lines, 0, style}, tui::inner(rect), frame.buffer);
}

void compose_frame(tui::Frame& frame, App& app, ViewState& view) {
  const tui::Rect area = frame.area();
  view.matches_area = tui::Rect{};
  view.entry_area = tui::Rect{};
  view.inflections_area.reset();
  view.screen_area = area;

  if (app.legal_document) {
    draw_legal_viewer(frame, app, area);
    return;
  }

  const SearchBoxTitles titles =
      app.english.active
          ? english_search_box_titles(app.english_index ? app.english_index->key_count() : 0)
      : app.lexicon ? search_box_titles(app.lexicon->headword_count(), app.lexicon->form_count())
                    : search_box_titles(0, 0);

  if (app.entry_fullscreen) {
    const FullscreenSplit split = split_fullscreen(area);
    draw_search_box(frame, app, split.search, titles);
    draw_entry_pane(frame, app, view, split.entry, kFullscreenEntryTitles);
    return;
  }

  // English mode always has its two lists.
  const bool has_inflections =
      app.english.active || (app.lexicon && app.lexicon->has_inflections());
  const ColumnSplit columns = split_columns(app.layout, area);
  const LeftColumnSplit left = split_left_column(app.layout, columns.left, has_inflections);
  draw_search_box(frame, app, left.search, titles);
  if (app.english.active) {
    draw_english_lists(frame, app, left.matches, left.inflections.value_or(tui::Rect{}));
    view.matches_area = left.matches;
    view.inflections_area = left.inflections;
    draw_entry_pane(frame, app, view, columns.entry, kEntryTitles);
    return;
  }
  draw_matches(frame, app, left.matches);
  view.matches_area = left.matches;
  draw_entry_pane(frame, app, view, columns.entry, kEntryTitles);
  view.inflections_area = left.inflections;
  if (left.inflections) draw_inflections(frame, app, *left.inflections);
}

}  // namespace kvm
