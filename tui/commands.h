// Terminal commands: the alternate screen, mouse capture and the cursor.
// Each queues its escape sequence on an Output (send it with flush(); one
// batch may hold several commands) and records the new state, so that the
// emergency restore of tui/tty_state.h knows what to undo.
#pragma once

#include "tui/backend.h"

namespace kvm::tui {

Status enter_alternate_screen(Output& out);
Status leave_alternate_screen(Output& out);
// Enables normal tracking (1000), button-event tracking so that drags are
// reported (1002) and SGR coordinates (1006), so that presses, releases,
// drags and the wheel arrive at any column; disabling goes in reverse.
Status enable_mouse_capture(Output& out);
Status disable_mouse_capture(Output& out);
// Asks the terminal to mark pastes (see tui/decoder.h), and stops it again.
Status enable_bracketed_paste(Output& out);
Status disable_bracketed_paste(Output& out);
Status show_cursor(Output& out);
Status hide_cursor(Output& out);

}  // namespace kvm::tui
