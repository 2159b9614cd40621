#include "tui/commands.h"

#include "tui/sequences.h"
#include "tui/tty_state.h"

namespace kvm::tui {

// A state is noted as active before its sequence is queued and as inactive
// only once the undoing sequence was accepted, so that the emergency restore
// errs on the side of undoing.

Status enter_alternate_screen(Output& out) {
  note_alternate_screen(true);
  return out.write(seq::kEnterAlternateScreen);
}

Status leave_alternate_screen(Output& out) {
  Status s = out.write(seq::kLeaveAlternateScreen);
  if (s) note_alternate_screen(false);
  return s;
}

Status enable_mouse_capture(Output& out) {
  note_mouse_capture(true);
  return out.write(seq::kEnableMouseCapture);
}

Status disable_mouse_capture(Output& out) {
  Status s = out.write(seq::kDisableMouseCapture);
  if (s) note_mouse_capture(false);
  return s;
}

Status enable_bracketed_paste(Output& out) {
  note_bracketed_paste(true);
  return out.write(seq::kEnableBracketedPaste);
}

Status disable_bracketed_paste(Output& out) {
  Status s = out.write(seq::kDisableBracketedPaste);
  if (s) note_bracketed_paste(false);
  return s;
}

Status show_cursor(Output& out) {
  Status s = out.write(seq::kShowCursor);
  if (s) note_cursor_hidden(false);
  return s;
}

Status hide_cursor(Output& out) {
  note_cursor_hidden(true);
  return out.write(seq::kHideCursor);
}

}  // namespace kvm::tui
