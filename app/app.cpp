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

// Typing, pasting and Backspace leave the full-screen view, edit the query
// and run it in the mode.
template <class Edit>
void edit_query(App& app, Edit&& edit) {
  leave_fullscreen(app);
  close_table(app);
  edit();
  search_mode(app.mode).run(app);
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
          [](const auto&) {},
      },
      a);
}

}  // namespace

void append_to_query(Session& s, std::string_view text) {
  const size_t have = char_count(s.query);
  if (have >= kMaxQueryChars) return;
  s.query.append(text.substr(0, byte_offset_of_chars(text, kMaxQueryChars - have)));
}

void apply(App& app, const Action& a) {
  ++app.revision;  // unsigned: wraps at 2^64
  app.notice = {};
  if (app.legal_document) {
    apply_in_legal_viewer(app, a);
    return;
  }
  std::visit(
      Overloaded{
          [&](const action::InsertChar& c) {
            // The search runs even when the character was dropped.
            edit_query(app, [&] { editing::insert_char(app, c.ch); });
          },
          [&](const action::InsertText& t) {
            edit_query(app, [&] { editing::insert_text(app, t.text); });
          },
          [&](const action::Backspace&) {
            edit_query(app, [&] { editing::drop_last_char(app.query); });
          },
          [&](const action::Move& m) { on_lists(app, [&] { move_selection(app, m.delta); }); },
          [&](const action::Scroll& s) {
            uint16_t& scroll = entry_pane_scroll(app);
            scroll = add_saturating(scroll, s.delta);
          },
          [&](const action::Enter&) {
            // In full screen Enter only leaves it; elsewhere it searches.
            if (!app.entry_fullscreen) close_table(app);
            enter(app);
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
            on_lists(app, [&] { select_row(app, r.list, r.index); });
          },
          // The links of an entry (and the cells of a table) name Finnish
          // headwords and forms.
          [&](const action::Search& s) {
            close_table(app);
            search_in_finnish(app, s.text);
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
            close_table(app);
            switch_mode(app, app.mode == Mode::English ? Mode::Finnish : Mode::English);
          },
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
