#include "core/layout_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace kvm {
namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// The layout file's text

TEST(ParseLayout, Cases) {
  struct Case {
    const char* name;
    const char* text;
    LayoutConfig expected;
  };
  const Case cases[] = {
      {"both keys", "left_pct = 30\nmatches_pct = 70\n", {30, 70}},
      {"written text reads back", "# comment\nleft_pct = 55\nmatches_pct = 25\n", {55, 25}},
      {"only left_pct, clamped", "left_pct = 5\n", {10, 60}},
      {"only matches_pct", "matches_pct = 99\n", {40, 90}},
      {"larger than 16 bits", "left_pct = 70000\n", {40, 60}},
      {"16-bit maximum is clamped", "left_pct = 65535\nmatches_pct = 0\n", {90, 10}},
      {"float", "left_pct = 50.0\n", {40, 60}},
      {"negative", "left_pct = 30\nmatches_pct = -1\n", {40, 60}},
      {"string", "left_pct = \"30\"\n", {40, 60}},
      {"boolean", "matches_pct = true\n", {40, 60}},
      {"table", "[left_pct]\nx = 1\n", {40, 60}},
      {"duplicate key", "left_pct = 30\nleft_pct = 50\n", {40, 60}},
      {"invalid TOML", "left_pct = = 3\n", {40, 60}},
      {"no final line feed", "left_pct = 30", {30, 60}},
      {"truncated mid-assignment", "left_pct =", {40, 60}},
      {"unknown key ignored", "left_pct = 20\ncolour = \"red\"\nmatches_pct = 80\n", {20, 80}},
      {"unknown float key ignored", "zoom = 1.5\nleft_pct = 20\n", {20, 60}},
      {"nested key of the same name ignored", "left_pct = 20\n[other]\nleft_pct = 1.5\n", {20, 60}},
      {"hexadecimal integer", "left_pct = 0x20\n", {32, 60}},
      {"empty text", "", {40, 60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LayoutConfig got = parse_layout(c.text);
    EXPECT_EQ(got.left_pct, c.expected.left_pct);
    EXPECT_EQ(got.matches_pct, c.expected.matches_pct);
  }
}

TEST(LayoutFileText, ExactLinesAndClampedValues) {
  EXPECT_EQ(layout_file_text(LayoutConfig{}),
            "# kvorrimelatuna layout, written automatically. Safe to delete.\n"
            "left_pct = 40\n"
            "matches_pct = 60\n");
  EXPECT_EQ(layout_file_text(LayoutConfig{3, 500}),
            "# kvorrimelatuna layout, written automatically. Safe to delete.\n"
            "left_pct = 10\n"
            "matches_pct = 90\n");
  EXPECT_EQ(parse_layout(layout_file_text(LayoutConfig{33, 77})), (LayoutConfig{33, 77}));
}

// ---------------------------------------------------------------------------
// Locations, loading and saving

class LayoutFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "kvm-layout-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    exe_dir_ = dir_ / "bin";
    home_ = dir_ / "home";
    fs::create_directories(exe_dir_);
    fs::create_directories(home_);
    exe_path_ = exe_dir_ / "kvorrimelatuna.toml";
    home_path_ = home_ / ".config/kvorrimelatuna/kvorrimelatuna.toml";
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  static void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::optional<std::string> read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Names in `d` other than `keep`: left-over temporary files show up here.
  static std::vector<std::string> others_in(const fs::path& d, const std::string& keep) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(d, ec)) {
      std::string name = e.path().filename().string();
      if (name != keep) names.push_back(name);
    }
    return names;
  }

  fs::path dir_, exe_dir_, home_, exe_path_, home_path_;
};

const char kValid[] = "left_pct = 25\nmatches_pct = 75\n";

TEST_F(LayoutFiles, LoadPrefersTheFileBesideTheExecutable) {
  write(exe_path_, "left_pct = 50\n");
  write(home_path_, kValid);
  EXPECT_EQ(load_layout(exe_path_, home_path_), (LayoutConfig{50, 60}));
}

