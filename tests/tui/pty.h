// Running a piece of test code in a child process whose standard input and
// output are the slave side of a fresh pseudo-terminal (also its
// controlling terminal), so that raw mode, signals and input can be tried
// without touching the terminal the tests run in.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

// In the child's body: on a failed condition, report it on standard error
// (which the parent reads from the pty) and end the body with status 1.
#define CHILD_CHECK(cond)                                                         \
  do {                                                                            \
    if (!(cond)) {                                                                \
      std::fprintf(stderr, "child check failed: %s (line %d)\n", #cond, __LINE__); \
      return 1;                                                                   \
    }                                                                             \
  } while (0)

namespace kvm::tui::testing {

struct PtyChild {
  pid_t pid = -1;
  int master = -1;  // non-blocking
  int slave = -1;   // kept open by the parent, so the settings can be read
  struct termios original;  // the slave's settings before the child ran
};

// Forks; the child runs `body` and leaves with _exit(its result).
PtyChild spawn_on_pty(const std::function<int()>& body);

// Waits for the child and returns its wait status.
int wait_child(PtyChild& c);

// Everything the child wrote so far, waiting up to `timeout` for more.
std::string read_output(const PtyChild& c, std::chrono::milliseconds timeout);

// Reads the child's output until it contains `marker`; false on time-out.
bool wait_for_output(const PtyChild& c, const std::string& marker, std::string& seen,
                     std::chrono::milliseconds timeout);

void close_pty(PtyChild& c);

// Inside a pty child: runs `job` in a process group of its own in the
// foreground of the terminal, the way a shell runs a command, and acts as
// that shell. `start` runs once the job is started (to send it a signal,
// say); when the job has stopped, `on_stop` runs with the terminal back in
// the shell's hands (non-zero on a failed check), then the job is
// continued in the foreground with SIGCONT. Returns 0 when the job stopped
// once and then exited with 0.
int run_as_job(const std::function<int()>& job, const std::function<void(pid_t)>& start,
               const std::function<int()>& on_stop);

}  // namespace kvm::tui::testing
