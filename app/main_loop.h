// The main loop: draws a frame, waits for input (250 ms polls), turns keys,
// pastes and clicks into actions applied to the App, and redraws only after
// events that ask for it. Input that arrives in a burst (fast typing, a
// paste, a drag) is handled whole before the next frame, its typed text as
// one edit of the query with one search. ctrl+t's choice of the compact
// entry is written to the layout file at once. ctrl+z suspends the program
// through the event source; afterwards, and after any ResumeEvent, the next
// frame repaints the whole screen. Nothing runs between events.
#pragma once

#include <functional>

#include "app/app.h"
#include "tui/backend.h"
#include "tui/terminal.h"
#include "util/error.h"

namespace kvm {

// Draws one frame of the App into the toolkit's frame.
using FrameRenderer = std::function<void(tui::Frame&, App&, ViewState&)>;

// Runs until the user quits (success) or the terminal fails (its error).
Status run_main_loop(tui::Terminal& terminal, tui::EventSource& events,
                     App& app, ViewState& view, const FrameRenderer& render);

// The same with the program's own frame composition.
Status run_main_loop(tui::Terminal& terminal, tui::EventSource& events,
                     App& app, ViewState& view);

}  // namespace kvm
