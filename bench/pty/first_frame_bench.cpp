// The full-screen program's first frame against its floor: the program is
// started in a pseudo-terminal of 200x60 and timed from the start to the
// last byte of its first frame (every start-up check, the terminal set up,
// the frame drawn; the quiet time that tells the frame is complete is not
// counted), against `zstd -d` decompressing the same record frame, taken
// out of DATA_DIR/glosses.bin, to /dev/null: a process start and the one
// decompression that the program cannot do without. Interleaved round by
// round, which goes first alternating; the median of the per-round ratios.
//
//   first_frame_bench DATA_DIR [--rounds R] -- PROGRAM [ARGS...]
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "bench/pty/pty_child.h"
#include "bench/support/bench_support.h"
#include "format/gloss_store.h"

extern char** environ;

namespace kvm::bench {
namespace {

double us_since(Clock::time_point t0, Clock::time_point t1) {
  return std::chrono::duration<double, std::micro>(t1 - t0).count();
}

// The time from starting the program to the last byte of its first frame;
// negative when it drew nothing.
double first_frame(const std::vector<std::string>& program, const std::string& home) {
  const auto t0 = Clock::now();
  PtyChild c = spawn_in_pty(program, home, false);
  auto [last, n] = drain(c.master, t0, std::chrono::microseconds(100000),
                         std::chrono::milliseconds(30000));
  (void)!write(c.master, "\x03", 1);  // ctrl+c quits
  drain(c.master, Clock::now(), std::chrono::microseconds(20000), std::chrono::milliseconds(2000));
  int status = 0;
  if (waitpid(c.pid, &status, WNOHANG) == 0) {
    kill(c.pid, SIGKILL);
    waitpid(c.pid, &status, 0);
  }
  close(c.master);
  return n == 0 ? -1 : us_since(t0, last);
}

// The time `zstd -d` takes to decompress `frame_path` to /dev/null; negative
// when it failed.
double bare_zstd(const std::string& frame_path) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> argv = {"zstd", "-d", "-q", "-c", frame_path};
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  const auto t0 = Clock::now();
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, "zstd", &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  const auto t1 = Clock::now();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? us_since(t0, t1) : -1;
}

int run(int argc, char** argv) {
  constexpr const char* kUsage = "usage: first_frame_bench DATA_DIR [--rounds R] -- PROGRAM [ARGS...]\n";
  int split = 1;
  while (split < argc && std::string_view(argv[split]) != "--") ++split;
  if (argc < 2 || split + 1 >= argc) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  size_t rounds = 21;
  for (int i = 2; i < split; i += 2) {
    if (i + 1 >= split || std::string_view(argv[i]) != "--rounds") {
      std::fputs(kUsage, stderr);
      return 2;
    }
    rounds = std::strtoul(argv[i + 1], nullptr, 10);
  }
  const std::vector<std::string> program(argv + split + 1, argv + argc);

  const DataFileBytes bytes = read_lexicon_dir(argv[1]);
  auto header = parse_gloss_header(bytes.glosses_bin);
  if (!header) {
    std::fprintf(stderr, "%s/glosses.bin: %s\n", argv[1], header.error().message.c_str());
    return 2;
  }
  char dir_template[] = "/tmp/kvm-first-frame-XXXXXX";
  if (!mkdtemp(dir_template)) return 2;
  const std::string dir = dir_template;
  const std::string frame_path = dir + "/records.zst";
  {
    std::ofstream out(frame_path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(header->frame.data()),
              static_cast<std::streamsize>(header->frame.size()));
    if (!out) return 2;
  }

  // Once each before timing: the page cache holds both programs afterwards.
  if (first_frame(program, dir) < 0 || bare_zstd(frame_path) < 0) {
    std::fputs("the program drew nothing, or zstd -d failed\n", stderr);
    return 1;
  }
  std::vector<double> frames, bare, ratios;
  for (size_t r = 0; r < rounds; ++r) {
    double f = 0, z = 0;
    for (int pass = 0; pass < 2; ++pass) {
      if ((pass == 0) == (r % 2 == 0)) f = first_frame(program, dir);
      else z = bare_zstd(frame_path);
    }
    if (f < 0 || z < 0) return 1;
    frames.push_back(f);
    bare.push_back(z);
    ratios.push_back(f / z);
  }
  std::remove(frame_path.c_str());
  rmdir(dir.c_str());
  std::printf("RESULT first_frame_us %.0f\nRESULT first_frame_bare_zstd_us %.0f\n"
              "RESULT first_frame_ratio %.3f\n",
              median(frames), median(bare), median(ratios));
  return 0;
}

}  // namespace
}  // namespace kvm::bench

int main(int argc, char** argv) { return kvm::bench::run(argc, argv); }
