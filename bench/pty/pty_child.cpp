/*
 * Forks a child onto a new pseudo-terminal and times what it writes there. The caller writes input
 * to the returned master itself, then has drain poll and read that descriptor until the output
 * pauses. Closing the master and reaping the child are left to the caller.
 */
#include "bench/pty/pty_child.h"

#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace kvm::bench {

PtyChild spawn_in_pty(const std::vector<std::string>& argv, const std::string& home, bool echo) {
  PtyChild c;
  // Rows come before columns in winsize.
  struct winsize ws = {60, 200, 0, 0};
  c.pid = forkpty(&c.master, nullptr, nullptr, &ws);
  if (c.pid < 0) std::exit(2);
  if (c.pid == 0) {
    if (echo) {
      struct termios t;
      tcgetattr(STDIN_FILENO, &t);
      // Raw mode hands over each byte without waiting for a newline, and stops the terminal from
      // echoing it a second time.
      cfmakeraw(&t);
      tcsetattr(STDIN_FILENO, TCSANOW, &t);
      char b;
      while (read(STDIN_FILENO, &b, 1) == 1) {
        if (b == 'q') _exit(0);
        if (write(STDOUT_FILENO, &b, 1) != 1) _exit(1);
      }
      _exit(0);
    }
    setenv("HOME", home.c_str(), 1);
    setenv("TERM", "xterm-256color", 1);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    // Reached only when execv fails; _exit skips the exit handlers and stdio buffers inherited
    // from the parent.
    _exit(127);
  }
  return c;
}

std::pair<Clock::time_point, size_t> drain(int fd, Clock::time_point since,
                                           std::chrono::microseconds quiet,
                                           std::chrono::milliseconds limit,
                                           Clock::time_point* first) {
  Clock::time_point last = since;
  size_t total = 0;
  const auto end = since + limit;
  for (;;) {
    const auto now = Clock::now();
    if (now >= end) break;
    // Until the first byte the wait may use up the whole limit; after it, only the quiet time:
    // 3000 us gives 3 ms.
    const auto wait = total == 0 ? std::chrono::duration_cast<std::chrono::milliseconds>(end - now)
                                 : std::chrono::duration_cast<std::chrono::milliseconds>(quiet);
    struct pollfd p = {fd, POLLIN, 0};
    const int r = poll(&p, 1, std::max<int>(1, static_cast<int>(wait.count())));
    if (r <= 0) {
      if (total > 0 && Clock::now() - last >= quiet) break;
      if (total == 0 && r == 0 && Clock::now() >= end) break;
      continue;
    }
    char buf[65536];
    const ssize_t n = read(fd, buf, sizeof buf);
    // On Linux, reading the master fails once the child's side is closed, which also ends the
    // drain.
    if (n <= 0) break;
    last = Clock::now();
    if (total == 0 && first) *first = last;
    total += static_cast<size_t>(n);
  }
  return {last, total};
}

}  // namespace kvm::bench
