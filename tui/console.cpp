/*
 * Connects the toolkit to the process's standard input and output. Output collects in pending_
 * until flush sends it. For input, poll moves bytes from the terminal into the decoder, looks for
 * signals, and parks the first event it finds in ready_, where read picks it up. Because ready_
 * holds a single event, poll returns at once while it is full.
 */
#include "tui/console.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "tui/sequences.h"
#include "tui/tty_state.h"

namespace kvm::tui {
namespace {

using std::chrono::milliseconds;

std::string reason(int err) { return std::strerror(err); }

// The steady clock keeps deadlines and the Esc wait unaffected by changes to the system time.
Millis now_ms() {
  return std::chrono::duration_cast<Millis>(std::chrono::steady_clock::now().time_since_epoch());
}

}  // namespace

Result<Size> terminal_size() {
  struct winsize ws;
  std::memset(&ws, 0, sizeof ws);
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0)
    return Error("failed to query the terminal size: " + reason(errno));
  return Size{ws.ws_col, ws.ws_row};
}

Status ConsoleOutput::write(std::string_view bytes) {
  pending_.append(bytes);
  return Ok{};
}

Status ConsoleOutput::flush() {
  // A view into pending_, which therefore must not change until the loop is left.
  std::string_view rest = pending_;
  while (!rest.empty()) {
    ssize_t n = ::write(STDOUT_FILENO, rest.data(), rest.size());
    if (n > 0) {
      rest.remove_prefix(static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A non-blocking terminal that is full is waited for without a time limit, rather than
      // retried in a busy loop.
      struct pollfd p = {STDOUT_FILENO, POLLOUT, 0};
      if (::poll(&p, 1, -1) < 0 && errno != EINTR) {
        const int err = errno;
        pending_.erase(0, pending_.size() - rest.size());
        return Error("failed to write to the terminal: " + reason(err));
      }
      continue;
    }
    // A write that returns 0 sets no errno, so it is reported as an I/O error.
    const int err = n < 0 ? errno : EIO;
    // Drops only what was sent, so a later flush resumes at the right byte: with 100 bytes pending
    // and 60 left, the first 40 go. errno is saved beforehand because later calls may change it.
    pending_.erase(0, pending_.size() - rest.size());
    return Error("failed to write to the terminal: " + reason(err));
  }
  pending_.clear();
  return Ok{};
}

Result<ConsoleInput> ConsoleInput::create() {
  if (Status s = install_signal_handlers(); !s) return s.error();
  Result<InputDecoder> decoder = InputDecoder::create();
  if (!decoder) return decoder.error();
  return ConsoleInput(std::move(decoder).value());
}

Status ConsoleInput::read_pending() {
  constexpr size_t kMaxPerCall = size_t{256} << 10;
  char buf[4096];
  for (size_t total = 0; total < kMaxPerCall;) {
    struct pollfd p = {STDIN_FILENO, POLLIN, 0};
    // Asking with a zero time-out before each read keeps a blocking descriptor from stalling here.
    const int n = ::poll(&p, 1, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Error("failed to poll for input: " + reason(errno));
    }
    if (n == 0) return Ok{};
    if (p.revents & POLLNVAL) return Error("failed to poll for input: standard input is closed");
    const ssize_t got = ::read(STDIN_FILENO, buf, sizeof buf);
    if (got > 0) {
      decoder_.push(std::string_view(buf, static_cast<size_t>(got)), now_ms());
      total += static_cast<size_t>(got);
    } else if (got == 0) {
      return Error("failed to read input: end of input");
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      return Ok{};
    } else if (errno != EINTR) {
      return Error("failed to read input: " + reason(errno));
    }
  }
  return Ok{};
}

// Gives at most one event per call; a stop goes before a continue, and a continue before a resize.
Result<std::optional<Event>> ConsoleInput::signal_event() {
  const SignalNotes notes = take_signal_notes();
  if (notes.stop) {
    if (Status s = suspend_process(); !s) return s.error();
    return std::optional<Event>(ResumeEvent{});
  }
  if (notes.continued) {
    if (Status s = resume_terminal(); !s) return s.error();
    return std::optional<Event>(ResumeEvent{});
  }
  if (notes.resized) {
    Result<Size> size = terminal_size();
    if (!size) return size.error();
    return std::optional<Event>(ResizeEvent{size->width, size->height});
  }
  return std::optional<Event>();
}

Status ConsoleInput::suspend() { return suspend_process(); }

Result<bool> ConsoleInput::poll(milliseconds timeout) {
  if (ready_) return true;
  // Events the decoder already holds come first whatever else is pending.
  if (std::optional<Event> ev = decoder_.next_complete()) {
    ready_ = std::move(ev);
    return true;
  }
  // A negative time-out counts as zero.
  const Millis deadline = now_ms() + std::max(timeout, milliseconds(0));
  // `waited` guarantees one pass through the system poll and a second look at the input before
  // giving up, even with a zero time-out.
  for (bool waited = false;; waited = true) {
    // Input must be read before decoder_.next is asked, or the rest of a sequence could still be
    // unread when its Esc is judged to stand alone.
    if (Status s = read_pending(); !s) return s.error();
    Result<std::optional<Event>> sig = signal_event();
    if (!sig) return sig.error();
    if (*sig) {
      ready_ = std::move(**sig);
      return true;
    }
    const Millis now = now_ms();
    // Also gives out a held lone Esc once its wait time has passed.
    if (std::optional<Event> ev = decoder_.next(now)) {
      ready_ = std::move(ev);
      return true;
    }
    if (waited && now >= deadline) return false;
    Millis until = deadline;
    // Wakes early for a held Esc: with a 250 ms time-out and 50 ms left on the Esc, the wait is 50
    // ms and the next pass gives it out.
    if (std::optional<Millis> d = decoder_.deadline()) until = std::min(until, *d);
    // Kept at zero or above because a negative value would make the system poll wait forever, and
    // capped to fit its int.
    const int wait_ms = static_cast<int>(std::clamp<int64_t>((until - now).count(), 0, 1 << 30));

    struct pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {signal_fd(), POLLIN, 0}};
    // The signal descriptor lets a signal end the wait; a negative one is left out.
    const int n = ::poll(fds, fds[1].fd >= 0 ? 2 : 1, wait_ms);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Error("failed to poll for input: " + reason(errno));
    }
    if (fds[0].revents & POLLNVAL) return Error("failed to poll for input: standard input is closed");
  }
}

Result<Event> ConsoleInput::read() {
  for (;;) {
    if (ready_) {
      Event ev = std::move(*ready_);
      ready_.reset();
      return ev;
    }
    // A time-out only starts another round, so read returns with an event or an error, however
    // long that takes.
    Result<bool> got = poll(milliseconds(60000));
    if (!got) return got.error();
  }
}

}  // namespace kvm::tui
