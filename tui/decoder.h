// The input decoder: turns the bytes a terminal sends into Events. It is a
// pure component: bytes are pushed in with the time they arrived, events are
// pulled out, and the only clock it knows is the time passed to it, so it
// can be tested with tables and driven by any event source.
//
// Whatever bytes arrive, the decoder first cuts them into tokens itself: a
// character, a control byte, Esc with one character (alt), a control
// sequence (ESC [ parameters, intermediates, final byte), an SS3 sequence
// (ESC O final), an old X10 mouse report, or a control string (ESC P or
// ESC ] up to its terminator). It decodes SGR, urxvt and X10 mouse reports,
// focus reports and bracketed pastes on its own. Only key sequences of the
// forms that libtermkey 0.22 decodes correctly are handed to it, one whole
// token at a time: that library's CSI parser reads outside its tables for
// intermediate bytes and private markers, overflows on long parameters and
// leaves keys half set for empty ones, so nothing else ever reaches it. A
// well-formed sequence the decoder does not know becomes the key
// NamedKey::Other; a malformed one (a byte that cannot be part of it, or
// more than a few hundred bytes) is dropped whole, and so is a mouse report
// whose parameters are not three plain numbers (a sign, an empty one);
// numbers too large for a cell clamp to the last one. Invalid UTF-8 becomes
// U+FFFD, one per bad byte; C1 control characters are dropped.
//
// libtermkey is used as an abstract instance that never touches a file
// descriptor or the terminal settings (raw mode belongs to tui/tty_state.h).
// It is created without a terminfo entry, so decoding depends on no
// environment variable.
//
// Timing. A token that may still continue (a lone Esc, the head of a
// sequence, part of a character) is held back: for kEscWait when its first
// byte began a read (a person's Esc key arrives by itself), for kCutWait
// when the read had other bytes before it (the head of a burst that the
// terminal or the link cut in two). Once the wait has passed a lone Esc
// becomes the Esc key and any other unfinished token is dropped. Bytes that
// arrive within kContinuationWindow after that and continue the dropped
// token into a sequence the decoder knows ("[" or "O" and the rest after a
// lone Esc, the rest of a mouse report) are decoded as that sequence, so the
// tail of a cut report never turns into typed text.
//
// Bracketed paste: everything between ESC [ 200 ~ and ESC [ 201 ~ is one
// PasteEvent with the raw bytes (at most kMaxPasteBytes of them kept). A
// paste whose end marker does not come within kPasteIdle of its last byte
// ends there, so a stray start marker cannot swallow later keys; nor can it
// swallow the Esc key: an Esc that arrives alone in its read, at least
// kPasteEscPause after the read before it, and is not followed within
// kEscWait, ends the paste and is the Esc key (a real paste arrives as one
// burst, and the Esc of its end marker has the rest right behind it).
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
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
  static constexpr Millis kEscWait{50};
  static constexpr Millis kCutWait{300};
  static constexpr Millis kContinuationWindow{500};
  static constexpr Millis kPasteIdle{1000};
  static constexpr Millis kPasteEscPause{200};
  static constexpr size_t kMaxPasteBytes = size_t{1} << 20;

  // Fails only when libtermkey cannot be set up.
  static Result<InputDecoder> create();

  InputDecoder(InputDecoder&&) noexcept;
  InputDecoder& operator=(InputDecoder&&) noexcept;
  ~InputDecoder();

  // Appends the bytes of one read from the terminal, made at time `now`.
  void push(std::string_view bytes, Millis now);

  // The next complete event, if any. An unfinished token is held back until
  // its wait has passed (see above); a call at or after that time resolves
  // it (a lone ESC becomes the Esc key, anything else is dropped).
  std::optional<Event> next(Millis now);

  // The next event that needs no decision about time: everything next()
  // gives out except what a time-out resolves.
  std::optional<Event> next_complete() { return next(Millis::min()); }

  // When next() will resolve what it holds back (an unfinished token or an
  // open paste); absent when it holds nothing. Valid after next() returned
  // nothing.
  std::optional<Millis> deadline() const;

  // How long a lone Esc that arrived by itself is waited for (kEscWait).
  Millis wait_time() const { return kEscWait; }

 private:
  struct TermKeyDeleter {
    void operator()(TermKey* tk) const;
  };
  explicit InputDecoder(TermKey* tk);

  std::string_view pending() const { return std::string_view(buf_).substr(pos_); }
  void consume(size_t n);
  bool began_a_read(size_t at) const;
  std::optional<Event> decode_token(std::string_view token, int kind);
  std::optional<Event> next_in_paste(Millis now);
  std::optional<Event> end_paste();

  std::unique_ptr<TermKey, TermKeyDeleter> tk_;
  std::string buf_;            // bytes not yet decoded start at pos_
  size_t pos_ = 0;
  std::deque<size_t> reads_;   // offsets in buf_ where a push began
  Millis last_input_{0};
  Millis pause_before_last_{0};  // between the last read and the one before
  std::optional<Millis> deadline_;
  // The unfinished token dropped at its time-out, and until when bytes that
  // continue it are still taken as its tail.
  std::string expired_;
  Millis expired_until_{0};
  bool discarding_ = false;    // inside an overlong control sequence
  std::optional<std::string> paste_;  // text of an open bracketed paste
};

}  // namespace kvm::tui
