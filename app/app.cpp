#include "app/app.h"

#include <algorithm>

#include "app/editing.h"
#include "core/legal.h"
#include "search/mode.h"
#include "util/utf8.h"

namespace kvm {

namespace {

using editing::add_saturating;
using editing::leave_fullscreen;
using editing::Overloaded;

// The list machine: what the keys and clicks on the two lists do, the same
// in every mode. Where the modes differ it asks the mode.

void focus_list(App& app, Pane list) {
  Pane& focus = focused_list(app);
  if (list == focus) return;
  if (list == Pane::Inflections && row_count(app, list) == 0) return;
  focus = list;
  search_mode(app.mode).show(app);
}

void move_selection(App& app, int32_t delta) {
  if (app.entry_fullscreen) {
    uint16_t& scroll = entry_pane_scroll(app);
    scroll = add_saturating(scroll, delta);
    return;
  }
  const Pane list = focused_list(app);
  const size_t len = row_count(app, list);
  if (len == 0) return;
  uint32_t& selected = selected_row(app, list);
  const auto next = static_cast<uint32_t>(
      std::clamp<int64_t>(int64_t{selected} + delta, 0, static_cast<int64_t>(len) - 1));
  // A selection that stays put brings nothing along (English mode keeps the
  // headword chosen under its key); it only shows what it selects.
  if (next == selected) {
    search_mode(app.mode).show(app);
    return;
  }
  selected = next;
  search_mode(app.mode).selected(app, list);
}

void select_row(App& app, Pane list, uint32_t index) {
  focused_list(app) = list;
  uint32_t& selected = selected_row(app, list);
  if (index == selected) {
    search_mode(app.mode).show(app);
    return;
  }
  selected = index;
  search_mode(app.mode).selected(app, list);
}

// Enter on the upper list: the shown entry stays on screen (dimmed) while
// the search is cleared for a new word.
void keep_entry_and_clear(App& app) {
  if (app.shown_entry) {
    app.previous_headword = std::move(app.shown_headword);
    app.previous_entry = std::move(app.shown_entry);
    app.previous_expansions = std::move(app.expansions);
  }
  clear_shown_entry(app);
  app.query.clear();
  app.query_tail = 0;
  app.no_results = false;
  app.analysis = Analysis{};
  app.entry_scroll = 0;
  search_mode(app.mode).clear_lists(app);
}

void enter(App& app) {
  if (app.entry_fullscreen) {
    app.entry_fullscreen = false;
    app.entry_scroll = 0;
    return;
  }
  if (focused_list(app) == Pane::Inflections) {
    if (std::optional<std::string> word = search_mode(app.mode).lower_row_word(app))
      search_in_finnish(app, std::move(*word));
    return;
  }
  keep_entry_and_clear(app);
}

// A new search shows entries again: the table belongs to the headword that
// the last search showed.
void close_table(App& app) {
  app.table_shown = false;
  app.table_scroll = 0;
}

void toggle_table(App& app) {
  if (!app.lexicon || !app.lexicon->has_tags()) {
    app.notice = kNoTables;
    return;
  }
  const bool open = !shows_table(app);
  close_table(app);
  if (open && !app.shown_headword) app.notice = kNoTableHeadword;
  app.table_shown = open && app.shown_headword;
}

// The list actions keep the table shown; it follows the selection to
// another headword's table, from its top.
template <class ListAction>
void on_lists(App& app, ListAction&& act) {
  if (!app.table_shown) return act();
  const std::optional<std::string> before = app.shown_headword;
  act();
  if (app.shown_headword != before) app.table_scroll = 0;
}

// After an edit of the query (typing, pasting, the deletions): the
// full-screen view and the table end and the query runs in the mode.
void query_edited(App& app) {
  leave_fullscreen(app);
  close_table(app);
  search_mode(app.mode).run(app);
}

int32_t page_lines(uint16_t page, const action::Page& p) {
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{p.pages} * std::max<uint16_t>(page, 1),
                                                  -65535, 65535));
}

// A step in the history; how the entry pane shows an entry (full screen,
// the whole tree or the compact entry) is the user's choice and stays.
void step_history(App& app, int direction) {
  const SearchState* to = step(app.history, app, direction);
  if (!to) return;
  const bool fullscreen = app.entry_fullscreen, compact = app.entry_compact;
  static_cast<SearchState&>(app) = *to;
  app.entry_fullscreen = fullscreen;
  app.entry_compact = compact;
}

// An action that chooses what the entry pane shows: the place left and the
// place reached both join the history.
template <class Navigate>
void navigate(App& app, Navigate&& go) {
  record(app.history, app);
  go();
  record(app.history, app);
}

// The key help overlay scrolls like the documents and closes with Esc (or
// ctrl+c) and F1; nothing else reaches what lies beneath it.
void apply_in_help(App& app, const Action& a) {
  std::visit(
      Overloaded{
          [&](const action::Move& m) { app.help_scroll = add_saturating(app.help_scroll, m.delta); },
          [&](const action::Scroll& s) {
            app.help_scroll = add_saturating(app.help_scroll, s.delta);
          },
          [&](const action::Page& p) {
            app.help_scroll = add_saturating(app.help_scroll, page_lines(app.viewer_page, p));
          },
          [&](const action::Help&) { app.help_open = false; },
          [&](const action::Escape&) { app.help_open = false; },
          [](const auto&) {},
      },
      a);
}

