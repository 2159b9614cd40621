// The application state: App (what the user has typed, found and selected),
// the Action vocabulary that every key and click becomes, and ViewState (what
// the last frame drew, for the entry-view cache and mouse hit tests).
// apply() is the one place where an Action changes the App.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/expand.h"
#include "core/layout.h"
#include "core/morphology.h"
#include "index/english_index.h"
#include "search/analyse.h"
#include "search/english.h"
#include "search/search.h"
#include "tui/rect.h"
#include "tui/style.h"

namespace kvm {

enum class Pane : uint8_t { Matches = 0, Inflections = 1 };

// A clickable column span of one entry-view line, columns counted from the
// first cell of the entry pane's inner area, half-open.
struct LineLink {
  uint16_t start_col = 0;
  uint16_t end_col = 0;
  std::string target;
  bool operator==(const LineLink&) const = default;
};

// DragBorder (Column, Lists) is defined with the pane geometry in core/layout.h.

struct App {
  const Lexicon* lexicon = nullptr;  // loaded before the App, outlives it
  uint64_t revision = 0;
  std::string query;
  std::vector<std::string> matches;
  uint32_t selected_match = 0;
  std::vector<InflectionRow> inflection_rows;
  uint32_t selected_inflection = 0;
  Pane focus = Pane::Matches;
  std::optional<std::string> shown_headword;
  std::optional<Entry> shown_entry;
  std::vector<std::vector<Expansion>> expansions;  // one list per gloss
  std::vector<std::vector<GlossLink>> links;       // one list per gloss
  std::optional<std::string> previous_headword;
  std::optional<Entry> previous_entry;
  std::vector<std::vector<Expansion>> previous_expansions;
  uint16_t entry_scroll = 0;
  bool entry_fullscreen = false;
  bool no_results = false;
  // What the query is when the search as typed found nothing (kind None
  // otherwise); a Case analysis fills the lists from its folded spelling.
  Analysis analysis;
  std::optional<uint8_t> legal_document;  // 0..3; absent: viewer closed
  uint16_t legal_scroll = 0;
  LayoutConfig layout;
  // English mode (ctrl+e): the English index, loaded beside the lexicon and
  // outliving the App (null: no English mode), and what the mode shows.
  const EnglishIndex* english_index = nullptr;
  EnglishState english;
  // Expansions and links of recently shown headwords (search reuses them).
  ExpansionCache expansion_cache;
};

// The initial App over a loaded lexicon and layout.
inline App make_app(const Lexicon& lexicon, LayoutConfig layout) {
  App app;
  app.lexicon = &lexicon;
  app.layout = layout;
  return app;
}

inline void clear_shown_entry(App& app) {
  app.shown_headword.reset();
  app.shown_entry.reset();
  app.expansions.clear();
  app.links.clear();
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
struct SelectMatch {
  uint32_t index;
  bool operator==(const SelectMatch&) const = default;
};
struct SelectInflection {
  uint32_t index;
  bool operator==(const SelectInflection&) const = default;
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
}  // namespace action

// The user commands, in their fixed order: the 13 of the Finnish search,
// then the switch to the English search, and the one edit that a paste or
// a burst of typing makes. In English mode the list actions (Move, Tab,
// Focus, SelectMatch, SelectInflection, Enter) act on its two lists, the
// English keys in place of the matches and the Finnish headwords in place
// of the inflections.
using Action =
    std::variant<action::InsertChar, action::Backspace, action::Move,
                 action::Scroll, action::Enter, action::Tab, action::Focus,
                 action::ToggleFullscreen, action::SelectMatch,
                 action::SelectInflection, action::Search, action::Legal,
                 action::Escape, action::ToggleEnglish, action::InsertText>;

// The longest query, in characters: far beyond any headword, and small
// enough that no search over it can be slow. Characters past it are dropped.
inline constexpr size_t kMaxQueryChars = 256;

// Appends `text` (valid UTF-8) to the query, as far as kMaxQueryChars
// allows; a character that would cross the bound is dropped with all after
// it. Typing and pasting in either mode go through here.
void append_to_query(App& app, std::string_view text);

struct EntryCacheKey {
  uint64_t revision = 0;
  uint16_t wrap_width = 0;
  bool operator==(const EntryCacheKey&) const = default;
};

// What the cached entry lines were laid out from: when an action moved the
// revision but left these as they were (a selection naming the headword
// already shown, Tab, scrolling), the lines are reused instead of laid out
// again. Kept only for an entry, kept or dimmed; hints are always rebuilt.
struct EntryViewSource {
  bool dimmed = false;
  uint16_t wrap_width = 0;
  std::string headword;
  Entry entry;
  std::vector<std::vector<Expansion>> expansions;
  std::vector<std::vector<GlossLink>> links;
};

// One piece of the entry view still to be laid out, viewing the
// EntryViewSource it was made from (core/view.cpp lays it out). The view is
// laid out only as far as the pane shows it, and further as it scrolls.
struct EntryBlock {
  enum class Kind : uint8_t { Empty, Pos, Gloss, Label, ExpansionGloss };
  Kind kind = Kind::Empty;
  uint8_t depth = 0;  // Label, ExpansionGloss: 1 or 2
  tui::Style style;
  std::string_view text;                 // Pos name, gloss text
  const Expansion* expansion = nullptr;  // Label
  std::span<const GlossLink> links;      // Gloss
};

// The blocks of the cached entry view and how many are laid out. A copy
// cannot use them (they view the source of the original) and is marked
// stale instead, which makes the next draw lay the view out anew.
struct EntryBlocks {
  std::vector<EntryBlock> blocks;
  size_t done = 0;
  bool stale = false;

  EntryBlocks() = default;
  EntryBlocks(EntryBlocks&&) = default;
  EntryBlocks& operator=(EntryBlocks&&) = default;
  EntryBlocks(const EntryBlocks&) : stale(true) {}
  EntryBlocks& operator=(const EntryBlocks&) {
    blocks.clear();
    done = 0;
    stale = true;
    return *this;
  }
};

struct ViewState {
  std::optional<EntryCacheKey> entry_cache_key;
  std::optional<EntryViewSource> entry_source;
  EntryBlocks entry_blocks;
  std::vector<tui::Line> entry_lines;
  std::vector<std::vector<LineLink>> entry_line_links;
  tui::Rect matches_area;
  tui::Rect entry_area;
  tui::Rect screen_area;
  std::optional<tui::Rect> inflections_area;
  std::optional<DragBorder> drag;
};

// Applies one command; never fails. Call it as kvm::apply: an Action is a
// std::variant, so an unqualified call also finds std::apply.
void apply(App& app, const Action& action);

}  // namespace kvm
