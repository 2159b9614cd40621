// English mode of the App: ctrl+e turns it on and off, and while it is on
// every Action is applied here instead of by the Finnish search's rules. The
// typed text is shared by the two modes: switching looks the same text up
// the other way. The mode's search is search/english.h, its panes are drawn
// by core/english_view.h.
#pragma once

#include <cstdint>
#include <optional>

#include "app/app.h"

namespace kvm {

// Switches to English mode (when the App has an English index) or back to
// the Finnish search, and runs the current query in the mode switched to.
void set_english_mode(App& app, bool on);

// apply() for English mode, after the revision was bumped and the legal
// viewer had its say. Typing and Backspace search English keys; Up, Down,
// Tab, clicks on rows and the full-screen entry work as in the Finnish
// search, on the keys pane and the Finnish headwords pane; Enter on a
// Finnish headword, and a click on a link of the entry, search for that
// headword in Finnish mode; Enter on the keys pane keeps the entry and
// clears the search, as on the matches pane.
void apply_in_english_mode(App& app, const Action& action);

// click_action() for English mode: the same hit tests, against the keys pane
// (matches_area) and the Finnish headwords pane (inflections_area).
std::optional<Action> english_click_action(const ViewState& view, const App& app,
                                           uint16_t column, uint16_t row);

}  // namespace kvm
