// A program run in a pseudo-terminal of 200x60 for the pty benchmarks, and
// the reading of what it draws: until the output has been quiet for a while,
// so that the time of a frame's last byte can be told from the time it took
// to see that nothing more came. Benchmark-only.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace kvm::bench {

using Clock = std::chrono::steady_clock;

struct PtyChild {
  pid_t pid = -1;
  int master = -1;  // the terminal's side: what the program draws, what it reads
};

// Starts argv[0] with the arguments after it in a new pty of 200x60, with
// HOME set to `home` and TERM to xterm-256color. With `echo` (and no argv) the
// child instead echoes every byte it reads in raw mode until it reads 'q':
// the floor of a round trip through the pty. Exits the benchmark when no
// pty can be had.
PtyChild spawn_in_pty(const std::vector<std::string>& argv, const std::string& home, bool echo);

// Reads until the output has been quiet for `quiet` (or `limit` has passed
// since `since`); returns the time of the last byte read (`since` when
// nothing came) and the byte count, and sets `first` to the time of the
// first byte.
std::pair<Clock::time_point, size_t> drain(int fd, Clock::time_point since,
                                           std::chrono::microseconds quiet,
                                           std::chrono::milliseconds limit,
                                           Clock::time_point* first = nullptr);

}  // namespace kvm::bench