void apply_in_legal_viewer(App& app, const Action& a) {
  std::visit(
      Overloaded{
          [&](const action::Move& m) {
            app.legal_scroll = add_saturating(app.legal_scroll, m.delta);
          },
          [&](const action::Scroll& s) {
            app.legal_scroll = add_saturating(app.legal_scroll, s.delta);
          },
          [&](const action::Legal&) { app.legal_document.reset(); },
          [&](const action::Escape&) { app.legal_document.reset(); },
          [&](const action::Tab&) {
            app.legal_document = next_legal_doc(*app.legal_document);
            app.legal_scroll = 0;
          },
          [&](const action::Page& p) {
            app.legal_scroll = add_saturating(app.legal_scroll, page_lines(app.viewer_page, p));
          },
          [](const auto&) {},
      },
      a);
}

}  // namespace

void settle(App& app) { record(app.history, app); }

void apply(App& app, const Action& a) {
  ++app.revision;  // unsigned: wraps at 2^64
  app.copied.reset();  // the title says "copied" until the next action
  app.notice = {};
  if (app.help_open) {
    apply_in_help(app, a);
    return;
  }
  if (app.legal_document) {
    apply_in_legal_viewer(app, a);
    return;
  }
  std::visit(
      Overloaded{
          [&](const action::InsertChar& c) {
            // The search runs even when the character was dropped.
            editing::insert_char(app, c.ch);
            query_edited(app);
          },
          [&](const action::InsertText& t) {
            editing::insert_text(app, t.text);
            query_edited(app);
          },
          [&](const action::Backspace&) {
            // Runs the search also when there was nothing to delete.
            editing::delete_before_cursor(app);
            query_edited(app);
          },
          // The other deletions do nothing where there is nothing to delete.
          [&](const action::DeleteForward&) {
            if (editing::delete_after_cursor(app)) query_edited(app);
          },
          [&](const action::DeleteWord&) {
            if (editing::delete_word_before_cursor(app)) query_edited(app);
          },
          [&](const action::ClearQuery&) {
            if (editing::clear_query(app)) query_edited(app);
          },
          [&](const action::MoveCursor& m) { editing::move_cursor(app, m.move); },
          [&](const action::Page& p) {
            uint16_t& scroll = entry_pane_scroll(app);
            scroll = add_saturating(scroll, page_lines(app.entry_page, p));
          },
          [&](const action::Move& m) { on_lists(app, [&] { move_selection(app, m.delta); }); },
          [&](const action::Scroll& s) {
            uint16_t& scroll = entry_pane_scroll(app);
            scroll = add_saturating(scroll, s.delta);
          },
          [&](const action::Enter&) {
            navigate(app, [&] {
              // In full screen Enter only leaves it; elsewhere it searches.
              if (!app.entry_fullscreen) close_table(app);
              enter(app);
            });
          },
          [&](const action::Tab&) {
            const bool to_lower = focused_list(app) == Pane::Matches &&
                                  row_count(app, Pane::Inflections) > 0;
            on_lists(app, [&] { focus_list(app, to_lower ? Pane::Inflections : Pane::Matches); });
          },
          [&](const action::Focus& f) { on_lists(app, [&] { focus_list(app, f.pane); }); },
          [&](const action::ToggleFullscreen&) {
            app.entry_fullscreen = !app.entry_fullscreen;
            app.entry_scroll = 0;
            app.table_scroll = 0;
          },
          [&](const action::SelectRow& r) {
            navigate(app, [&] { on_lists(app, [&] { select_row(app, r.list, r.index); }); });
          },
          // The links of an entry (and the cells of a table) name Finnish
          // headwords and forms.
          [&](const action::Search& s) {
            navigate(app, [&] {
              close_table(app);
              search_in_finnish(app, s.text);
            });
          },
          [&](const action::Legal&) {
            app.legal_scroll = 0;
            app.legal_document = 0;
          },
          // Esc closes the table; it quits otherwise (app/keys.cpp).
          [&](const action::Escape&) { close_table(app); },
          [&](const action::ToggleEnglish&) {
            if (!app.english_index) {
              app.notice = kNoEnglishIndex;
              return;
            }
            navigate(app, [&] {
              close_table(app);
              switch_mode(app, app.mode == Mode::English ? Mode::Finnish : Mode::English);
            });
          },
          [&](const action::Copy& c) {
            std::string text = copy_text(app, c.what);
            if (text.empty()) return;  // a hint: nothing to copy
            app.clipboard = std::move(text);
            app.copied = c.what;
          },
          [&](const action::Help&) {
            app.help_open = true;
            app.help_scroll = 0;
          },
          [&](const action::Back&) { step_history(app, -1); },
          [&](const action::Forward&) { step_history(app, +1); },
          // The choice is the layout file's too; the shell writes it.
          [&](const action::ToggleCompact&) {
            app.entry_compact = !app.entry_compact;
            app.layout.compact_entry = app.entry_compact;
          },
          [&](const action::ToggleTable&) { toggle_table(app); },
      },
      a);
}

}  // namespace kvm
