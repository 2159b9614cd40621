// One-shot runs of the program against a peer's: each command is started
// with a word as its last argument (or as it stands, without words), its
// output sent to /dev/null, and timed from the start to its exit, the two
// programs interleaved round by round with the one that goes first
// alternating. Per word: the median wall times and the median of the
// per-round ratios (ours over the peer's); over all words: the median and
// the largest of those ratios. Before timing, each command runs twice (a
// first run may fill a cache, as sdcv's does) and the first line of its
// second output is printed, so that a reader sees both found the word.
//
//   oneshot_bench [--rounds R] [--label L] [--word W]... -- OURS... -- PEER...
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "bench/support/bench_support.h"

extern char** environ;

namespace kvm::bench {
namespace {

using Clock = std::chrono::steady_clock;

struct Run {
  double us = -1;      // negative: the command could not be started
  int status = -1;     // exit status
  std::string first;   // first line of standard output, when kept
};

// Runs `argv` with standard input from /dev/null, standard output to
// /dev/null (or, with `keep`, to a pipe whose first line is kept) and
// standard error to /dev/null.
Run run_once(const std::vector<std::string>& argv, bool keep) {
  Run out;
  int fds[2] = {-1, -1};
  if (keep && pipe(fds) != 0) return out;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (keep) {
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> copy = argv;
  std::vector<char*> args;
  for (std::string& a : copy) args.push_back(a.data());
  args.push_back(nullptr);
  const auto t0 = Clock::now();
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (keep) close(fds[1]);
  if (rc != 0) {
    if (keep) close(fds[0]);
    return out;
  }
  if (keep) {
    std::string all;
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) all.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    out.first = all.substr(0, all.find('\n'));
  }
  int status = 0;
  waitpid(pid, &status, 0);
  out.us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
  out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

std::vector<std::string> with_word(std::vector<std::string> argv, const std::string* word) {
  if (word) argv.push_back(*word);
  return argv;
}

int run(int argc, char** argv) {
  constexpr const char* kUsage =
      "usage: oneshot_bench [--rounds R] [--label L] [--word W]... -- OURS... -- PEER...\n";
  size_t rounds = 21;
  std::string label = "oneshot";
  std::vector<std::string> words;
  int i = 1;
  for (; i < argc && std::string_view(argv[i]) != "--"; i += 2) {
    const std::string_view a = argv[i];
    if (i + 1 >= argc) {
      std::fputs(kUsage, stderr);
      return 2;
    }
    if (a == "--rounds") rounds = std::strtoul(argv[i + 1], nullptr, 10);
    else if (a == "--label") label = argv[i + 1];
    else if (a == "--word") words.emplace_back(argv[i + 1]);
    else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  std::vector<std::string> ours, peer;
  for (++i; i < argc && std::string_view(argv[i]) != "--"; ++i) ours.emplace_back(argv[i]);
  for (++i; i < argc; ++i) peer.emplace_back(argv[i]);
  if (ours.empty() || peer.empty() || rounds == 0) {
    std::fputs(kUsage, stderr);
    return 2;
  }

  std::vector<const std::string*> cases;
  for (const std::string& w : words) cases.push_back(&w);
  if (cases.empty()) cases.push_back(nullptr);
  std::vector<double> word_ratios;
  for (const std::string* word : cases) {
    const std::string name = label + (word ? "_" + *word : "");
    run_once(with_word(ours, word), false);
    run_once(with_word(peer, word), false);
    const Run a = run_once(with_word(ours, word), true);
    const Run b = run_once(with_word(peer, word), true);
    if (a.us < 0 || b.us < 0) {
      std::fprintf(stderr, "%s: a command could not be started\n", name.c_str());
      return 1;
    }
    std::printf("%s: ours (exit %d) \"%s\"; peer (exit %d) \"%s\"\n", name.c_str(), a.status,
                a.first.c_str(), b.status, b.first.c_str());
    std::vector<double> t_ours, t_peer, ratios;
    for (size_t r = 0; r < rounds; ++r) {
      double x = 0, y = 0;
      for (int pass = 0; pass < 2; ++pass) {
        if ((pass == 0) == (r % 2 == 0)) x = run_once(with_word(ours, word), false).us;
        else y = run_once(with_word(peer, word), false).us;
      }
      t_ours.push_back(x);
      t_peer.push_back(y);
      ratios.push_back(x / y);
    }
    const double ratio = median(ratios);
    word_ratios.push_back(ratio);
    std::printf("RESULT %s_ours_us %.0f\nRESULT %s_peer_us %.0f\nRESULT %s_ratio %.2f\n",
                name.c_str(), median(t_ours), name.c_str(), median(t_peer), name.c_str(), ratio);
  }
  std::printf("RESULT %s_ratio_median %.2f\nRESULT %s_ratio_max %.2f\n", label.c_str(),
              median(word_ratios), label.c_str(),
              *std::max_element(word_ratios.begin(), word_ratios.end()));
  return 0;
}

}  // namespace
}  // namespace kvm::bench

int main(int argc, char** argv) { return kvm::bench::run(argc, argv); }
