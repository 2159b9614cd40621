/*
 * Checks that the terminal gets its settings and screen back however the program ends or stops: by
 * shutdown, exit, signal or suspension. Each case runs in a child on its own pseudo-terminal,
 * because it changes terminal settings and may kill the process. The parent waits for the child,
 * reads what it wrote, and compares the settings with those saved before the fork. The escape
 * sequences in the output show what was undone and in which order.
 */
#include "tui/tty_state.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "tests/tui/pty.h"
#include "tui/commands.h"
#include "tui/console.h"

namespace kvm::tui {
namespace {

using std::chrono::milliseconds;
using testing::PtyChild;

// Compares field by field, since comparing the whole struct would also take in padding bytes.
bool same_settings(const struct termios& a, const struct termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// Raw mode, the alternate screen, mouse capture and a hidden cursor, all
// flushed to the terminal: what the program is in while it runs.
int enter_full_screen_state() {
  // The handlers come first, so that no state is entered before something is there to undo it.
  if (!install_signal_handlers().ok() || !enable_raw_mode().ok()) return 1;
  ConsoleOutput out;
  if (!enter_alternate_screen(out).ok() || !enable_mouse_capture(out).ok() ||
      !enable_bracketed_paste(out).ok() || !hide_cursor(out).ok() || !out.flush().ok())
    return 1;
  return 0;
}

// What the terminal must have been told after the state above was entered.
void expect_restored(PtyChild& c, const std::string& output) {
  // The settings belong to the terminal, not to the process, so they can be read through the
  // parent's slave end after the child is gone.
  struct termios now;
  ASSERT_EQ(tcgetattr(c.slave, &now), 0);
  EXPECT_TRUE(same_settings(now, c.original)) << "terminal settings not restored";
  const size_t entered = output.find("\x1b[?1049h");
  ASSERT_NE(entered, std::string::npos) << output;
  for (const char* leave :
       {"\x1b[?1006l\x1b[?1002l\x1b[?1000l", "\x1b[?2004l", "\x1b[?1049l", "\x1b[?25h"}) {
    // Searching from the entry onwards keeps an earlier sequence from counting as the restoration.
    const size_t at = output.find(leave, entered);
    // The + 1 skips the escape character, so that the message does not act on the terminal that
    // displays it.
    EXPECT_NE(at, std::string::npos) << "missing " << leave + 1;
  }
  // Mouse reporting must end before the alternate screen is left.
  EXPECT_LT(output.find("\x1b[?1000l"), output.find("\x1b[?1049l"));
}

TEST(TtyStateTest, RawModeIsEnteredAndTheExactSettingsRestored) {
  PtyChild c = testing::spawn_on_pty([] {
    struct termios before, raw, after;
    CHILD_CHECK(tcgetattr(STDIN_FILENO, &before) == 0);
    CHILD_CHECK(enable_raw_mode().ok());
    CHILD_CHECK(raw_mode_enabled());
    CHILD_CHECK(tcgetattr(STDIN_FILENO, &raw) == 0);
    CHILD_CHECK(!(raw.c_lflag & (ICANON | ECHO | ISIG | IEXTEN)));
    CHILD_CHECK(!(raw.c_iflag & (ICRNL | IXON)));
    CHILD_CHECK(!(raw.c_oflag & OPOST));
    // A read waits for at least one byte and has no time limit.
    CHILD_CHECK(raw.c_cc[VMIN] == 1 && raw.c_cc[VTIME] == 0);
    // A second enable must not overwrite the saved settings with raw ones.
    CHILD_CHECK(enable_raw_mode().ok());
    // One disable is enough after two enables: the calls are not counted.
    CHILD_CHECK(disable_raw_mode().ok());
    CHILD_CHECK(!raw_mode_enabled());
    CHILD_CHECK(tcgetattr(STDIN_FILENO, &after) == 0);
    CHILD_CHECK(same_settings(before, after));
    CHILD_CHECK(disable_raw_mode().ok());  // nothing to do
    return 0;
  });
  const int status = testing::wait_child(c);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  testing::close_pty(c);
}

TEST(TtyStateTest, RawModeOffATerminalIsAnError) {
  PtyChild c = testing::spawn_on_pty([] {
    int null = open("/dev/null", O_RDONLY);
    // Standard input is no longer the pty, and a terminal call on /dev/null fails with ENOTTY,
    // whose text ends the message below.
    dup2(null, STDIN_FILENO);
    Status s = enable_raw_mode();
    CHILD_CHECK(!s.ok());
    CHILD_CHECK(s.error().message == "failed to enable raw mode: Inappropriate ioctl for device");
    CHILD_CHECK(!raw_mode_enabled());
    return 0;
  });
  const int status = testing::wait_child(c);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  testing::close_pty(c);
}

TEST(TtyStateTest, SignalsRestoreTheTerminalAndStillEndTheProcess) {
  // Each signal needs a child of its own, as it ends the process.
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL,
                  SIGTRAP, SIGSYS, SIGPIPE, SIGALRM, SIGPROF, SIGVTALRM, SIGXCPU, SIGXFSZ,
                  SIGUSR1, SIGUSR2}) {
    SCOPED_TRACE(strsignal(sig));
    PtyChild c = testing::spawn_on_pty([sig] {
      if (enter_full_screen_state() != 0) return 1;
      raise(sig);
      // Ending with 2 would mean that the signal was swallowed; the status check below would then
      // fail.
      return 2;  // not reached
    });
    const int status = testing::wait_child(c);
    const std::string output = testing::read_output(c, milliseconds(200));
    expect_restored(c, output);
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's own handlers take over after ours and may exit instead.
    EXPECT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) != 0));
