/*
 * Applies actions and maps clicks while English words are looked up for their Finnish headwords.
 * The state is app.english: a list of keys, a list of headword rows, a selection in each, and the
 * focused pane. Edits of the query rerun run_english_query, a newly selected key goes through
 * select_english_key, and a change of row or focus only calls show_english_selection. The toggle,
 * Enter on a headword and a followed link all leave through search_in_finnish. A click is first
 * turned into an Action by english_click_action, which changes nothing itself.
 */
#include "app/english.h"

#include <algorithm>
#include <string>
#include <utility>

#include "app/editing.h"
#include "core/view.h"
#include "search/english.h"
#include "search/search.h"
#include "util/utf8.h"

namespace kvm {

namespace {

using editing::add_saturating;
using editing::leave_fullscreen;
using editing::Overloaded;

// Back to the Finnish search with `query`, as if it had been typed there.
void search_in_finnish(App& app, std::string query) {
  // Resetting the state drops the rows too, so `query` is taken by value: Enter passes text built
  // from one of those rows.
  app.english = EnglishState{};
  app.query = std::move(query);
  run_query(app);
}

void focus_pane(App& app, EnglishPane pane) {
  EnglishState& e = app.english;
  if (pane == e.focus) return;
  // An empty headwords pane cannot take the focus, since it has no row to show.
  if (pane == EnglishPane::Headwords && e.rows.empty()) return;
  e.focus = pane;
  show_english_selection(app);
}

void move_selection(App& app, int32_t delta) {
  // In full screen the lists are not what moves: the same step scrolls the entry, and the
  // selection stays.
  if (app.entry_fullscreen) {
    app.entry_scroll = add_saturating(app.entry_scroll, delta);
    return;
  }
  EnglishState& e = app.english;
  const bool on_keys = e.focus == EnglishPane::Keys;
  const size_t len = on_keys ? e.keys.size() : e.rows.size();
  if (len == 0) return;
  uint32_t& selected = on_keys ? e.selected_key : e.selected_row;
  // The sum is made in signed 64 bits, so that 0 with a delta of -1 clamps to 0 instead of
  // wrapping. With 5 rows, 3 plus 10 gives 4.
  const auto next = static_cast<uint32_t>(
      std::clamp<int64_t>(int64_t{selected} + delta, 0, static_cast<int64_t>(len) - 1));
  // A step against either end of the list changes nothing, so the entry is not built again.
  if (next == selected) return;
  selected = next;
  if (on_keys) select_english_key(app);
  else show_english_selection(app);
}

void select_key(App& app, uint32_t index) {
  EnglishState& e = app.english;
  e.focus = EnglishPane::Keys;
  // Choosing the key already selected only moves the focus and leaves its rows as they are. The
  // bound matters for an empty list, where index 0 would equal a selected_key of 0.
  if (index == e.selected_key && index < e.keys.size()) {
    show_english_selection(app);
    return;
  }
  e.selected_key = index;
  select_english_key(app);
}

void select_row(App& app, uint32_t index) {
  EnglishState& e = app.english;
  e.selected_row = index;
  e.focus = EnglishPane::Headwords;
  show_english_selection(app);
}

// Enter on the keys pane, as on the matches pane: the entry stays on
// screen, dimmed, while the search is cleared for a new word.
void keep_entry_and_clear(App& app) {
  // With no entry on screen, one kept earlier stays instead of being overwritten by nothing. The
  // moves must come before clear_shown_entry.
  if (app.shown_entry) {
    app.previous_headword = std::move(app.shown_headword);
    app.previous_entry = std::move(app.shown_entry);
    app.previous_expansions = std::move(app.expansions);
  }
  clear_shown_entry(app);
  app.query.clear();
  app.no_results = false;
  app.analysis = Analysis{};
  app.entry_scroll = 0;
  app.english = EnglishState{};
  // The reset above also cleared `active`; without this line Enter would drop out of the English
  // mode.
  app.english.active = true;
}

void enter(App& app) {
  if (app.entry_fullscreen) {
    app.entry_fullscreen = false;
    app.entry_scroll = 0;
    return;
  }
  const EnglishState& e = app.english;
  if (e.focus == EnglishPane::Headwords) {
    // select_row stores its index unchecked, so the bound is tested here before the row is read.
    if (e.selected_row < e.rows.size())
      search_in_finnish(app, std::string(e.rows[e.selected_row].headword));
    return;
  }
  keep_entry_and_clear(app);
}

}  // namespace

void set_english_mode(App& app, bool on) {
  if (on == app.english.active) return;
  if (!on) {
    search_in_finnish(app, std::move(app.query));
    return;
  }
  // Without an English index the toggle does nothing and the Finnish lists stay. Otherwise the
  // query is kept and searched again as English.
  if (!app.english_index) return;
  // The Finnish lists are gone while English ones show in their places.
  app.matches.clear();
  app.selected_match = 0;
  app.inflection_rows.clear();
  app.selected_inflection = 0;
  app.focus = Pane::Matches;
  app.english = EnglishState{};
  app.english.active = true;
  run_english_query(app);
}

void apply_in_english_mode(App& app, const Action& a) {
  // There is no catch-all lambda, so a new alternative of Action needs its own handler here before
  // this compiles.
  std::visit(
      Overloaded{
          [&](const action::InsertChar& c) {
            leave_fullscreen(app);
            editing::insert_char(app, c.ch);
            run_english_query(app);
          },
          [&](const action::InsertText& t) {
            leave_fullscreen(app);
            editing::insert_text(app, t.text);
            run_english_query(app);
          },
          [&](const action::Backspace&) {
            leave_fullscreen(app);
            editing::drop_last_char(app.query);
            run_english_query(app);
          },
          [&](const action::Move& m) { move_selection(app, m.delta); },
          [&](const action::Scroll& s) {
            app.entry_scroll = add_saturating(app.entry_scroll, s.delta);
          },
          [&](const action::Enter&) { enter(app); },
          [&](const action::Tab&) {
            const EnglishState& e = app.english;
            // With no rows, Tab asks for the keys pane, which already has the focus, and
            // focus_pane returns at once.
            const bool to_rows = e.focus == EnglishPane::Keys && !e.rows.empty();
            focus_pane(app, to_rows ? EnglishPane::Headwords : EnglishPane::Keys);
          },
          [&](const action::Focus& f) {
            focus_pane(app, f.pane == Pane::Matches ? EnglishPane::Keys : EnglishPane::Headwords);
          },
          [&](const action::ToggleFullscreen&) {
            app.entry_fullscreen = !app.entry_fullscreen;
            app.entry_scroll = 0;
          },
          [&](const action::SelectMatch& s) { select_key(app, s.index); },
          [&](const action::SelectInflection& s) { select_row(app, s.index); },
          // The links of an entry name Finnish headwords.
          [&](const action::Search& s) { search_in_finnish(app, s.text); },
          [&](const action::Legal&) {
            app.legal_scroll = 0;
            app.legal_document = 0;
          },
          [](const action::Escape&) {},
          [&](const action::ToggleEnglish&) { set_english_mode(app, false); },
      },
      a);
}

// Reuses the actions of the Finnish lists: the matches area stands for the keys, the inflections
// area for the headwords. The order of the tests matters: rows come before their pane, so a click
// in a pane that hits no row only moves the focus, and a link is tried before the entry's top row,
// which toggles full screen.
std::optional<Action> english_click_action(const ViewState& view, const App& app,
                                           uint16_t column, uint16_t row) {
  const EnglishState& e = app.english;
  if (auto i = list_row_at(view.matches_area, column, row, e.keys.size(), e.selected_key))
    return Action{action::SelectMatch{*i}};
  if (view.inflections_area) {
    if (auto i = list_row_at(*view.inflections_area, column, row, e.rows.size(), e.selected_row))
      return Action{action::SelectInflection{*i}};
  }
  if (auto target = entry_link_at(view, app.entry_scroll, column, row))
    return Action{action::Search{std::move(*target)}};
  const tui::Rect& entry = view.entry_area;
  if (entry.height > 0 && row == entry.y && entry.contains(column, row))
    return Action{action::ToggleFullscreen{}};
  if (view.matches_area.contains(column, row)) return Action{action::Focus{Pane::Matches}};
  if (view.inflections_area && view.inflections_area->contains(column, row))
    return Action{action::Focus{Pane::Inflections}};
  return std::nullopt;
}

}  // namespace kvm
