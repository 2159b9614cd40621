// Mouse handling: presses become clicks (an Action through apply()) or the
// start of a border drag, drags resize the panes, the release after a drag
// writes the layout file, the wheel scrolls, and the side buttons step back
// and forward in the history. Every hit test uses the rectangles the last
// frame recorded in the ViewState.
#pragma once

#include <optional>

#include "app/app.h"
#include "tui/event.h"

namespace kvm {

// Handles one mouse event; returns whether to redraw.
bool handle_mouse(App& app, ViewState& view, const tui::MouseEvent& event);

// The Action of a left click at (column, row), if any.
std::optional<Action> click_action(const ViewState& view, const App& app,
                                   uint16_t column, uint16_t row);

}  // namespace kvm
