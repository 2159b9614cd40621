// The input decoder: turns the bytes a terminal sends into Events. It is a
// pure component: bytes are pushed in with the time they arrived, events are
// pulled out, and the only clock it knows is the time passed to it, so it
// can be tested with tables and driven by any event source.
//
// Keys go through libtermkey, used as an abstract instance that never
// touches a file descriptor or the terminal settings (raw mode belongs to
// tui/tty_state.h). It is created without a terminfo entry, so decoding
// depends on no environment variable: it understands the xterm-style CSI and
// SS3 sequences that current terminal emulators send.
//
// SGR mouse reports (CSI < b ; x ; y M/m) are parsed here, before libtermkey
// sees them, because libtermkey 0.22 loses information on them: it reports
// the horizontal wheel (66/67) as an unknown event and a pointer move
// without a button (35) as a release, clips columns at 4095 and rows at
// 1023, and, when a terminfo entry with kmous=\E[< is loaded, reads the
// report as an old X10 one and spills its digits as key presses.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "tui/event.h"
#include "util/error.h"

struct TermKey;

namespace kvm::tui {

// A point on the caller's monotonic clock.
using Millis = std::chrono::milliseconds;

class InputDecoder {
 public:
  // Fails only when libtermkey cannot be set up.
  static Result<InputDecoder> create();

  InputDecoder(InputDecoder&&) noexcept;
  InputDecoder& operator=(InputDecoder&&) noexcept;
  ~InputDecoder();

  // Appends bytes read from the terminal at time `now`.
  void push(std::string_view bytes, Millis now);

  // The next complete event, if any. A sequence that may still continue (a
  // lone Esc, the start of an escape sequence) is held back until the wait
  // time has passed since its last byte arrived; a call at or after that
  // time gives it out as it stands (a lone ESC becomes the Esc key).
  std::optional<Event> next(Millis now);

  // When next() will give out the incomplete sequence it holds; absent when
  // it holds none. Valid after next() returned nothing.
  std::optional<Millis> deadline() const;

  // How long an incomplete sequence is waited for (libtermkey's wait time,
  // 50 ms by default).
  Millis wait_time() const;

 private:
  struct TermKeyDeleter {
    void operator()(TermKey* tk) const;
  };
  explicit InputDecoder(TermKey* tk);

  // Gives libtermkey up to `n` held bytes; returns how many it took.
  size_t feed_termkey(size_t n);

  std::unique_ptr<TermKey, TermKeyDeleter> tk_;
  std::string held_;               // bytes not yet given to libtermkey
  Millis last_input_{0};
  bool partial_ = false;           // an incomplete sequence is being waited for
  std::optional<std::string> paste_;  // text of an open bracketed paste
};

}  // namespace kvm::tui
