/*
 * Runs test code in a forked child on a pseudo-terminal and gives the parent the means to wait for
 * it and collect its output. The parent keeps both ends open until close_pty(), so output and
 * settings can still be read after the child has ended. run_as_job() adds a second fork inside
 * such a child, which then plays the shell.
 */
#include "tests/tui/pty.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

namespace kvm::tui::testing {

PtyChild spawn_on_pty(const std::function<int()>& body) {
  PtyChild c;
  struct winsize ws = {24, 80, 0, 0};
  if (openpty(&c.master, &c.slave, nullptr, nullptr, &ws) != 0) std::abort();
  tcgetattr(c.slave, &c.original);
  c.pid = fork();
  if (c.pid == 0) {
    close(c.master);
    // Only a session leader without a terminal can take one as its controlling terminal, so this
    // must come before TIOCSCTTY.
    setsid();
    ioctl(c.slave, TIOCSCTTY, 0);
    dup2(c.slave, STDIN_FILENO);
    dup2(c.slave, STDOUT_FILENO);
    if (c.slave > STDERR_FILENO) close(c.slave);
    // _exit() runs no exit handlers; a body that wants them run has to call std::exit() itself.
    _exit(body());
  }
  fcntl(c.master, F_SETFL, fcntl(c.master, F_GETFL) | O_NONBLOCK);
  return c;
}

int wait_child(PtyChild& c) {
  int status = 0;
  while (waitpid(c.pid, &status, 0) < 0) {
  }
  return status;
}

std::string read_output(const PtyChild& c, std::chrono::milliseconds timeout) {
  std::string out;
  for (;;) {
    struct pollfd p = {c.master, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(timeout.count())) <= 0) return out;
    char buf[4096];
    ssize_t n = read(c.master, buf, sizeof buf);
    if (n <= 0) return out;
    out.append(buf, static_cast<size_t>(n));
    // Once something has arrived, a pause of 50 ms counts as the end of the output.
    timeout = std::chrono::milliseconds(50);
  }
}

bool wait_for_output(const PtyChild& c, const std::string& marker, std::string& seen,
                     std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (seen.find(marker) == std::string::npos) {
    if (std::chrono::steady_clock::now() >= end) return false;
    seen += read_output(c, std::chrono::milliseconds(20));
  }
  return true;
}

void close_pty(PtyChild& c) {
  close(c.master);
  close(c.slave);
}

int run_as_job(const std::function<int()>& job, const std::function<void(pid_t)>& start,
               const std::function<int()>& on_stop) {
  // Without this, tcsetpgrp() from a background process group would stop the caller.
  signal(SIGTTOU, SIG_IGN);  // the "shell" takes the terminal back
  const pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    while (tcgetpgrp(STDIN_FILENO) != getpgrp()) usleep(1000);
    signal(SIGTTOU, SIG_DFL);
    _exit(job());
  }
  // Set on both sides of the fork, so the group exists whichever process runs first.
  setpgid(pid, pid);
  tcsetpgrp(STDIN_FILENO, pid);
  if (start) start(pid);
  int status = 0;
  // WUNTRACED makes the wait return when the job stops, not only when it ends.
  CHILD_CHECK(waitpid(pid, &status, WUNTRACED) == pid);
  CHILD_CHECK(WIFSTOPPED(status));
  tcsetpgrp(STDIN_FILENO, getpgrp());
  CHILD_CHECK(on_stop() == 0);
  tcsetpgrp(STDIN_FILENO, pid);
  kill(pid, SIGCONT);
  CHILD_CHECK(waitpid(pid, &status, 0) == pid);
  CHILD_CHECK(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  return 0;
}

}  // namespace kvm::tui::testing