#else
    ASSERT_TRUE(WIFSIGNALED(status));
    // The process must die of the same signal, not merely exit, so that its parent can still see
    // the cause.
    EXPECT_EQ(WTERMSIG(status), sig);
#endif
    testing::close_pty(c);
  }
}

TEST(TtyStateTest, ExitWithoutShutdownRestoresTheTerminal) {
  PtyChild c = testing::spawn_on_pty([] {
    if (enter_full_screen_state() != 0) return 1;
    // std::exit() runs the exit handlers, which returning from the body would not, since
    // spawn_on_pty() passes the result to _exit().
    std::exit(3);
  });
  const int status = testing::wait_child(c);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
  expect_restored(c, testing::read_output(c, milliseconds(200)));
  testing::close_pty(c);
}

TEST(TtyStateTest, NormalShutdownLeavesNothingForTheHandlers) {
  PtyChild c = testing::spawn_on_pty([] {
    if (enter_full_screen_state() != 0) return 1;
    ConsoleOutput out;
    CHILD_CHECK(disable_raw_mode().ok());
    CHILD_CHECK(disable_mouse_capture(out).ok());
    CHILD_CHECK(disable_bracketed_paste(out).ok());
    CHILD_CHECK(leave_alternate_screen(out).ok());
    CHILD_CHECK(show_cursor(out).ok());
    CHILD_CHECK(out.flush().ok());
    // Written directly to the descriptor after the flush, so whatever the exit handler might write
    // would come after it.
    CHILD_CHECK(write(STDOUT_FILENO, "END", 3) == 3);
    std::exit(0);
  });
  const int status = testing::wait_child(c);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::string output = testing::read_output(c, milliseconds(200));
  expect_restored(c, output);
  // The exit handler found everything undone and wrote nothing more.
  ASSERT_GE(output.size(), 3u);
  EXPECT_EQ(output.substr(output.size() - 3), "END");
  testing::close_pty(c);
}


// ctrl+z: the terminal goes back to the shell as it was found, the process
// stops, and once continued everything is in force again.
TEST(TtyStateTest, SuspendRestoresTheTerminalStopsAndComesBack) {
  // Three processes take part: this test, the child that acts as the shell, and the job it starts,
  // which suspends itself.
  PtyChild c = testing::spawn_on_pty([] {
    struct termios shell;
    CHILD_CHECK(tcgetattr(STDIN_FILENO, &shell) == 0);
    return testing::run_as_job(
        [] {
          if (enter_full_screen_state() != 0) return 1;
          struct termios raw, after;
          CHILD_CHECK(tcgetattr(STDIN_FILENO, &raw) == 0);
          CHILD_CHECK(write(STDOUT_FILENO, "<in>", 4) == 4);
          // Returns only once the shell has continued the job with SIGCONT.
          CHILD_CHECK(suspend_process().ok());
          CHILD_CHECK(write(STDOUT_FILENO, "<back>", 6) == 6);
          CHILD_CHECK(tcgetattr(STDIN_FILENO, &after) == 0);
          CHILD_CHECK(same_settings(raw, after));
          CHILD_CHECK(raw_mode_enabled());
          return 0;
        },
        nullptr,
        [&] {
          struct termios now;
          CHILD_CHECK(tcgetattr(STDIN_FILENO, &now) == 0);
          // Runs while the job is stopped: the shell must find the settings it had before the job
          // started.
          CHILD_CHECK(same_settings(now, shell));
          CHILD_CHECK(write(STDOUT_FILENO, "<stopped>", 9) == 9);
          return 0;
        });
  });
  const int status = testing::wait_child(c);
  const std::string out = testing::read_output(c, milliseconds(200));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << out;
  const size_t in = out.find("<in>"), stopped = out.find("<stopped>"), back = out.find("<back>");
  ASSERT_NE(in, std::string::npos) << out;
  ASSERT_NE(stopped, std::string::npos) << out;
  ASSERT_NE(back, std::string::npos) << out;
  // The markers cut the output in two: what was sent between "<in>" and "<stopped>" undid the
  // state, and what came between "<stopped>" and "<back>" put it back.
  const std::string leaving = out.substr(in, stopped - in);
  const std::string entering = out.substr(stopped, back - stopped);
  for (const char* seq : {"\x1b[?1000l", "\x1b[?2004l", "\x1b[?1049l", "\x1b[?25h"})
    EXPECT_NE(leaving.find(seq), std::string::npos) << "not undone before the stop: " << seq + 1;
  for (const char* seq : {"\x1b[?1049h", "\x1b[?1000h", "\x1b[?1006h", "\x1b[?2004h", "\x1b[?25l"})
    EXPECT_NE(entering.find(seq), std::string::npos) << "not put back after it: " << seq + 1;
  EXPECT_LT(leaving.find("\x1b[?1000l"), leaving.find("\x1b[?1049l"));
  // Coming back reverses the order of leaving: the alternate screen first, then the mouse.
  EXPECT_LT(entering.find("\x1b[?1049h"), entering.find("\x1b[?1000h"));
  testing::close_pty(c);
}

}  // namespace
}  // namespace kvm::tui
