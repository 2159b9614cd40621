// The entry view and the list panes: turns what a session shows into styled,
// wrapped lines with clickable link columns, draws the entry pane from a
// cache kept in the ViewState (what the last frame drew, for the next frame
// and the mouse), and draws the two list panes of the session's mode with
// their selection and focus. Draw functions read the session and change
// only the scroll position they are given and the ViewState. Where the panes
// go is decided by the caller (app/frame).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/analysis_view.h"
#include "core/expand.h"
#include "core/layout.h"
#include "core/session.h"
#include "format/gloss_store.h"
#include "tui/rect.h"
#include "tui/style.h"
#include "tui/terminal.h"

namespace kvm {

// The entry pane's one-line hints, shown when no entry is.
inline constexpr std::string_view kHintEmptyQuery = "(type to search, Tab to switch)";
inline constexpr std::string_view kHintNoEntry = "(no entry)";
inline constexpr std::string_view kHintNoMatches = "(no matches)";

// The styles of the entry view, normal and dimmed (the entry kept by Enter).
namespace entry_style {
inline constexpr tui::Style kHeadword{tui::Color::Cyan, tui::kBold};
inline constexpr tui::Style kPos{tui::Color::Yellow, tui::kNoModifier};
inline constexpr tui::Style kGloss{};
inline constexpr tui::Style kExpansion{tui::Color::DarkGray, tui::kNoModifier};
inline constexpr tui::Style kNestedExpansion{tui::Color::DarkGray, tui::kDim};
inline constexpr tui::Style kHint{tui::Color::DarkGray, tui::kNoModifier};
inline constexpr tui::Style kDimmed{tui::Color::DarkGray, tui::kNoModifier};
}  // namespace entry_style

// The first candidate whose character count plus the two border corners fits
// in `width`; the last candidate when none does (empty without candidates).
std::string_view pick_title(std::span<const std::string_view> candidates,
                            uint16_t width);

// ---- List panes ------------------------------------------------------------

// A matches-pane row: the headword, unstyled.
tui::Line match_row(std::string_view headword);
// An inflections-pane row: the form, "  ~> " in dark gray, the base in cyan,
// and, when the row has tags, two spaces and their names in dark gray
// ("taloissa  ~> talo  inessive plural"; the pane cuts the row at its
// border).
tui::Line inflection_row(const InflectionRow& row);

// One list pane: cyan border and title when focused, dark gray otherwise; the
// rows from list_first_visible on, behind a "> " / two-space marker column
// (none without rows); the selected row reversed over the whole inner width
// only when focused. A selection past the end selects the last row.
void draw_list_pane(tui::Frame& frame, std::span<const tui::Line> rows,
                    std::string_view title, tui::Rect rect, bool focused,
                    uint32_t selected);

// The row shown on the pane's first inner line: the window is recomputed from
// the top every frame, so a selection beyond the first `inner_height` rows
// stands on the last inner line.
size_t list_first_visible(uint32_t selected, size_t row_count,
                          uint16_t inner_height);

// What one list pane shows in the session's mode: its rows, its title
// candidates (longest first; the typing hint only while the query is
// empty), its selection and whether it has the focus.
struct ListPaneView {
  std::vector<tui::Line> rows;
  std::span<const std::string_view> titles;
  uint32_t selected = 0;
  bool focused = false;
};
// Only the `visible_rows` rows that the pane's inner height shows (from
// list_first_visible on) are made; the others are left empty, as the pane
// draws none of them.
ListPaneView list_pane_view(const Session& s, Pane list, size_t visible_rows = SIZE_MAX);

// The view of `list` whose rows are `items`, each drawn by `row_of`, under
// the title candidates `all_titles`: what each mode's list_pane_view makes.
template <class Items, class RowOf>
ListPaneView make_list_pane_view(const Session& s, Pane list,
                                 std::span<const std::string_view> all_titles,
                                 const Items& items, RowOf&& row_of,
                                 size_t visible_rows = SIZE_MAX);

// The title candidates of a list pane: the first one carries the typing
// hint, which only makes sense while nothing has been typed.
inline std::span<const std::string_view> list_titles(std::span<const std::string_view> all,
                                                     const Session& s) {
  return s.query.empty() ? all : all.subspan(1);
}

template <class Items, class RowOf>
ListPaneView make_list_pane_view(const Session& s, Pane list,
                                 std::span<const std::string_view> all_titles,
                                 const Items& items, RowOf&& row_of, size_t visible_rows) {
  ListPaneView out;
  out.titles = list_titles(all_titles, s);
  out.selected = selected_row(s, list);
  out.focused = focused_list(s) == list;
  const size_t first = visible_rows == SIZE_MAX
                           ? 0
                           : list_first_visible(out.selected, items.size(),
                                                static_cast<uint16_t>(std::min<size_t>(
                                                    visible_rows, UINT16_MAX)));
  out.rows.resize(items.size());
  size_t i = 0;
  for (const auto& item : items) {
    if (i >= first && i - first < visible_rows) out.rows[i] = row_of(item);
    ++i;
  }
  return out;
}


// The row under the screen cell (column, row) of a pane drawn in `rect`;
// absent on the border, outside, and below the last row.
std::optional<uint32_t> list_row_at(tui::Rect rect, uint16_t column,
                                    uint16_t row, size_t row_count,
                                    uint32_t selected);

// ---- Entry view ------------------------------------------------------------

// A clickable column span of one entry-view line, columns counted from the
// first cell of the entry pane's inner area, half-open.
struct LineLink {
  uint16_t start_col = 0;
  uint16_t end_col = 0;
  std::string target;
  bool operator==(const LineLink&) const = default;
};

// Styled lines and, for an entry, one list of link columns per line. The hint
// has no link lists at all.
struct EntryView {
  std::vector<tui::Line> lines;
  std::vector<std::vector<LineLink>> links;
  bool operator==(const EntryView&) const = default;
};

// What the entry pane shows, decided in this one place: the inflection
// table of the shown headword while it is shown, the derived view of an
// analysed query, the shown entry (under the note of the search of another
// spelling while that spelling's row is shown), the entry kept by Enter
// (dimmed), or a one-line hint; any of them under the session's notice. The
// entry and the kept entry are compact when the session says so.
struct EntryPaneContent {
  enum class Kind : uint8_t { Hint, Entry, KeptEntry, Analysis, Table };
  Kind kind = Kind::Hint;
  std::string note;       // a line above the entry or hint; empty: none
  std::string_view hint;  // Hint
  // Entry: the line that names the form the headword was reached through
  // (shown_form_line), between the note and the headword; empty: none.
  std::string form_line = {};
  std::string_view notice = {};  // the first line; empty: none
};
EntryPaneContent entry_pane_content(const Session& s);

// The view of what the session shows (entry_pane_content), laid out whole.
EntryView build_entry_view(const Session& s, uint16_t width);

// The lines of one entry: headword, empty line, the groups (an empty line
// between them, "(pos)" when named), each gloss wrapped behind "- " with its
// links underlined and followed by its expansions. Lists of expansions or
// links shorter than the glosses count as empty for the rest. The dimmed view
// is all dark gray; it is given no links.
EntryView layout_entry(std::string_view headword,
                       std::span<const PosGroup> groups,
                       std::span<const std::vector<Expansion>> expansions,
                       std::span<const std::vector<GlossLink>> links,
                       bool dimmed, uint16_t width);

// The view of an analysis that the entry pane shows itself
// (shows_derived_analysis): the query as a headword, "(not in the
// lexicon)" and the analysis' lines with their links, the expansions under
// the last of them, laid out as an entry.
EntryView layout_analysis(std::string_view query, const AnalysisText& text, uint16_t width);

// Appends the lines of one expansion at depth 1 or 2 (and, at depth 1, those
// of its children), each with an empty link list.
void layout_expansion(const Expansion& expansion, int depth, bool dimmed,
                      uint16_t width, EntryView& out);

// Greedy word wrap of `text` behind `prefix` to `width` characters, the
// continuation lines indented by the prefix's length. Words are never split.
// Neighbouring words covered by links to the same target become one
// underlined span (the space between them included) with one LineLink.
EntryView wrap_words(std::string_view prefix, std::string_view text,
                     std::span<const GlossLink> links, tui::Style style,
                     uint16_t width);

// ---- The entry-view cache and what the last frame drew --------------------

struct EntryCacheKey {
  uint64_t revision = 0;
  uint16_t wrap_width = 0;
  bool operator==(const EntryCacheKey&) const = default;
};

// What the cached entry lines were laid out from: when an action moved the
// revision but left these as they were (a selection naming the headword
// already shown, Tab, scrolling), the lines are reused instead of laid out
// again. Kept for an entry (kept or dimmed, under a note or not) and for an
// analysis (by its facts, so that its text is not made again); hints are
// always rebuilt.
struct EntryViewSource {
  bool dimmed = false;
  bool compact = false;  // laid out as the compact entry
  uint16_t wrap_width = 0;
  std::string note;
  std::string headword;
  Entry entry;
  // The session's expansions and links of the entry (shared with it and
  // computed as the lines ask; compared by identity), what the lines show of
  // them (the same, or their compact form), and whether links are shown.
  std::shared_ptr<EntryExpansions> tree;
  std::shared_ptr<EntryExpansions> expansions;
  bool linked = false;
  // An analysis shown as an entry: the facts it was made from.
  std::optional<Analysis> analysis;
  std::string form_line = {};
  std::string notice = {};
  // The inflection table of this headword, laid out whole, instead of an
  // entry.
  bool table = false;
};

// One piece of the entry view still to be laid out, viewing the
// EntryViewSource it was made from (core/view.cpp lays it out). The view is
// laid out only as far as the pane shows it, and further as it scrolls; the
// blocks of a gloss are made when the lines reach it, and only then are its
// expansions and links computed.
struct EntryBlock {
  enum class Kind : uint8_t { Empty, Pos, Gloss, Label, ExpansionGloss };
  Kind kind = Kind::Empty;
  uint8_t depth = 0;  // Label, ExpansionGloss: 1 or 2
  tui::Style style;
  std::string_view text;                 // Pos name, gloss text
  const Expansion* expansion = nullptr;  // Label
  std::span<const GlossLink> links;      // Gloss
};

// Where the making of an entry's blocks stands: the next group and gloss.
struct EntryBlockCursor {
  size_t group = 0;
  size_t gloss = 0;  // in the group
  size_t k = 0;      // over all groups
  bool group_begun = false;
};

// The blocks of the cached entry view made so far, how many are laid out,
// and where the making stands. A copy cannot use them (they view the source
// of the original) and is marked stale instead, which makes the next draw
// lay the view out anew.
struct EntryBlocks {
  std::vector<EntryBlock> blocks;
  size_t done = 0;
  EntryBlockCursor next;
  bool stale = false;

  EntryBlocks() = default;
  EntryBlocks(EntryBlocks&&) = default;
  EntryBlocks& operator=(EntryBlocks&&) = default;
  EntryBlocks(const EntryBlocks&) : stale(true) {}
  EntryBlocks& operator=(const EntryBlocks&) {
    blocks.clear();
    done = 0;
    next = {};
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

// Draws the entry pane of the session into `rect` with the first of the
// three titles that fits. Rebuilds the cached lines only when (revision,
// wrap width) changed and what they are laid out from changed too, lowers
// `scroll` (the session's entry scroll) to the largest useful value and
// records the pane's rectangle in view.entry_area.
void draw_entry_pane(tui::Frame& frame, const Session& s, uint16_t& scroll, ViewState& view,
                     tui::Rect rect, std::span<const std::string_view, 3> titles);

// The target of the link under the screen cell (column, row) of the entry
// pane as last drawn; absent elsewhere.
std::optional<std::string> entry_link_at(const ViewState& view,
                                         uint16_t entry_scroll, uint16_t column,
                                         uint16_t row);

}  // namespace kvm
