// A program variant run in its own terminal: the executable is copied into a
// fresh temporary directory that is also HOME, so the layout file it writes
// beside itself (or under HOME) lands there and never in a real
// configuration, and one run cannot see another's. When the program ends the
// shell in the pane reports its exit status and the terminal mode, and keeps
// the pane open so that the last screen can be read.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/tmux_session.h"

namespace kvm::testing {

inline std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline bool file_exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// Copies `exe` to `dir`/`subdir`/kvorrimelatuna (the subdirectory is created
// when given) and returns the copy's path.
inline std::string private_copy(const TempDir& dir, const std::string& exe,
                                const std::string& subdir = "") {
  std::string where = subdir.empty() ? dir.path() : dir.path() + "/" + subdir;
  run_capture("mkdir -p " + shell_quote(where));
  std::string copy = where + "/kvorrimelatuna";
  run_capture("cp " + shell_quote(exe) + " " + shell_quote(copy));
  return copy;
}

struct ProgramOptions {
  std::string variant = KVM_FIXTURE_EXE;
  int width = 80;
  int height = 24;
  // Directory under the temporary HOME that receives the copy ("" = HOME).
  std::string subdir;
  // Runs before the program starts, in the temporary HOME (e.g. to make the
  // copy's directory read-only).
  std::string setup;
  // Put in front of the program's command (e.g. a privilege wrapper).
  std::string wrapper;
  // Added to the environment beside HOME (e.g. XDG_CONFIG_HOME).
  std::map<std::string, std::string> env;
};

// The text the layout file holds for the given percentages.
inline std::string layout_text(int left_pct, int matches_pct) {
  return "# kvorrimelatuna layout, written automatically. Safe to delete.\nleft_pct = " +
         std::to_string(left_pct) + "\nmatches_pct = " + std::to_string(matches_pct) + "\n";
}

struct ProgramRun {
  ProgramOptions options;
  TempDir home;
  std::string exe;
  std::string err_file = home.path() + "/stderr";
  TmuxSession tmux;

  explicit ProgramRun(const std::string& variant = KVM_FIXTURE_EXE, int width = 80,
                      int height = 24)
      : ProgramRun(options_for(variant, width, height)) {}

  explicit ProgramRun(ProgramOptions opts)
      : options(std::move(opts)),
        exe(prepare(home, options)),
        tmux(command(), options.width, options.height, environment()) {}

  // The shell command that runs the copy and reports how it ended.
  std::string command() const {
    return options.wrapper + (options.wrapper.empty() ? "" : " ") + shell_quote(exe) + " 2>" +
           shell_quote(err_file) +
           "; echo \"status=$?\"; stty -a | tr ' ' '\\n' | grep -E '^-?(icanon|echo)$' | "
           "tr '\\n' ' '; echo; echo run-ended; sleep 60";
  }

  // Starts the same copy once more, in a terminal of its own.
  std::unique_ptr<TmuxSession> start_again(int width, int height) const {
    return std::make_unique<TmuxSession>(command(), width, height, environment());
  }

  std::map<std::string, std::string> environment() const {
    std::map<std::string, std::string> env = options.env;
    env["HOME"] = home.path();
    return env;
  }

  std::string exe_dir() const { return exe.substr(0, exe.rfind('/')); }
  // The layout file beside the copy, and the one under HOME.
  std::string exe_layout() const { return exe_dir() + "/kvorrimelatuna.toml"; }
  std::string home_layout() const {
    if (auto xdg = options.env.find("XDG_CONFIG_HOME"); xdg != options.env.end())
      return xdg->second + "/kvorrimelatuna/kvorrimelatuna.toml";
    return home.path() + "/.config/kvorrimelatuna/kvorrimelatuna.toml";
  }

  bool interface_up() { return tmux.wait_for_text("> "); }

  // Types `query` into an empty search box and waits until the box shows
  // all of it (the entry pane may show the right word a key earlier).
  bool search(const std::string& query) {
    tmux.send_text(query);
    return tmux.wait_for([&](const std::string& screen) {
      size_t eol = screen.find('\n');
      size_t eol2 = screen.find('\n', eol + 1);
      std::string row = screen.substr(eol + 1, eol2 - eol - 1);
      return row.find("> " + query + " ") != std::string::npos ||
             row.find("> " + query + "│") != std::string::npos;
    });
  }

  // The screen once two reads a moment apart agree, for a picture to
  // compare later screens with: a frame is never caught half written.
  std::vector<std::string> settled_screen() {
    std::vector<std::string> last = tmux.screen();
    for (int i = 0; i < 100; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      std::vector<std::string> now = tmux.screen();
      if (now == last) return now;
      last = std::move(now);
    }
    return last;
  }
  // True once the program has ended and the shell has reported the status
  // and the terminal mode (the last line it writes is "run-ended").
  bool ended() { return tmux.wait_for_text("run-ended"); }
  // Esc quits; true when the program then ended with status 0.
  bool quit_cleanly() {
    tmux.send_keys({"Escape"});
    return ended() && tmux.screen_text().find("status=0") != std::string::npos;
  }

 private:
  static ProgramOptions options_for(const std::string& variant, int width, int height) {
    ProgramOptions o;
    o.variant = variant;
    o.width = width;
    o.height = height;
    return o;
  }
  static std::string prepare(const TempDir& home, const ProgramOptions& opts) {
    std::string copy = private_copy(home, opts.variant, opts.subdir);
    if (!opts.setup.empty()) run_capture("cd " + shell_quote(home.path()) + " && " + opts.setup);
    return copy;
  }
};

}  // namespace kvm::testing
