#include "app/app.h"

#include <algorithm>

#include "app/editing.h"
#include "app/english.h"
#include "core/legal.h"
#include "util/utf8.h"

namespace kvm {

namespace {

using editing::add_saturating;
using editing::leave_fullscreen;
using editing::Overloaded;

void focus_pane(App& app, Pane pane) {
  if (pane == app.focus) return;
  if (pane == Pane::Inflections && app.inflection_rows.empty()) return;
  app.focus = pane;
  show_selection(app);
}

void move_selection(App& app, int32_t delta) {
  if (app.entry_fullscreen) {
    app.entry_scroll = add_saturating(app.entry_scroll, delta);
    return;
  }
  bool on_matches = app.focus == Pane::Matches;
  size_t len = on_matches ? app.matches.size() : app.inflection_rows.size();
  if (len == 0) return;
  uint32_t& selected =
      on_matches ? app.selected_match : app.selected_inflection;
  int64_t next = std::clamp<int64_t>(int64_t{selected} + delta, 0,
                                     static_cast<int64_t>(len) - 1);
  selected = static_cast<uint32_t>(next);
  show_selection(app);
}

// Enter on the matches pane: the shown entry stays on screen (dimmed) while
// the search is cleared for a new word.
void keep_entry_and_clear(App& app) {
  if (app.shown_entry) {
    app.previous_headword = std::move(app.shown_headword);
    app.previous_entry = std::move(app.shown_entry);
    app.previous_expansions = std::move(app.expansions);
    app.shown_headword.reset();
    app.shown_entry.reset();
    app.expansions.clear();
  }
  app.query.clear();
  app.matches.clear();
  clear_shown_entry(app);
  app.selected_match = 0;
  app.no_results = false;
  app.analysis = Analysis{};
  app.entry_scroll = 0;
  app.inflection_rows.clear();
  app.selected_inflection = 0;
  app.focus = Pane::Matches;
}

void enter(App& app) {
  if (app.entry_fullscreen) {
    app.entry_fullscreen = false;
    app.entry_scroll = 0;
    return;
  }
  if (app.focus == Pane::Inflections) {
    if (app.selected_inflection < app.inflection_rows.size()) {
      // Copy first: run_query replaces the rows the base lives in.
      std::string base = app.inflection_rows[app.selected_inflection].base;
      app.query = std::move(base);
      run_query(app);
    }
    return;
  }
  keep_entry_and_clear(app);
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

void append_to_query(App& app, std::string_view text) {
  const size_t have = char_count(app.query);
  if (have >= kMaxQueryChars) return;
  app.query.append(text.substr(0, byte_offset_of_chars(text, kMaxQueryChars - have)));
}

void apply(App& app, const Action& a) {
  ++app.revision;  // unsigned: wraps at 2^64
  if (app.legal_document) {
    apply_in_legal_viewer(app, a);
    return;
  }
  if (app.english.active) {
    apply_in_english_mode(app, a);
    return;
  }
  std::visit(
      Overloaded{
          [&](const action::InsertChar& c) {
            leave_fullscreen(app);
            editing::insert_char(app, c.ch);  // the search runs even when it was dropped
            run_query(app);
          },
          [&](const action::InsertText& t) {
            leave_fullscreen(app);
            editing::insert_text(app, t.text);
            run_query(app);
          },
          [&](const action::Backspace&) {
            leave_fullscreen(app);
            editing::drop_last_char(app.query);
            run_query(app);
          },
          [&](const action::Move& m) { move_selection(app, m.delta); },
          [&](const action::Scroll& s) {
            app.entry_scroll = add_saturating(app.entry_scroll, s.delta);
          },
          [&](const action::Enter&) { enter(app); },
          [&](const action::Tab&) {
            bool to_inflections =
                app.focus == Pane::Matches && !app.inflection_rows.empty();
            focus_pane(app, to_inflections ? Pane::Inflections : Pane::Matches);
          },
          [&](const action::Focus& f) { focus_pane(app, f.pane); },
          [&](const action::ToggleFullscreen&) {
            app.entry_fullscreen = !app.entry_fullscreen;
            app.entry_scroll = 0;
          },
          [&](const action::SelectMatch& s) {
            app.selected_match = s.index;
            app.focus = Pane::Matches;
            show_selection(app);
          },
          [&](const action::SelectInflection& s) {
            app.selected_inflection = s.index;
            app.focus = Pane::Inflections;
            show_selection(app);
          },
          [&](const action::Search& s) {
            app.query = s.text;
            run_query(app);
          },
          [&](const action::Legal&) {
            app.legal_scroll = 0;
            app.legal_document = 0;
          },
          [](const action::Escape&) {},
          [&](const action::ToggleEnglish&) { set_english_mode(app, true); },
      },
      a);
}

}  // namespace kvm
