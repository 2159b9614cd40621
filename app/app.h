// The application state: App (the search session and the shell's own
// state), the Action vocabulary that every key and click becomes, and
// apply(), the one place where an Action changes the App. apply() is the
// list machine of every mode: the actions on the two lists work alike
// whichever mode fills them, and the mode (search/mode.h) says only what
// differs. ViewState, what the last frame drew, is core/view.h's.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "app/copy.h"
#include "app/editing.h"
#include "core/history.h"
#include "core/layout.h"
#include "core/session.h"
#include "core/view.h"

namespace kvm {

// The App: the search session (core/session.h: the query, the two lists of
// the mode that fills them, the entry pane) and what only the shell has,
// the legal viewer and the pane sizes.
struct App : Session {
  std::optional<uint8_t> legal_document;  // 0..3; absent: viewer closed
  uint16_t legal_scroll = 0;
  bool help_open = false;  // the key help overlay (F1)
  uint16_t help_scroll = 0;
  LayoutConfig layout;
  // How far PageUp and PageDown move the entry and the document viewer:
  // their inner heights in the last frame less one line that stays in view
  // (at least 1), set by the frame composition.
  uint16_t entry_page = 1;
  uint16_t viewer_page = 1;
  // The entries chosen in this run, for alt+Left and alt+Right.
  History history;
  // Text a copy key asks the main loop to put on the clipboard, and what was
  // copied, which the entry pane's title says until the next action.
  std::optional<std::string> clipboard;
  std::optional<CopyWhat> copied;
};

// The initial App over a loaded lexicon and layout.
inline App make_app(const Lexicon& lexicon, LayoutConfig layout) {
  App app;
  app.lexicon = &lexicon;
  app.layout = layout;
  app.entry_compact = layout.compact_entry;
  return app;
}

namespace action {
struct InsertChar {
  char32_t ch;
  bool operator==(const InsertChar&) const = default;
};
struct Backspace {
  bool operator==(const Backspace&) const = default;
};
struct Move {
  int32_t delta;
  bool operator==(const Move&) const = default;
};
struct Scroll {
  int32_t delta;
  bool operator==(const Scroll&) const = default;
};
struct Enter {
  bool operator==(const Enter&) const = default;
};
struct Tab {
  bool operator==(const Tab&) const = default;
};
struct Focus {
  Pane pane;
  bool operator==(const Focus&) const = default;
};
struct ToggleFullscreen {
  bool operator==(const ToggleFullscreen&) const = default;
};
// A click on a row of one of the two lists (the matches or the inflections
// in the Finnish search).
struct SelectRow {
  Pane list;
  uint32_t index;
  bool operator==(const SelectRow&) const = default;
};
struct Search {
  std::string text;
  bool operator==(const Search&) const = default;
};
struct Legal {
  bool operator==(const Legal&) const = default;
};
struct Escape {
  bool operator==(const Escape&) const = default;
};
// ctrl+e: English mode on or off (app/english.h).
struct ToggleEnglish {
  bool operator==(const ToggleEnglish&) const = default;
};
// Several characters typed or pasted at once: one edit of the query, one
// search. The text holds no control characters (see handle_paste).
struct InsertText {
  std::string text;
  bool operator==(const InsertText&) const = default;
};
// ctrl+t: the entry pane's whole expansion tree or the compact entry.
struct ToggleCompact {
  bool operator==(const ToggleCompact&) const = default;
};
// Left, Right, Home, End: the cursor in the query; nothing is searched.
struct MoveCursor {
  editing::CursorMove move;
  bool operator==(const MoveCursor&) const = default;
};
// Delete: the character after the cursor.
struct DeleteForward {
  bool operator==(const DeleteForward&) const = default;
};
// ctrl+w, alt+Backspace: the word before the cursor.
struct DeleteWord {
  bool operator==(const DeleteWord&) const = default;
};
// ctrl+u: the whole query.
struct ClearQuery {
  bool operator==(const ClearQuery&) const = default;
};
// PageUp, PageDown: the entry (or the open document) by whole pages.
struct Page {
  int32_t pages;
  bool operator==(const Page&) const = default;
};
// alt+Left, alt+Right, the mouse's back and forward buttons: a step in the
// history.
struct Back {
  bool operator==(const Back&) const = default;
};
struct Forward {
  bool operator==(const Forward&) const = default;
};
// ctrl+y: the entry as text; ctrl+o: its headword.
struct Copy {
  CopyWhat what;
  bool operator==(const Copy&) const = default;
};
// F1: the key help overlay, and closed again.
struct Help {
  bool operator==(const Help&) const = default;
};
// ctrl+g: the entry pane shows the inflection table of the shown headword,
// or its entry again.
struct ToggleTable {
  bool operator==(const ToggleTable&) const = default;
};
}  // namespace action

// The user commands, in their fixed order: those of the Finnish search
// (a row selected in either list is one SelectRow), then the switch to the
// English search, the one edit that a paste or a burst of typing makes,
// the switch of the entry pane between the whole tree and the compact
// entry, the line editing of the query, paging, the steps in the history,
// copying, the key help, and the inflection table. The list actions (Move,
// Tab, Focus, SelectRow, Enter) act on the
// two lists of whichever mode fills them: in English mode the English keys
// stand in place of the matches and the Finnish headwords in place of the
// inflections.
using Action =
    std::variant<action::InsertChar, action::Backspace, action::Move,
                 action::Scroll, action::Enter, action::Tab, action::Focus,
                 action::ToggleFullscreen, action::SelectRow, action::Search,
                 action::Legal, action::Escape, action::ToggleEnglish,
                 action::InsertText, action::ToggleCompact, action::MoveCursor,
                 action::DeleteForward, action::DeleteWord, action::ClearQuery,
                 action::Page, action::Back, action::Forward, action::Copy,
                 action::Help, action::ToggleTable>;

// The longest query, in characters: far beyond any headword, and small
// enough that no search over it can be slow. Characters past it are dropped
// (editing::insert_at_cursor, through which typing and pasting go).
inline constexpr size_t kMaxQueryChars = 256;

// What the entry pane says for a key whose data this build lacks.
inline constexpr std::string_view kNoEnglishIndex = "(this build has no English index)";
inline constexpr std::string_view kNoTables = "(this build has no inflection tables)";
// ctrl+g while no headword is shown.
inline constexpr std::string_view kNoTableHeadword = "(no headword shown to make a table of)";

// Applies one command; never fails. Call it as kvm::apply: an Action is a
// std::variant, so an unqualified call also finds std::apply.
//
// What the entry pane shows joins the history when the user chose it: before
// and after a click on a row or a link, Enter and the switch of mode (the
// entry left, and the one reached), and when it has stayed on screen a
// while (settle). Typing alone records nothing, so that the words passed on
// the way to the one typed do not clutter it.
void apply(App& app, const Action& action);

// The main loop's call when the screen has stood still for a while: what the
// entry pane shows has settled and joins the history. Changes nothing that
// is drawn.
void settle(App& app);

}  // namespace kvm
