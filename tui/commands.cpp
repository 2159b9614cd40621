/*
 * Queues terminal mode switches on an Output and keeps the notes of tui/tty_state.h in step with
 * them. The caller still has to flush. The clipboard command leaves no note, since it sets no mode
 * that would need undoing.
 */
#include "tui/commands.h"

#include <algorithm>
#include <cstdint>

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
  // For the cursor, showing is the undoing step, so this is the one that clears its note after the
  // write.
  Status s = out.write(seq::kShowCursor);
  if (s) note_cursor_hidden(false);
  return s;
}

Status hide_cursor(Output& out) {
  note_cursor_hidden(true);
  return out.write(seq::kHideCursor);
}

std::string clipboard_sequence(std::string_view text) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  if (text.size() > kMaxClipboardBytes) {
    // text[cut] is the first byte left out; while it is a continuation byte (10xxxxxx) the cut
    // lies inside a character. With a 3-byte character starting at 99,999, the cut moves back from
    // 100,000 to 99,999.
    size_t cut = kMaxClipboardBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text = text.substr(0, cut);
  }
  std::string out = "\x1b]52;c;";
  // Four digits for every three bytes begun, plus two bytes for the closing ESC \.
  out.reserve(out.size() + (text.size() + 2) / 3 * 4 + 2);
  for (size_t i = 0; i < text.size(); i += 3) {
    const size_t n = std::min<size_t>(3, text.size() - i);
    uint32_t v = 0;
    for (size_t k = 0; k < 3; ++k)
      v = v << 8 | (k < n ? static_cast<unsigned char>(text[i + k]) : 0u);
    // n input bytes give n + 1 digits and the rest is padding: the single byte "A" (0x41) becomes
    // 0x410000, digits 16 and 16, hence "QQ==".
    for (size_t k = 0; k < 4; ++k) out += k <= n ? kDigits[(v >> (18 - 6 * k)) & 63] : '=';
  }
  out += "\x1b\\";
  return out;
}

Status set_clipboard(Output& out, std::string_view text) {
  return out.write(clipboard_sequence(text));
}

}  // namespace kvm::tui
