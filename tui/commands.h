// Terminal commands: the alternate screen, mouse capture, the cursor and the
// clipboard. Each queues its escape sequence on an Output (send it with
// flush(); one batch may hold several commands) and records the new state,
// so that the emergency restore of tui/tty_state.h knows what to undo.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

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

// The most text one clipboard command carries: terminals that take OSC 52
// at all take this much, and no entry is longer.
inline constexpr size_t kMaxClipboardBytes = 100'000;

// OSC 52: asks the terminal to put `text` on the system clipboard, as
// ESC ] 52 ; c ; base64 ESC \. Text past kMaxClipboardBytes is left out,
// cut at the start of a UTF-8 character. A terminal without OSC 52 ignores
// the whole control string; it moves no cursor and changes no cell, so the
// screen's picture of the renderer stays true.
std::string clipboard_sequence(std::string_view text);
Status set_clipboard(Output& out, std::string_view text);

}  // namespace kvm::tui
