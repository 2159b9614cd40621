// All global state of the terminal layer lives in this file, because signal
// handlers can reach nothing else. Everything a handler touches is either a
// sig_atomic_t flag, the saved termios (written before its flag is set), or
// a file descriptor; the handlers call only async-signal-safe functions.
#include "tui/tty_state.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tui/sequences.h"

namespace kvm::tui {
namespace {

struct termios g_saved_termios;  // valid while g_raw is set
struct termios g_raw_termios;    // the raw settings, to enter them again
volatile sig_atomic_t g_raw = 0;
volatile sig_atomic_t g_alternate = 0;
volatile sig_atomic_t g_mouse = 0;
volatile sig_atomic_t g_paste = 0;
volatile sig_atomic_t g_cursor_hidden = 0;
volatile sig_atomic_t g_resized = 0;
volatile sig_atomic_t g_stop = 0;
volatile sig_atomic_t g_continued = 0;
int g_signal_pipe[2] = {-1, -1};
bool g_installed = false;  // touched by the main thread only

// Every signal whose default action ends the process.
constexpr int kRestoringSignals[] = {SIGTERM, SIGHUP,  SIGINT,    SIGQUIT, SIGSEGV, SIGABRT,
                                     SIGBUS,  SIGFPE,  SIGILL,    SIGTRAP, SIGSYS,  SIGPIPE,
                                     SIGALRM, SIGPROF, SIGVTALRM, SIGXCPU, SIGXFSZ, SIGUSR1,
                                     SIGUSR2};
constexpr int kSignalLimit = 65;
struct sigaction g_previous[kSignalLimit];

// Best effort: the terminal may be gone (SIGHUP) or stdout non-blocking, so
// this gives up instead of spinning.
void write_all(int fd, std::string_view s) {
  for (int attempts = 0; !s.empty() && attempts < 64; ++attempts) {
    ssize_t n = ::write(fd, s.data(), s.size());
    if (n > 0) s.remove_prefix(static_cast<size_t>(n));
    else if (n < 0 && errno != EINTR && errno != EAGAIN) return;
  }
}

// The flag is set before the byte is written, and take_signal_notes()
// empties the pipe before it reads the flags, so no note is lost.
void on_noted_signal(int sig) {
  const int saved_errno = errno;
  if (sig == SIGWINCH) g_resized = 1;
  if (sig == SIGTSTP) g_stop = 1;
  if (sig == SIGCONT) g_continued = 1;
  const char byte = 1;
  ssize_t ignored = ::write(g_signal_pipe[1], &byte, 1);
  (void)ignored;
  errno = saved_errno;
}

void on_restoring_signal(int sig) {
  emergency_restore();
  // Hand the signal on to what was installed before us (the default action
  // unless a sanitizer or debugger put its own handler there).
  if (sig > 0 && sig < kSignalLimit) sigaction(sig, &g_previous[sig], nullptr);
  raise(sig);
}

void restore_at_exit() { emergency_restore(); }

std::string reason(int err) { return std::strerror(err); }

int set_termios(const struct termios& t) {
  int rc;
  do rc = tcsetattr(STDIN_FILENO, TCSANOW, &t);
  while (rc != 0 && errno == EINTR);
  return rc;
}

}  // namespace

Status install_signal_handlers() {
  if (g_installed) return Ok{};
  if (pipe2(g_signal_pipe, O_NONBLOCK | O_CLOEXEC) != 0)
    return Error("failed to install signal handlers: " + reason(errno));

  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = on_noted_signal;
  sa.sa_flags = SA_RESTART;
  for (int sig : {SIGWINCH, SIGCONT}) {
    if (sigaction(sig, &sa, nullptr) != 0)
      return Error("failed to install signal handlers: " + reason(errno));
  }
  // A suspend the user chose to ignore stays ignored.
  struct sigaction tstp;
  if (sigaction(SIGTSTP, nullptr, &tstp) != 0)
    return Error("failed to install signal handlers: " + reason(errno));
  if (tstp.sa_handler != SIG_IGN && sigaction(SIGTSTP, &sa, nullptr) != 0)
    return Error("failed to install signal handlers: " + reason(errno));

  sa.sa_handler = on_restoring_signal;
  // NODEFER lets the handler's own raise() reach the restored action at once.
  sa.sa_flags = SA_NODEFER;
  for (int sig : kRestoringSignals) {
    if (sigaction(sig, nullptr, &g_previous[sig]) != 0)
      return Error("failed to install signal handlers: " + reason(errno));
    // A signal the user chose to ignore (nohup) stays ignored.
    if (g_previous[sig].sa_handler == SIG_IGN) continue;
    if (sigaction(sig, &sa, nullptr) != 0)
      return Error("failed to install signal handlers: " + reason(errno));
  }
  std::atexit(restore_at_exit);
  g_installed = true;
  return Ok{};
}

Status enable_raw_mode() {
  if (g_raw) return Ok{};
  if (Status s = install_signal_handlers(); !s) return s;
  struct termios t;
  if (tcgetattr(STDIN_FILENO, &t) != 0) return Error("failed to enable raw mode: " + reason(errno));
  g_saved_termios = t;
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  t.c_cflag |= CS8;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  g_raw_termios = t;
  // Set before the change, so that a signal arriving in between restores.
  g_raw = 1;
  if (set_termios(t) != 0) {
    const int err = errno;
    g_raw = 0;
    return Error("failed to enable raw mode: " + reason(err));
  }
  return Ok{};
}

Status disable_raw_mode() {
  if (!g_raw) return Ok{};
  if (set_termios(g_saved_termios) != 0) return Error("failed to disable raw mode: " + reason(errno));
  g_raw = 0;
  return Ok{};
}

bool raw_mode_enabled() { return g_raw != 0; }

void note_alternate_screen(bool active) { g_alternate = active; }
void note_mouse_capture(bool active) { g_mouse = active; }
void note_bracketed_paste(bool active) { g_paste = active; }
void note_cursor_hidden(bool hidden) { g_cursor_hidden = hidden; }

int signal_fd() { return g_signal_pipe[0]; }

SignalNotes take_signal_notes() {
  if (g_signal_pipe[0] < 0) return {};
  char buf[64];
  for (;;) {
    ssize_t n = ::read(g_signal_pipe[0], buf, sizeof buf);
    if (n > 0 || (n < 0 && errno == EINTR)) continue;
    break;
  }
  SignalNotes notes;
  notes.resized = g_resized != 0;
  notes.stop = g_stop != 0;
  notes.continued = g_continued != 0;
  if (notes.resized) g_resized = 0;
  if (notes.stop) g_stop = 0;
  if (notes.continued) g_continued = 0;
  return notes;
}

namespace {

// The sequences that turn on what the flags say is in force, in the order of
// start-up.
std::string enter_sequences() {
  std::string out;
  if (g_alternate) out += seq::kEnterAlternateScreen;
  if (g_mouse) out += seq::kEnableMouseCapture;
  if (g_paste) out += seq::kEnableBracketedPaste;
  if (g_cursor_hidden) out += seq::kHideCursor;
  return out;
}

Status enter_raw_settings() {
  if (!g_raw) return Ok{};
  if (set_termios(g_raw_termios) != 0) return Error("failed to enable raw mode: " + reason(errno));
  return Ok{};
}

}  // namespace

Status resume_terminal() {
  Status raw = enter_raw_settings();
  write_all(STDOUT_FILENO, enter_sequences());
  return raw;
}

Status suspend_process() {
  const bool raw = g_raw, alternate = g_alternate, mouse = g_mouse, paste = g_paste,
             hidden = g_cursor_hidden;
  // As the shutdown does it: raw mode off first, then one batch of output.
  if (raw) set_termios(g_saved_termios);
  std::string out;
  if (mouse) out += seq::kDisableMouseCapture;
  if (paste) out += seq::kDisableBracketedPaste;
  if (alternate) out += seq::kLeaveAlternateScreen;
  if (hidden) out += seq::kShowCursor;
  write_all(STDOUT_FILENO, out);
  // While stopped nothing is in force, so a signal that ends the process
  // then has nothing to undo.
  g_raw = 0;
  g_alternate = 0;
  g_mouse = 0;
  g_paste = 0;
  g_cursor_hidden = 0;

  // The whole process group stops, as it would if the terminal driver had
  // seen ctrl+z: a parent that waits for the program (sh -c, a wrapper
  // script) must stop too, or the shell's job never counts as stopped and
  // its prompt never comes back. The default action stops each process,
  // unless the group is orphaned (no shell could continue it), when it is
  // discarded.
  struct sigaction dfl, ours;
  std::memset(&dfl, 0, sizeof dfl);
  sigemptyset(&dfl.sa_mask);
  dfl.sa_handler = SIG_DFL;
  sigaction(SIGTSTP, &dfl, &ours);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
  kill(0, SIGTSTP);
  sigaction(SIGTSTP, &ours, nullptr);

  // Continued: flags first, so that a signal arriving meanwhile undoes them.
  g_raw = raw;
  g_alternate = alternate;
  g_mouse = mouse;
  g_paste = paste;
  g_cursor_hidden = hidden;
  Status s = enter_raw_settings();
  write_all(STDOUT_FILENO, enter_sequences());
  // This continuation is handled; a later SIGCONT is a new one.
  g_continued = 0;
  return s;
}

void emergency_restore() {
  const int saved_errno = errno;
  if (g_raw) {
    set_termios(g_saved_termios);
    g_raw = 0;
  }
  if (g_mouse || g_paste || g_alternate || g_cursor_hidden) {
    // CAN ends an escape sequence that a crash may have cut in half, so that
    // what follows is read as new sequences.
    write_all(STDOUT_FILENO, "\x18");
    write_all(STDOUT_FILENO, seq::kResetStyle);
    if (g_mouse) write_all(STDOUT_FILENO, seq::kDisableMouseCapture);
    if (g_paste) write_all(STDOUT_FILENO, seq::kDisableBracketedPaste);
    if (g_alternate) write_all(STDOUT_FILENO, seq::kLeaveAlternateScreen);
    if (g_cursor_hidden) write_all(STDOUT_FILENO, seq::kShowCursor);
    g_mouse = 0;
    g_paste = 0;
    g_alternate = 0;
    g_cursor_hidden = 0;
  }
  errno = saved_errno;
}

}  // namespace kvm::tui
