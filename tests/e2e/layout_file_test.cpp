// Where the real program keeps "kvorrimelatuna.toml" when what surrounds it
// is hostile or careless: a layout file that is a link to a device, a FIFO,
// another user's file or the user's notes elsewhere; a file beside the
// program that cannot be replaced; an installed copy in a directory the
// user does not own. A border drag must never change what it should not,
// and the next start must show the sizes dragged to. Each runs as root and
// as an ordinary user where the tests run as root (through setpriv as
// "nobody"), else as the user running them.
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/program_run.h"
#include "tests/e2e/screen_match.h"

namespace kvm::testing {
namespace {

struct Runner {
  std::string name;
  std::string wrapper;  // in front of the program's command
  std::string take;     // makes the temporary HOME the runner's
  std::string other;    // the uid of a user who is not the runner; "" for none
};

std::vector<Runner> runners() {
  if (::geteuid() != 0) return {{"ordinary user", "", "true", ""}};
  return {{"root", "", "true", "65534"},
          {"ordinary user", "setpriv --reuid=65534 --regid=65534 --clear-groups",
           "chown -R 65534:65534 .", "0"}};
}

// A drag of the column border, whose last left cell is `border` (31 at the
// default 40 per cent), to 50 per cent, which the release saves; waits
// until `saved` (a file) exists.
void drag_to_half(ProgramRun& run, const std::string& saved, int border = 31) {
  run.tmux.mouse(0, border, 10, true);
  run.tmux.mouse(32, 39, 10, true);
  run.tmux.mouse(0, 39, 10, false);
  ASSERT_TRUE(run.tmux.wait_for([&](const std::string&) { return file_exists(saved); }))
      << saved << " not written\n"
      << run.tmux.screen_text();
}

// The screen shows a left column `width` cells wide (the search box's bottom
// right corner is in its last column).
::testing::AssertionResult shows_left_column(const TmuxSession& tmux, size_t width) {
  auto corner_at = [width](const Rows& r) { return r.size() > 2 && char_slice(r[2], width - 1, 1) == "┘"; };
  const Rows rows = await_rows(tmux, corner_at);
  if (corner_at(rows)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "no left column of " << width << "\n" << tmux.screen_text();
}

// Everything in `dir`: names, kinds, owners and the bytes of the regular
// files, to compare before and after.
std::string listing(const std::string& dir) {
  return run_capture("cd " + shell_quote(dir) +
                     " && for f in .[!.]* *; do [ -e \"$f\" ] || [ -L \"$f\" ] || continue; "
                     "stat -c '%n %F %u %a' \"$f\"; [ -f \"$f\" ] && [ ! -L \"$f\" ] && md5sum < \"$f\"; "
                     "done");
}

// The layout file beside the program is a link to something that is not the
// user's layout file. After a drag the link's target and everything beside
// it are as they were, byte for byte; the sizes went to the home file and
// the next start shows them.
TEST(LayoutFileEndToEnd, LinkedLayoutFileIsNeverWrittenThrough) {
  struct Case {
    std::string name;
    std::string make;  // in "elsewhere", where the link will point to "target"
    bool needs_other = false;
  };
  const Case cases[] = {
      {"a device node", "mknod target c 1 3 && chmod 666 target"},
      {"a FIFO", "mkfifo target"},
      {"another user's file", "printf 'their text\\n' > target", true},
      {"the user's notes in another directory",
       "printf 'my notes\\n' > target && printf 'keep\\n' > target.backup && printf 'keep\\n' > "
       "target.draft1 && printf 'keep\\n' > .kvorrimelatuna-tmp-Ab3xYz && touch -d '1 hour ago' "
       "target.backup target.draft1 .kvorrimelatuna-tmp-Ab3xYz"},
  };
  for (const Runner& r : runners()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(r.name + ": " + c.name);
      if (c.needs_other && r.other.empty()) continue;
      if (c.name == "a device node" && ::geteuid() != 0) continue;  // mknod needs root
      ProgramOptions options;
      options.wrapper = r.wrapper;
      options.setup = "mkdir elsewhere && ln -s \"$PWD/elsewhere/target\" kvorrimelatuna.toml && (cd elsewhere && " +
                      c.make + ") && " + r.take;
      if (c.needs_other) options.setup += " && chown -h " + r.other + ":" + r.other + " elsewhere/target";
      ProgramRun run(options);
      const std::string elsewhere = run.home.path() + "/elsewhere";
      const std::string before = listing(elsewhere);
      ASSERT_NE(before, "");
      ASSERT_TRUE(run.interface_up()) << run.tmux.screen_text();
      drag_to_half(run, run.home_layout());
      EXPECT_EQ(read_all(run.home_layout()), layout_text(50, 60));
      EXPECT_EQ(listing(elsewhere), before);
      EXPECT_EQ(run_capture("readlink " + shell_quote(run.exe_layout())), elsewhere + "/target\n");
      ASSERT_TRUE(run.quit_cleanly());
      auto again = run.start_again(80, 24);
      EXPECT_TRUE(shows_left_column(*again, 40));
      EXPECT_EQ(listing(elsewhere), before);
    }
  }
}

// A file beside the program that cannot be replaced: left by a run as root,
// or in a directory without write permission. The sizes go home, and the
// next start shows them, not the old file's.
TEST(LayoutFileEndToEnd, SizesSavedHomeComeBackWhenTheFileBesideCannotBeReplaced) {
  struct Case {
    std::string name;
    std::string setup;  // after the HOME was handed to the runner
    bool needs_other = false;
  };
  const Case cases[] = {
      {"left by another user", "chown OTHER bin/kvorrimelatuna.toml", true},
      {"in a read-only directory", "chmod 555 bin"},
  };
  for (const Runner& r : runners()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(r.name + ": " + c.name);
      if (c.needs_other && r.other.empty()) continue;
      std::string setup = c.setup;
      if (const size_t at = setup.find("OTHER"); at != std::string::npos)
        setup.replace(at, 5, r.other + ":" + r.other);
      ProgramOptions options;
      options.subdir = "bin";
      // Root may write into any directory unless it gives up the capability.
      options.wrapper = r.wrapper.empty() && ::geteuid() == 0
                            ? "setpriv --bounding-set=-dac_override,-dac_read_search"
                            : r.wrapper;
      options.setup = "printf %s " + shell_quote(layout_text(25, 33)) + " > bin/kvorrimelatuna.toml && " +
                      r.take + " && " + setup;
      ProgramRun run(options);
      ASSERT_TRUE(run.interface_up()) << run.tmux.screen_text();
      ASSERT_TRUE(shows_left_column(run.tmux, 20));  // the old file's 25 per cent
      drag_to_half(run, run.home_layout(), 19);
      EXPECT_EQ(read_all(run.home_layout()), layout_text(50, 33));
      EXPECT_EQ(read_all(run.exe_layout()), layout_text(25, 33));
      ASSERT_TRUE(run.quit_cleanly());
      auto again = run.start_again(80, 24);
      EXPECT_TRUE(shows_left_column(*again, 40));
      run_capture("chmod 755 " + shell_quote(run.exe_dir()));
    }
  }
}

// An installed copy (here: in a directory the user does not own) never
// writes beside itself and does not read what lies there; its file is in
// $XDG_CONFIG_HOME/kvorrimelatuna, and its --help says so.
TEST(LayoutFileEndToEnd, InstalledCopyKeepsItsLayoutInTheUsersConfiguration) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a directory another user owns";
  TempDir config;
  ProgramOptions options;
  options.subdir = "installed";
  options.env["XDG_CONFIG_HOME"] = config.path();
  // A file left there by an earlier version.
  options.setup = "printf %s " + shell_quote(layout_text(25, 33)) +
                  " > installed/kvorrimelatuna.toml && chown -R 65534:65534 installed";
  ProgramRun run(options);
  ASSERT_TRUE(run.interface_up()) << run.tmux.screen_text();
  ASSERT_TRUE(shows_left_column(run.tmux, 32));  // the defaults, not that file
  drag_to_half(run, config.path() + "/kvorrimelatuna/kvorrimelatuna.toml");
  EXPECT_EQ(read_all(config.path() + "/kvorrimelatuna/kvorrimelatuna.toml"), layout_text(50, 60));
  EXPECT_EQ(read_all(run.exe_layout()), layout_text(25, 33));
  EXPECT_EQ(run_capture("ls -A " + shell_quote(run.exe_dir())), "kvorrimelatuna\nkvorrimelatuna.toml\n");
  ASSERT_TRUE(run.quit_cleanly());
  auto again = run.start_again(80, 24);
  EXPECT_TRUE(shows_left_column(*again, 40));

  const std::string help = run_capture("env XDG_CONFIG_HOME=" + shell_quote(config.path()) + " " +
                                       shell_quote(run.exe) + " --help");
  EXPECT_NE(help.find("the layout file\n  " + config.path() + "/kvorrimelatuna/kvorrimelatuna.toml\n"),
            std::string::npos)
      << help;
  EXPECT_EQ(help.find(run.exe_layout()), std::string::npos) << help;
}

}  // namespace
}  // namespace kvm::testing
