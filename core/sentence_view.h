// The sentence mode's two list panes: the words of the text where the
// matches pane stands, each with its base and the base's first gloss
// ("talossa → talo  house, home"), and the headwords the selected word may
// stand for, each with its first gloss, where the inflections pane stands.
// Drawn by the list panes of core/view.h like the other modes' lists.
#pragma once

#include <array>
#include <string_view>

#include "core/reading.h"
#include "core/session.h"
#include "tui/style.h"

namespace kvm {

struct ListPaneView;

// Title candidates, longest first (chosen by pick_title). The first, with
// the typing hint, is the other modes' convention; the query of the
// sentence mode is never empty, so its lists start at the second.
inline constexpr std::array<std::string_view, 3> kSentenceWordsTitles = {
    " words (type to search, Tab to switch) ", " words of the text ", " words "};
inline constexpr std::array<std::string_view, 3> kSentenceReadingsTitles = {
    " headwords (type to search, Tab to switch) ", " headwords ", " hw "};

// The line above the entry in the sentence mode: the text as a whole found
// nothing, and the lists hold its words one by one.
inline constexpr std::string_view kSentenceNote = "(no matches) for the whole text";

// A words-pane row: the word, " → " and its base in cyan (when the base is
// another text than the word), then two spaces and the gloss in dark gray;
// "(not found)" in dark gray when nothing answers for the word.
tui::Line sentence_word_row(const WordReading& word);
// A headwords-pane row: as English mode's ("asema  location, station").
tui::Line sentence_reading_row(const ReadingRow& row);

ListPaneView sentence_list_pane_view(const Session& s, Pane list,
                                     size_t visible_rows = SIZE_MAX);

}  // namespace kvm
