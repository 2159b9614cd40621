// The real terminal: standard output as an Output and standard input
// (decoded by InputDecoder, with SIGWINCH from tui/tty_state.h) as an
// EventSource. The commands written through an Output are in
// tui/commands.h, raw mode in tui/tty_state.h.
//
// How a program puts them together (each step returns a Status or Result):
//
//   enable_raw_mode();                       // also installs the handlers
//   ConsoleOutput out;
//   enter_alternate_screen(out); enable_mouse_capture(out); out.flush();
//   Terminal term = Terminal::create(out);   // tui/terminal.h
//   ConsoleInput in = ConsoleInput::create();
//   for (;;) { term.draw(compose); if (in.poll(250ms)) handle(in.read()); }
//   disable_raw_mode();
//   disable_mouse_capture(out); leave_alternate_screen(out); out.flush();
//   term.show_cursor();
//
// Whatever this order does not reach (a crash, a kill, an exit() on the
// way) is undone by the handlers of tui/tty_state.h.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "tui/backend.h"
#include "tui/decoder.h"

namespace kvm::tui {

// The size of the terminal on standard output (TIOCGWINSZ). Errors:
// "failed to query the terminal size: <reason>".
Result<Size> terminal_size();

// Standard output, buffered until flush(). Errors of flush:
// "failed to write to the terminal: <reason>".
class ConsoleOutput final : public Output {
 public:
  Status write(std::string_view bytes) override;
  Status flush() override;
  Result<Size> size() override { return terminal_size(); }

 private:
  std::string pending_;
};

// Events from standard input, which should be in raw mode. A resize is
// reported as a ResizeEvent with the new size once per burst of SIGWINCH.
// Everything the terminal has already sent is read before the decoder
// decides whether a held-back Esc stands alone, so a slow frame cannot cut a
// sequence in two. A lone Esc is given out after the decoder's wait time
// (50 ms), within the poll that saw it when the poll's time-out leaves room
// for that. SIGTSTP suspends the program (as suspend() does) and SIGCONT
// brings the terminal state back; both are reported as a ResumeEvent.
// Errors: "failed to poll for input: <reason>", "failed to read input:
// <reason>"; end of input (the terminal went away) is an error too, rather
// than an endless stream of empty reads.
class ConsoleInput final : public EventSource {
 public:
  // Installs the signal handlers (tui/tty_state.h) when not done yet.
  static Result<ConsoleInput> create();

  Result<bool> poll(std::chrono::milliseconds timeout) override;
  Result<Event> read() override;
  Result<bool> queued() override { return poll(std::chrono::milliseconds(0)); }
  Status suspend() override;

 private:
  explicit ConsoleInput(InputDecoder decoder) : decoder_(std::move(decoder)) {}
  // Reads what standard input holds without waiting (up to a bound, so a
  // flood cannot keep it reading forever).
  Status read_pending();
  // A ResizeEvent or ResumeEvent for the signals that arrived, if any.
  Result<std::optional<Event>> signal_event();

  InputDecoder decoder_;
  std::optional<Event> ready_;
};

}  // namespace kvm::tui
