// The toolkit's terminal object: a full-screen viewport over an Output with
// two cell buffers. draw() lets a callback fill a fresh frame, then writes
// only the cells that differ from the previous frame (few cursor moves, one
// style change per run of equal styles) and flushes.
//
// The cursor is hidden by the first draw, since frames set no cursor
// position, and stays hidden until show_cursor(). When the size reported by
// the Output changes, the next draw resizes both buffers, clears the screen
// and repaints everything; a draw that fails to write also makes the next
// one repaint everything, since the screen is then unknown. A size of more
// than 2^20 cells is taken as a broken report and cut to fewer rows.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "tui/backend.h"
#include "tui/buffer.h"

namespace kvm::tui {

// What a frame callback draws into: the whole screen.
struct Frame {
  Buffer& buffer;
  Rect area() const { return buffer.area; }
};

// Appends to `out` the bytes that turn a screen showing `prev` into one
// showing `next` (both of the same area, placed at its position on the
// screen). Assumes nothing about the cursor position or the current style
// and leaves the style reset.
void render_diff(const Buffer& prev, const Buffer& next, std::string& out);

// Appends the SGR sequence that resets the style and then sets `s`.
void append_sgr(std::string& out, Style s);

class Terminal {
 public:
  // A terminal over `out`, which must outlive it; queries the size.
  static Result<Terminal> create(Output& out);

  Terminal(Terminal&& other) noexcept;
  Terminal& operator=(Terminal&&) = delete;
  // If the cursor is still hidden, tries to show it; when that fails,
  // writes "Failed to show the cursor: <error>" and a newline to standard
  // error and carries on.
  ~Terminal();

  // Draws one frame (see above). Errors are those of the Output.
  Status draw(const std::function<void(Frame&)>& render);

  // Shows the cursor (and flushes); clears the cursor-hidden flag on success.
  Status show_cursor();
  // Hides the cursor (and flushes); sets the cursor-hidden flag on success.
  Status hide_cursor();
  bool cursor_hidden() const { return cursor_hidden_; }

  // The screen area of the last frame (of the size query at creation before
  // the first draw).
  Rect area() const { return previous_.area; }
  // The last frame drawn.
  const Buffer& last_frame() const { return previous_; }
  // Makes the next draw clear the screen and repaint everything (after
  // something else has written to the screen).
  void force_repaint() { repaint_ = true; }

  // Puts `text` on the system clipboard (tui/commands.h, OSC 52) and
  // flushes. The screen is untouched, so the next draw writes only what
  // changed, as before.
  Status set_clipboard(std::string_view text);

 private:
  explicit Terminal(Output& out, Rect area);

  Output* out_;
  Buffer previous_;  // what the screen shows
  Buffer next_;      // the frame being drawn
  bool cursor_hidden_ = false;
  bool repaint_ = true;  // the screen content is unknown
  std::string bytes_;
};

}  // namespace kvm::tui
