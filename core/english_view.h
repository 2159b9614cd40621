// English mode's two list panes and its search-box titles: the English keys
// where the matches pane stands, the Finnish headwords of the selected key,
// each with the gloss the key came from, where the inflections pane stands. Drawn by the
// list panes of core/view.h, so that layout, focus colours and the selection
// marker are those of the Finnish panes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/session.h"
#include "tui/style.h"

namespace kvm {

struct ListPaneView;

// Title candidates, longest first (each chosen by pick_title; the hint in
// parentheses only while the query is empty).
inline constexpr std::array<std::string_view, 2> kEnglishKeysTitles = {
    " english (type to search, Tab to switch) ", " english "};
inline constexpr std::array<std::string_view, 3> kEnglishHeadwordsTitles = {
    " suomi (type to search, Tab to switch) ", " suomi ", " fi "};

// The search box's candidates in English mode, for K English keys.
std::array<std::string, 4> english_search_box_titles(uint64_t keys);

// A keys-pane row: the key, unstyled.
tui::Line english_key_row(std::string_view key);
// A headwords-pane row: the headword, two spaces and its gloss in dark
// gray ("rautatieasema  railway station"); the headword alone without one.
tui::Line english_headword_row(const EnglishRow& row);

// list_pane_view() of English mode: the keys (upper) or the headwords (lower).
ListPaneView english_list_pane_view(const Session& s, Pane list, size_t visible_rows = SIZE_MAX);

}  // namespace kvm
