// The entry view and the list panes: turns what the App holds about the shown
// entry into styled, wrapped lines with clickable link columns, draws the
// entry pane from a cache kept in the ViewState, and draws the matches and
// inflections panes with their selection and focus. Where the panes go and
// which titles they may carry is decided by the caller (app/frame).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "core/expand.h"
#include "format/gloss_store.h"
#include "search/search.h"
#include "tui/rect.h"
#include "tui/style.h"
#include "tui/terminal.h"

namespace kvm {

// The entry pane's one-line hints, shown when no entry is.
inline constexpr std::string_view kHintEmptyQuery = "(type to search, Tab to switch)";
inline constexpr std::string_view kHintNoEntry = "(no entry)";
inline constexpr std::string_view kHintNoMatches = "(no matches)";
// The part-of-speech line of an analysed query, which no headword has.
inline constexpr std::string_view kAnalysisMarker = "not in the lexicon";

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
// An inflections-pane row: the form, "  ~> " in dark gray, the base in cyan.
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

// The row under the screen cell (column, row) of a pane drawn in `rect`;
// absent on the border, outside, and below the last row.
std::optional<uint32_t> list_row_at(tui::Rect rect, uint16_t column,
                                    uint16_t row, size_t row_count,
                                    uint32_t selected);

// ---- Entry view ------------------------------------------------------------

// Styled lines and, for an entry, one list of link columns per line. The hint
// has no link lists at all.
struct EntryView {
  std::vector<tui::Line> lines;
  std::vector<std::vector<LineLink>> links;
  bool operator==(const EntryView&) const = default;
};

// The view of what the App shows: its entry, else the dimmed kept entry, else
// the hint that fits the query and the matches.
EntryView build_entry_view(const App& app, uint16_t width);

// The view of an analysed query (app.analysis): for a Case analysis the
// entry of the folded search under the line "folded (as typed: Query)"; for
// the others the query as a headword, "(not in the lexicon)" and the
// analysis' summary with its links and expansions, laid out as an entry.
// Absent when there is no analysis.
std::optional<EntryView> build_analysis_view(const App& app, uint16_t width);

// The same view from its parts, for callers without an App (command-line
// look-ups): the analysis, the query as typed, and for a Case analysis the
// shown entry with its expansions and links (absent: `no_entry_hint`).
std::optional<EntryView> layout_analysis(const Analysis& analysis, std::string_view query,
                                         const std::optional<std::string>& shown_headword,
                                         const std::optional<Entry>& shown_entry,
                                         const std::vector<std::vector<Expansion>>& expansions,
                                         const std::vector<std::vector<GlossLink>>& links,
                                         std::string_view no_entry_hint, uint16_t width);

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

// Draws the entry pane into `rect` with the first of the three titles that
// fits. Rebuilds the cached lines only when (revision, wrap width) changed
// and what they are laid out from (entry, expansions, links, width) too,
// lowers app.entry_scroll to the largest useful value and records the pane's
// rectangle in view.entry_area.
void draw_entry_pane(tui::Frame& frame, App& app, ViewState& view,
                     tui::Rect rect, std::span<const std::string_view, 3> titles);

// The target of the link under the screen cell (column, row) of the entry
// pane as last drawn; absent elsewhere.
std::optional<std::string> entry_link_at(const ViewState& view,
                                         uint16_t entry_scroll, uint16_t column,
                                         uint16_t row);

}  // namespace kvm
