// The keystroke replay end to end: the real program runs in a pseudo-terminal
// of 200x60 and gets the script of bench_support.h as a terminal would send
// it; each key is timed from its write to the last byte of the frame it
// causes (the output is taken as complete once it has been quiet for a few
// milliseconds; the quiet time itself is not counted). The floor is the
// pty's own round trip to an echoing child, timed after every key in the
// same run. At the end the program's peak resident set is read from /proc
// and set against the floor of the four files and the decompressed record
// area.
//
// With --text the words typed are the W most frequent words of real texts,
// as in keystroke_bench.
//
//   pty_replay DATA_DIR [--words W] [--text PATH]... -- PROGRAM [ARGS...]
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

#include "bench/pty/pty_child.h"
#include "bench/support/bench_support.h"

namespace kvm::bench {
namespace {

constexpr std::chrono::microseconds kQuiet{3000};

void stats(const char* name, std::vector<double> v) {
  std::printf("RESULT %s_p50_us %.1f\nRESULT %s_p99_us %.1f\nRESULT %s_max_us %.1f\n", name,
              quantile(v, 0.5), name, quantile(v, 0.99), name, quantile(v, 1.0));
}

int run(int argc, char** argv) {
  constexpr const char* kUsage =
      "usage: pty_replay DATA_DIR [--words W] [--text PATH]... -- PROGRAM [ARGS...]\n";
  int split = 1;
  while (split < argc && std::string_view(argv[split]) != "--") ++split;
  if (argc < 2 || split + 1 >= argc) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  size_t words = 300;
  std::vector<std::string> texts;
  for (int i = 2; i < split; i += 2) {
    const std::string_view a = argv[i];
    if (i + 1 >= split) {
      std::fputs(kUsage, stderr);
      return 2;
    }
    if (a == "--words") words = std::strtoul(argv[i + 1], nullptr, 10);
    else if (a == "--text") texts.emplace_back(argv[i + 1]);
    else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  const std::vector<std::string> program(argv + split + 1, argv + argc);

  const DataFileBytes bytes = read_lexicon_dir(argv[1]);
  std::vector<Key> keys;
  // The lexicon's four files and its records: english.bin is mapped too,
  // but nothing of it is read until English mode is asked for.
  uint64_t floor_bytes = bytes.total() - bytes.english_bin.size();
  {
    const Lexicon lexicon = load_lexicon(bytes);
    keys = texts.empty() ? keystroke_script(lexicon, words)
                         : keystroke_script(frequent_words(texts, words));
    floor_bytes += lexicon.glosses.records.size();
  }
  char home_template[] = "/tmp/kvm-pty-replay-XXXXXX";
  const std::string home = mkdtemp(home_template) ? home_template : "/tmp";

  // The floor: one byte there and back through a pty to a child that
  // echoes it, timed after each key, once the program's frame is in and the
  // same quiet time has passed, so that both find the machine alike.
  std::vector<double> echo_us;
  PtyChild e = spawn_in_pty({}, home, true);
  drain(e.master, Clock::now(), std::chrono::microseconds(50000), std::chrono::milliseconds(100));
  auto echo_once = [&] {
    usleep(static_cast<useconds_t>(kQuiet.count()));
    const auto t0 = Clock::now();
    if (write(e.master, "x", 1) != 1) return;
    char b;
    struct pollfd p = {e.master, POLLIN, 0};
    if (poll(&p, 1, 1000) <= 0 || read(e.master, &b, 1) != 1) return;
    echo_us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
  };

  PtyChild c = spawn_in_pty(program, home, false);
  const auto started = Clock::now();
  auto [first, first_bytes] = drain(c.master, started, std::chrono::microseconds(200000),
                                    std::chrono::milliseconds(30000));
  if (first_bytes == 0) {
    std::fputs("the program drew nothing\n", stderr);
    kill(c.pid, SIGKILL);
    return 1;
  }
  std::vector<double> key_us, first_byte_us;
  std::vector<std::pair<double, size_t>> slow;
  size_t silent = 0;
  for (size_t k = 0; k < keys.size(); ++k) {
    const auto t0 = Clock::now();
    if (write(c.master, keys[k].bytes.data(), keys[k].bytes.size()) < 0) break;
    Clock::time_point first_byte = t0;
    auto [last, n] = drain(c.master, t0, kQuiet, std::chrono::milliseconds(2000), &first_byte);
    if (n == 0) {
      ++silent;
      continue;
    }
    const double us = std::chrono::duration<double, std::micro>(last - t0).count();
    key_us.push_back(us);
    first_byte_us.push_back(std::chrono::duration<double, std::micro>(first_byte - t0).count());
    slow.emplace_back(us, k);
    echo_once();
  }
  (void)!write(e.master, "q", 1);
  waitpid(e.pid, nullptr, 0);
  close(e.master);
  const Rss rss = rss_of(c.pid);
  (void)!write(c.master, "\x03", 1);
  drain(c.master, Clock::now(), std::chrono::microseconds(50000), std::chrono::milliseconds(500));
  int status = 0;
  waitpid(c.pid, &status, 0);
  close(c.master);

  std::printf("program %s: %zu keys, %zu without output\n", program[0].c_str(), keys.size(),
              silent);
  stats("pty_key", key_us);
  stats("pty_key_first_byte", first_byte_us);
  stats("pty_echo", echo_us);
  std::printf("RESULT pty_startup_first_frame_us %.0f\n",
              std::chrono::duration<double, std::micro>(first - started).count());
  std::printf("resident at the end: %.1f MB, of it %.1f MB anonymous, %.1f MB files and code\n",
              static_cast<double>(rss.current) / 1e6, static_cast<double>(rss.anon) / 1e6,
              static_cast<double>(rss.file) / 1e6);
  std::printf("RESULT rss_peak_bytes %llu\nRESULT rss_floor_bytes %llu\nRESULT rss_ratio %.3f\n",
              static_cast<unsigned long long>(rss.peak),
              static_cast<unsigned long long>(floor_bytes),
              static_cast<double>(rss.peak) / static_cast<double>(floor_bytes));
  std::sort(slow.rbegin(), slow.rend());
  std::printf("ten slowest keys through the pty:\n");
  for (size_t i = 0; i < std::min<size_t>(10, slow.size()); ++i)
    std::printf("  %8.1f us  key %s (#%zu)\n", slow[i].first, keys[slow[i].second].label.c_str(),
                slow[i].second);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}

}  // namespace
}  // namespace kvm::bench

int main(int argc, char** argv) { return kvm::bench::run(argc, argv); }