TEST_F(LayoutFiles, UnparsableExeFileHidesAValidHomeFile) {
  write(exe_path_, "left_pct = [\n");
  write(home_path_, kValid);
  EXPECT_EQ(load_layout(exe_path_, home_path_), (LayoutConfig{40, 60}));
}

TEST_F(LayoutFiles, LoadFallsBackToHome) {
  write(home_path_, kValid);
  struct Case {
    const char* name;
    std::optional<fs::path> exe;
  };
  fs::path not_utf8 = exe_dir_ / "not-utf8.toml";
  write(not_utf8, "left_pct = 50 # \xff\n");
  const Case cases[] = {
      {"missing exe file", exe_path_},
      {"no executable path", std::nullopt},
      {"exe path is a directory", exe_dir_},
      {"exe file is not UTF-8", not_utf8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(load_layout(c.exe, home_path_), (LayoutConfig{25, 75}));
  }
}

TEST_F(LayoutFiles, LoadWithoutAnyFileGivesDefaults) {
  EXPECT_EQ(load_layout(exe_path_, home_path_), LayoutConfig{});
  write(home_path_, "not toml at all");
  EXPECT_EQ(load_layout(exe_path_, home_path_), LayoutConfig{});
}

TEST_F(LayoutFiles, SaveWritesBesideTheExecutableOnly) {
  save_layout(LayoutConfig{33, 44}, exe_path_, home_path_);
  EXPECT_EQ(read(exe_path_), layout_file_text(LayoutConfig{33, 44}));
  EXPECT_FALSE(fs::exists(home_ / ".config"));
  EXPECT_EQ(others_in(exe_dir_, "kvorrimelatuna.toml"), std::vector<std::string>{});
  EXPECT_EQ(load_layout(exe_path_, home_path_), (LayoutConfig{33, 44}));
}

TEST_F(LayoutFiles, SaveReplacesAnExistingFileKeepingItsMode) {
  write(exe_path_, "left_pct = 80\n# a much longer old text that must not survive in part\n");
  ASSERT_EQ(::chmod(exe_path_.c_str(), 0640), 0);
  save_layout(LayoutConfig{20, 30}, exe_path_, home_path_);
  EXPECT_EQ(read(exe_path_), layout_file_text(LayoutConfig{20, 30}));
  struct stat st {};
  ASSERT_EQ(::stat(exe_path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(others_in(exe_dir_, "kvorrimelatuna.toml"), std::vector<std::string>{});
}

TEST_F(LayoutFiles, SaveThroughASymlinkKeepsTheLink) {
  fs::path real = dir_ / "real.toml";
  write(real, "old");
  fs::create_symlink(real, exe_path_);
  save_layout(LayoutConfig{20, 30}, exe_path_, home_path_);
  EXPECT_TRUE(fs::is_symlink(exe_path_));
  EXPECT_EQ(read(real), layout_file_text(LayoutConfig{20, 30}));
}

TEST_F(LayoutFiles, SaveFallsBackToHomeCreatingItsDirectory) {
  // A directory that does not exist cannot be written into, also as root.
  fs::path unwritable = dir_ / "gone" / "kvorrimelatuna.toml";
  save_layout(LayoutConfig{70, 20}, unwritable, home_path_);
  EXPECT_FALSE(fs::exists(unwritable.parent_path()));
  EXPECT_EQ(read(home_path_), layout_file_text(LayoutConfig{70, 20}));

  save_layout(LayoutConfig{71, 21}, std::nullopt, home_path_);
  EXPECT_EQ(read(home_path_), layout_file_text(LayoutConfig{71, 21}));
}

TEST_F(LayoutFiles, FailedRenameLeavesNoTemporaryAndFallsBack) {
  // The target is a directory: the temporary is written but cannot replace it.
  fs::create_directory(exe_path_);
  save_layout(LayoutConfig{70, 20}, exe_path_, home_path_);
  EXPECT_TRUE(fs::is_directory(exe_path_));
  EXPECT_EQ(others_in(exe_dir_, "kvorrimelatuna.toml"), std::vector<std::string>{});
  EXPECT_EQ(read(home_path_), layout_file_text(LayoutConfig{70, 20}));
}

TEST_F(LayoutFiles, FailedWriteLeavesTheOldFilesIntact) {
  const std::string old_exe = "left_pct = 77\n";
  const std::string old_home = "left_pct = 66\n";
  write(exe_path_, old_exe);
  write(home_path_, old_home);

  // A file size limit below the text's length makes every write fail midway,
  // like a full disk would.
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit tiny = saved;
  tiny.rlim_cur = 16;
  auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
  save_layout(LayoutConfig{20, 30}, exe_path_, home_path_);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, old_handler);

  EXPECT_EQ(read(exe_path_), old_exe);
  EXPECT_EQ(read(home_path_), old_home);
  EXPECT_EQ(others_in(exe_dir_, "kvorrimelatuna.toml"), std::vector<std::string>{});
  EXPECT_EQ(others_in(home_path_.parent_path(), "kvorrimelatuna.toml"),
            std::vector<std::string>{});
}

// Sets or unsets HOME and the working directory for one test, restoring both.
class ScopedEnv {
 public:
  ScopedEnv() : cwd_(fs::current_path()) {
    if (const char* h = ::getenv("HOME")) home_ = h;
  }
  ~ScopedEnv() {
    if (home_) {
      ::setenv("HOME", home_->c_str(), 1);
    } else {
      ::unsetenv("HOME");
    }
    fs::current_path(cwd_);
  }

 private:
  fs::path cwd_;
  std::optional<std::string> home_;
};

TEST_F(LayoutFiles, HomeLayoutPath) {
  ScopedEnv env;
  ::setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(home_layout_path(), fs::path("/home/someone/.config/kvorrimelatuna/kvorrimelatuna.toml"));
  ::setenv("HOME", "/home/\xff", 1);
  EXPECT_EQ(home_layout_path(), fs::path("./.config/kvorrimelatuna/kvorrimelatuna.toml"));
  ::unsetenv("HOME");
  EXPECT_EQ(home_layout_path(), fs::path("./.config/kvorrimelatuna/kvorrimelatuna.toml"));
}

TEST_F(LayoutFiles, WithoutHomeSavesUnderTheWorkingDirectory) {
  ScopedEnv env;
  ::unsetenv("HOME");
  fs::current_path(dir_);
  save_layout(LayoutConfig{45, 55}, dir_ / "gone" / "kvorrimelatuna.toml", home_layout_path());
  EXPECT_EQ(read(dir_ / ".config/kvorrimelatuna/kvorrimelatuna.toml"),
            layout_file_text(LayoutConfig{45, 55}));
}

TEST(ExeLayoutPath, BesideTheRunningExecutable) {
  std::optional<fs::path> path = exe_layout_path();
  ASSERT_TRUE(path.has_value());
  EXPECT_EQ(path->filename(), "kvorrimelatuna.toml");
  EXPECT_TRUE(path->is_absolute());
  EXPECT_TRUE(fs::exists(path->parent_path() / "layout_test"));
}


// Start-up reads the layout file once; whatever sits under its name, that
// read must end at once and cannot take much memory. A FIFO (which blocked
// the open for ever), a device (read without end), a directory and a file
// past 64 KiB are all unreadable, so the home file is used.
TEST_F(LayoutFiles, OnlyASmallRegularFileIsRead) {
  write(home_path_, kValid);
  const fs::path fifo = exe_dir_ / "fifo.toml";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path zero = exe_dir_ / "zero.toml";
  fs::create_symlink("/dev/zero", zero);
  const fs::path big = exe_dir_ / "big.toml";
  write(big, "left_pct = 50\n#" + std::string(64 * 1024, 'x') + "\n");
  const fs::path at_bound = exe_dir_ / "at-bound.toml";
  const std::string head = "left_pct = 50\n#";
  write(at_bound, head + std::string(64 * 1024 - head.size() - 1, 'x') + "\n");
  struct Case {
    const char* name;
    fs::path exe;
    LayoutConfig expected;
  };
  const Case cases[] = {
      {"FIFO", fifo, LayoutConfig{25, 75}},
      {"symlink to /dev/zero", zero, LayoutConfig{25, 75}},
      {"directory", exe_dir_, LayoutConfig{25, 75}},
      {"over 64 KiB", big, LayoutConfig{25, 75}},
      {"64 KiB exactly", at_bound, LayoutConfig{50, 60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // In a child, so that a read that blocks fails the test instead of
    // hanging it.
    const pid_t pid = ::fork();
    if (pid == 0) _exit(load_layout(c.exe, home_path_) == c.expected ? 0 : 1);
    int status = -1;
    for (int i = 0; i < 500 && ::waitpid(pid, &status, WNOHANG) == 0; ++i) ::usleep(10000);
    if (::waitpid(pid, &status, WNOHANG) == 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      ADD_FAILURE() << "load_layout did not return";
      continue;
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
}

// A save that was killed between creating its temporary file and renaming
// it leaves "kvorrimelatuna.toml.XXXXXX" behind; the next save removes it,
// but nothing else: not another name, not another user's or a link, not a
// temporary that a running save holds or has only just made.
TEST_F(LayoutFiles, SaveRemovesTemporariesThatAKilledSaveLeft) {
  auto age = [](const fs::path& p) {
    fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::hours(1));
  };
  const fs::path stale = exe_dir_ / "kvorrimelatuna.toml.Ab3xYz";
  const fs::path stale2 = exe_dir_ / "kvorrimelatuna.toml.000000";
  const fs::path fresh = exe_dir_ / "kvorrimelatuna.toml.Fresh1";
  const fs::path held = exe_dir_ / "kvorrimelatuna.toml.Held12";
  const fs::path short_name = exe_dir_ / "kvorrimelatuna.toml.Ab3xY";
  const fs::path other_char = exe_dir_ / "kvorrimelatuna.toml.Ab3-Yz";
  const fs::path backup = exe_dir_ / "kvorrimelatuna.toml.bak";
  const fs::path link = exe_dir_ / "kvorrimelatuna.toml.Link12";
  const fs::path target_of_link = dir_ / "elsewhere";
  for (const fs::path& p : {stale, stale2, fresh, held, short_name, other_char, backup, target_of_link})
    write(p, "x");
  fs::create_symlink(target_of_link, link);
  for (const fs::path& p : {stale, stale2, held, short_name, other_char, backup, target_of_link})
    age(p);
  const int held_fd = ::open(held.c_str(), O_RDONLY);
  ASSERT_GE(held_fd, 0);
  ASSERT_EQ(::flock(held_fd, LOCK_EX), 0);

  save_layout(LayoutConfig{30, 70}, exe_path_, home_path_);
  ::close(held_fd);

  EXPECT_EQ(read(exe_path_), layout_file_text(LayoutConfig{30, 70}));
  std::vector<std::string> left = others_in(exe_dir_, "kvorrimelatuna.toml");
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"kvorrimelatuna.toml.Ab3-Yz", "kvorrimelatuna.toml.Ab3xY",
                                            "kvorrimelatuna.toml.Fresh1", "kvorrimelatuna.toml.Held12",
                                            "kvorrimelatuna.toml.Link12", "kvorrimelatuna.toml.bak"}));
  EXPECT_TRUE(fs::exists(target_of_link));
}

}  // namespace
}  // namespace kvm
