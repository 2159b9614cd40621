#include "tui/console.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <thread>

#include "tests/tui/pty.h"
#include "tui/tty_state.h"

namespace kvm::tui {
namespace {

using std::chrono::milliseconds;
using testing::PtyChild;

// The next event, polling as the main loop does (250 ms at a time).
Result<Event> next_event(ConsoleInput& in) {
  for (int i = 0; i < 40; ++i) {
    Result<bool> ready = in.poll(milliseconds(250));
    if (!ready) return ready.error();
    if (*ready) return in.read();
  }
  return Error("no event");
}

bool is(const Result<Event>& got, const Event& want) {
  if (!got.ok()) std::fprintf(stderr, "error: %s\n", got.error().message.c_str());
  else if (*got != want) std::fprintf(stderr, "got %s, want %s\n", describe(*got).c_str(), describe(want).c_str());
  return got.ok() && *got == want;
}

TEST(ConsoleTest, DeliversKeysMouseEscAndResizeFromTheTerminal) {
  PtyChild c = testing::spawn_on_pty([] {
    CHILD_CHECK(enable_raw_mode().ok());
    Result<ConsoleInput> made = ConsoleInput::create();
    CHILD_CHECK(made.ok());
    ConsoleInput in = std::move(made).value();
    CHILD_CHECK(write(STDOUT_FILENO, "<0>", 3) == 3);
    CHILD_CHECK(is(next_event(in), key(U'a')));
    CHILD_CHECK(is(next_event(in), MouseEvent{MouseKind::Press, MouseButton::Left, 299, 4, {}}));
    CHILD_CHECK(is(next_event(in), key(U'c', kCtrl)));  // raw mode: no SIGINT
    CHILD_CHECK(write(STDOUT_FILENO, "<1>", 3) == 3);

    // A lone Esc comes out of the same poll that saw it, after the
    // decoder's short wait, not at the end of the poll's time-out.
    const auto start = std::chrono::steady_clock::now();
    Result<bool> ready = in.poll(milliseconds(5000));
    const auto waited = std::chrono::steady_clock::now() - start;
    CHILD_CHECK(ready.ok() && *ready);
    CHILD_CHECK(is(in.read(), key(NamedKey::Esc)));
    CHILD_CHECK(waited < milliseconds(2500));
    CHILD_CHECK(write(STDOUT_FILENO, "<2>", 3) == 3);
    CHILD_CHECK(is(next_event(in), key(U'x')));

    struct winsize ws = {30, 100, 0, 0};
    CHILD_CHECK(ioctl(STDIN_FILENO, TIOCSWINSZ, &ws) == 0);
    CHILD_CHECK(is(next_event(in), ResizeEvent{100, 30}));
    Result<Size> size = terminal_size();
    CHILD_CHECK(size.ok() && *size == (Size{100, 30}));

    // Nothing pending: a poll times out.
    Result<bool> idle = in.poll(milliseconds(30));
    CHILD_CHECK(idle.ok() && !*idle);
    CHILD_CHECK(disable_raw_mode().ok());
    return 0;
  });
  std::string seen;
  ASSERT_TRUE(testing::wait_for_output(c, "<0>", seen, milliseconds(10000)));
  ASSERT_EQ(write(c.master, "a\x1b[<0;300;5M\x03", 13), 13);
  ASSERT_TRUE(testing::wait_for_output(c, "<1>", seen, milliseconds(10000)));
  std::this_thread::sleep_for(milliseconds(100));
  ASSERT_EQ(write(c.master, "\x1b", 1), 1);
  ASSERT_TRUE(testing::wait_for_output(c, "<2>", seen, milliseconds(10000)));
  ASSERT_EQ(write(c.master, "x", 1), 1);
  const int status = testing::wait_child(c);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  testing::close_pty(c);
}

TEST(ConsoleTest, HangUpIsAnErrorNotAnEndlessPoll) {
  PtyChild c = testing::spawn_on_pty([] {
    // Without this the hang-up signal ends the process first (after
    // restoring the terminal), which is what happens for real.
    signal(SIGHUP, SIG_IGN);
    CHILD_CHECK(enable_raw_mode().ok());
    Result<ConsoleInput> made = ConsoleInput::create();
    CHILD_CHECK(made.ok());
    CHILD_CHECK(write(STDOUT_FILENO, "<ready>", 7) == 7);
    Result<Event> got = next_event(*made);
    CHILD_CHECK(!got.ok());
    CHILD_CHECK(got.error().message.rfind("failed to read input: ", 0) == 0);
    return 0;
  });
  std::string seen;
  ASSERT_TRUE(testing::wait_for_output(c, "<ready>", seen, milliseconds(10000)));
  testing::close_pty(c);  // the terminal goes away
  const int status = testing::wait_child(c);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(ConsoleTest, OutputIsWrittenOnFlushOnly) {
  PtyChild c = testing::spawn_on_pty([] {
    ConsoleOutput out;
    CHILD_CHECK(out.write("queued").ok());
    CHILD_CHECK(write(STDOUT_FILENO, "<", 1) == 1);
    CHILD_CHECK(out.flush().ok());
    std::string big(200000, 'z');
    CHILD_CHECK(out.write(big).ok());
    CHILD_CHECK(out.write(">").ok());
    CHILD_CHECK(out.flush().ok());
    return 0;
  });
  std::string seen;
  // The pty's buffer is smaller than the big write, so this also makes the
  // child's flush go through partial writes.
  ASSERT_TRUE(testing::wait_for_output(c, ">", seen, milliseconds(10000)));
  const int status = testing::wait_child(c);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(seen.substr(0, 7), "<queued");
  EXPECT_EQ(seen.size(), 7u + 200000u + 1u);
  testing::close_pty(c);
}


// A slow frame must not cut a sequence: when the head "a ESC" was read and
// the program took longer than any Esc wait before it polled again, the
// tail that arrived meanwhile is read before the Esc is judged.
TEST(ConsoleTest, ReadsWhatIsPendingBeforeJudgingAnEsc) {
  PtyChild c = testing::spawn_on_pty([] {
    CHILD_CHECK(enable_raw_mode().ok());
    Result<ConsoleInput> made = ConsoleInput::create();
    CHILD_CHECK(made.ok());
    ConsoleInput in = std::move(made).value();
    CHILD_CHECK(write(STDOUT_FILENO, "<0>", 3) == 3);
    CHILD_CHECK(is(next_event(in), key(U'a')));
    CHILD_CHECK(write(STDOUT_FILENO, "<1>", 3) == 3);
    std::this_thread::sleep_for(milliseconds(600));  // handling 'a' took long
    CHILD_CHECK(is(next_event(in), key(NamedKey::Up)));
    CHILD_CHECK(is(next_event(in), key(U'b')));
    CHILD_CHECK(disable_raw_mode().ok());
    return 0;
  });
  std::string seen;
  ASSERT_TRUE(testing::wait_for_output(c, "<0>", seen, milliseconds(10000)));
  ASSERT_EQ(write(c.master, "a\x1b", 2), 2);
  ASSERT_TRUE(testing::wait_for_output(c, "<1>", seen, milliseconds(10000)));
  std::this_thread::sleep_for(milliseconds(50));
  ASSERT_EQ(write(c.master, "[Ab", 3), 3);
  const int status = testing::wait_child(c);
  seen += testing::read_output(c, milliseconds(100));
  ASSERT_TRUE(WIFEXITED(status)) << seen;
  EXPECT_EQ(WEXITSTATUS(status), 0) << seen;
  testing::close_pty(c);
}

// SIGTSTP from outside (kill -TSTP) suspends like ctrl+z; SIGCONT after a
// SIGSTOP, which the program never saw coming, brings raw mode and the
// screen state back. Both end in a ResumeEvent, so the screen is repainted.
TEST(ConsoleTest, StopAndContinueSignalsSuspendAndResume) {
  for (bool external_stop : {false, true}) {
    SCOPED_TRACE(external_stop ? "SIGSTOP, SIGCONT" : "SIGTSTP");
    PtyChild c = testing::spawn_on_pty([external_stop] {
      struct termios shell;
      CHILD_CHECK(tcgetattr(STDIN_FILENO, &shell) == 0);
      return testing::run_as_job(
          [] {
            CHILD_CHECK(enable_raw_mode().ok());
            struct termios raw, after;
            CHILD_CHECK(tcgetattr(STDIN_FILENO, &raw) == 0);
            Result<ConsoleInput> made = ConsoleInput::create();
            CHILD_CHECK(made.ok());
            CHILD_CHECK(is(next_event(*made), ResumeEvent{}));
            CHILD_CHECK(tcgetattr(STDIN_FILENO, &after) == 0);
            CHILD_CHECK(raw.c_lflag == after.c_lflag && raw.c_iflag == after.c_iflag);
            CHILD_CHECK(disable_raw_mode().ok());
            return 0;
          },
          [external_stop](pid_t job) {
            std::this_thread::sleep_for(milliseconds(300));
            kill(job, external_stop ? SIGSTOP : SIGTSTP);
          },
          [&] {
            struct termios now;
            CHILD_CHECK(tcgetattr(STDIN_FILENO, &now) == 0);
            // Only the program's own suspend hands back the shell's settings;
            // the shell then puts in what it likes (here: its own).
            if (!external_stop) CHILD_CHECK(now.c_lflag == shell.c_lflag);
            CHILD_CHECK(tcsetattr(STDIN_FILENO, TCSANOW, &shell) == 0);
            return 0;
          });
    });
    const int status = testing::wait_child(c);
    const std::string out = testing::read_output(c, milliseconds(100));
    ASSERT_TRUE(WIFEXITED(status)) << out;
    EXPECT_EQ(WEXITSTATUS(status), 0) << out;
    testing::close_pty(c);
  }
}

}  // namespace
}  // namespace kvm::tui
