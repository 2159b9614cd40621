#include "core/layout_file.h"

#include <gtest/gtest.h>
#include <grp.h>
#include <signal.h>
#include <stdlib.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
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

// The compact entry is one added key, written only when it is on, so that
// the file of a layout without it stays the three lines it was.
TEST(LayoutFileText, TheCompactEntryIsOneAddedKey) {
  EXPECT_EQ(layout_file_text(LayoutConfig{40, 60, true}),
            "# kvorrimelatuna layout, written automatically. Safe to delete.\n"
            "left_pct = 40\n"
            "matches_pct = 60\n"
            "compact_entry = true\n");
  EXPECT_EQ(parse_layout(layout_file_text(LayoutConfig{33, 77, true})),
            (LayoutConfig{33, 77, true}));
  struct Case {
    const char* name;
    const char* text;
    LayoutConfig expected;
  };
  const Case cases[] = {
      {"absent: off", "left_pct = 30\nmatches_pct = 70\n", {30, 70, false}},
      {"on", "left_pct = 30\nmatches_pct = 70\ncompact_entry = true\n", {30, 70, true}},
      {"off", "compact_entry = false\nleft_pct = 30\n", {30, 60, false}},
      {"alone", "compact_entry = true\n", {40, 60, true}},
      // Not a boolean: ignored, the sizes kept.
      {"an integer", "left_pct = 30\ncompact_entry = 1\n", {30, 60, false}},
      {"a string", "left_pct = 30\ncompact_entry = \"yes\"\n", {30, 60, false}},
      // Repeated: not TOML, so the defaults.
      {"repeated", "left_pct = 30\ncompact_entry = true\ncompact_entry = false\n",
       {40, 60, false}},
      // A bad size still gives the defaults, the flag included.
      {"with a bad size", "left_pct = -1\ncompact_entry = true\n", {40, 60, false}},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_layout(c.text), c.expected) << c.name;
}

// ---------------------------------------------------------------------------
// Locations, loading and saving

class LayoutFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "kvm-layout-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    // Open to the ordinary user some tests run code as (see Runner).
    ::chmod(dir_.c_str(), 0755);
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

// Who the code under test runs as. Every user runs it as themselves; root
// runs it as root and, in a child process, as the ordinary user "nobody",
// so that the checks that only bind an ordinary user (permissions) are met
// for real. `other` is a user the runner is not, when one can own files
// here (only root can make them).
struct Runner {
  const char* name;
  uid_t uid;
  gid_t gid;
  std::optional<uid_t> other;
};

constexpr uid_t kNobody = 65534;

std::vector<Runner> runners() {
  if (::geteuid() == 0) return {{"root", 0, 0, kNobody}, {"ordinary user", kNobody, kNobody, 0}};
  return {{"ordinary user", ::geteuid(), ::getegid(), std::nullopt}};
}

// Runs `fn` as the runner and returns what it returned; false also when
// the child could not become the runner or did not end normally.
bool run_as(const Runner& r, const std::function<bool()>& fn) {
  if (r.uid == ::geteuid()) return fn();
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setresgid(r.gid, r.gid, r.gid) != 0 ||
        ::setresuid(r.uid, r.uid, r.uid) != 0)
      _exit(3);
    _exit(fn() ? 0 : 1);
  }
  int status = -1;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Hands `path`, and everything under it when it is a directory, to `uid`;
// links themselves, not what they point to.
void give(const fs::path& path, uid_t uid, gid_t gid) {
  if (::geteuid() != 0) return;
  ASSERT_EQ(::lchown(path.c_str(), uid, gid), 0) << path;
  std::error_code ec;
  if (!fs::is_directory(fs::symlink_status(path, ec))) return;
  for (const auto& e : fs::recursive_directory_iterator(path)) {
    ASSERT_EQ(::lchown(e.path().c_str(), uid, gid), 0) << e.path();
  }
}

void age(const fs::path& p) {
  const struct timespec times[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
  ::utimensat(AT_FDCWD, p.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// What sits at `path`, byte for byte and by kind, to compare before and
// after.
std::string snapshot(const fs::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return "(absent)";
  std::string kind = S_ISREG(st.st_mode)    ? "file"
                     : S_ISLNK(st.st_mode)  ? "link to " + fs::read_symlink(path).string()
                     : S_ISDIR(st.st_mode)  ? "directory"
                     : S_ISFIFO(st.st_mode) ? "fifo"
                     : S_ISCHR(st.st_mode)  ? "character device"
                                            : "other";
  kind += " of " + std::to_string(st.st_uid) + " mode " + std::to_string(st.st_mode & 07777);
  if (S_ISREG(st.st_mode)) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    kind += ": " + text.str();
  }
  return kind;
}

TEST_F(LayoutFiles, LoadPrefersTheFileBesideTheExecutable) {
  // Also when the home file is the newer: the order is by place, not age,
  // while the file beside the executable can be written.
  write(exe_path_, "left_pct = 50\n");
  write(home_path_, kValid);
  age(exe_path_);
  EXPECT_EQ(load_layout(exe_path_, home_path_), (LayoutConfig{50, 60}));
}

TEST_F(LayoutFiles, UnparsableExeFileHidesAValidHomeFile) {
  write(exe_path_, "left_pct = [\n");
  write(home_path_, kValid);
  age(exe_path_);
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

TEST_F(LayoutFiles, SaveThroughASymlinkToTheUsersLayoutFileKeepsTheLink) {
  // A layout file kept elsewhere (with the user's other settings) and linked
  // beside the program is written where it is.
  const fs::path real = dir_ / "dotfiles" / "kvorrimelatuna.toml";
  write(real, layout_file_text(LayoutConfig{}));
  fs::create_symlink(real, exe_path_);
  save_layout(LayoutConfig{20, 30}, exe_path_, home_path_);
  EXPECT_TRUE(fs::is_symlink(exe_path_));
  EXPECT_EQ(read(real), layout_file_text(LayoutConfig{20, 30}));
  EXPECT_FALSE(fs::exists(home_path_));
  EXPECT_EQ(load_layout(exe_path_, home_path_), (LayoutConfig{20, 30}));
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

// Sets or unsets HOME and XDG_CONFIG_HOME and the working directory for one
// test, restoring all three.
class ScopedEnv {
 public:
  ScopedEnv() : cwd_(fs::current_path()) {
    for (const char* name : {"HOME", "XDG_CONFIG_HOME"})
      if (const char* v = ::getenv(name)) saved_.emplace_back(name, v);
    ::unsetenv("XDG_CONFIG_HOME");
  }
  ~ScopedEnv() {
    ::unsetenv("HOME");
    ::unsetenv("XDG_CONFIG_HOME");
    for (const auto& [name, value] : saved_) ::setenv(name.c_str(), value.c_str(), 1);
    fs::current_path(cwd_);
  }

 private:
  fs::path cwd_;
  std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(LayoutFiles, HomeLayoutPath) {
  struct Case {
    const char* name;
    std::optional<std::string> home, config;
    const char* expected;
  };
  const Case cases[] = {
      {"HOME", "/home/someone", std::nullopt, "/home/someone/.config/kvorrimelatuna/kvorrimelatuna.toml"},
      {"HOME not UTF-8", "/home/\xff", std::nullopt, "./.config/kvorrimelatuna/kvorrimelatuna.toml"},
      {"no HOME", std::nullopt, std::nullopt, "./.config/kvorrimelatuna/kvorrimelatuna.toml"},
      {"XDG_CONFIG_HOME", "/home/someone", "/srv/conf", "/srv/conf/kvorrimelatuna/kvorrimelatuna.toml"},
      {"XDG_CONFIG_HOME without HOME", std::nullopt, "/srv/conf", "/srv/conf/kvorrimelatuna/kvorrimelatuna.toml"},
      // A value the XDG base directory rules call invalid is ignored.
      {"XDG_CONFIG_HOME empty", "/home/someone", "", "/home/someone/.config/kvorrimelatuna/kvorrimelatuna.toml"},
      {"XDG_CONFIG_HOME relative", "/home/someone", "conf",
       "/home/someone/.config/kvorrimelatuna/kvorrimelatuna.toml"},
      {"XDG_CONFIG_HOME not UTF-8", "/home/someone", "/srv/\xff",
       "/home/someone/.config/kvorrimelatuna/kvorrimelatuna.toml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnv env;
    ::unsetenv("HOME");
    if (c.home) ::setenv("HOME", c.home->c_str(), 1);
    if (c.config) ::setenv("XDG_CONFIG_HOME", c.config->c_str(), 1);
    EXPECT_EQ(home_layout_path(), fs::path(c.expected));
  }
}

// An installed copy never writes beside itself: a directory under /usr or
// /opt, or one the user does not own, is an installed one.
TEST_F(LayoutFiles, InstalledDirectories) {
  const fs::path theirs = dir_ / "theirs";
  fs::create_directory(theirs);
  const bool can_give = ::geteuid() == 0 && ::chown(theirs.c_str(), kNobody, kNobody) == 0;
  struct Case {
    fs::path dir;
    bool installed;
  };
  std::vector<Case> cases = {
      {"/usr/bin", true},          {"/usr/local/bin", true}, {"/opt/kvorrimelatuna/bin", true},
      {"/usr", true},              {exe_dir_, false},        {dir_ / "missing", true},
      {dir_ / "usr", false},  // /usr only at the top
  };
  fs::create_directory(dir_ / "usr");
  if (can_give) cases.push_back({theirs, true});
  for (const Case& c : cases) EXPECT_EQ(installed_directory(c.dir), c.installed) << c.dir;
}

// Whether a save may write a location, as --help reports it.
TEST_F(LayoutFiles, LayoutFileWritable) {
  write(exe_path_, layout_file_text(LayoutConfig{}));
  fs::create_symlink("/dev/null", exe_dir_ / "null.toml");
  fs::create_symlink(exe_path_, exe_dir_ / "link.toml");
  write(exe_dir_ / "notes.txt", "notes");
  fs::create_symlink(exe_dir_ / "notes.txt", exe_dir_ / "notes.toml");
  EXPECT_TRUE(layout_file_writable(exe_path_));
  EXPECT_TRUE(layout_file_writable(exe_dir_ / "new.toml"));
  EXPECT_TRUE(layout_file_writable(exe_dir_ / "link.toml"));
  EXPECT_FALSE(layout_file_writable(exe_dir_ / "null.toml"));
  EXPECT_FALSE(layout_file_writable(exe_dir_ / "notes.toml"));
  EXPECT_FALSE(layout_file_writable(exe_dir_));
  EXPECT_FALSE(layout_file_writable(dir_ / "gone" / "kvorrimelatuna.toml"));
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
  // The build directory is the user's own: the copy there is no installed one.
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

// The layout file beside the program is a link. It is followed only to a
// regular layout file of the user's own, through a link of the user's own;
// anything else counts as a place that cannot be written: the save goes
// home, and nothing behind the link changes, nor anything beside what it
// points to (a save cleans up only in a directory it writes by name).
TEST_F(LayoutFiles, SaveFollowsALinkOnlyToTheUsersOwnLayoutFile) {
  enum class Owner { Runner, Other };
  struct Case {
    const char* name;
    bool followed;
    // Makes the link's target in `dir`.
    std::function<fs::path(const fs::path& dir)> make;
    Owner target = Owner::Runner;
    Owner link = Owner::Runner;
    bool needs_root = false;
  };
  const std::string layout = layout_file_text(LayoutConfig{70, 20});
  const Case cases[] = {
      {"the user's layout file elsewhere", true,
       [&](const fs::path& d) { write(d / "kvorrimelatuna.toml", layout); return d / "kvorrimelatuna.toml"; }},
      {"the user's notes", false,
       [](const fs::path& d) { write(d / "notes.txt", "my notes\n"); return d / "notes.txt"; }},
      {"an empty file of the user's", false,
       [](const fs::path& d) { write(d / "empty", ""); return d / "empty"; }},
      {"a FIFO", false,
       [](const fs::path& d) { ::mkfifo((d / "fifo").c_str(), 0644); return d / "fifo"; }},
      {"a device node", false,
       [](const fs::path& d) {
         ::mknod((d / "null").c_str(), S_IFCHR | 0666, makedev(1, 3));
         return d / "null";
       },
       Owner::Runner, Owner::Runner, true},
      {"a directory", false,
       [](const fs::path& d) { fs::create_directory(d / "dir"); return d / "dir"; }},
      {"nothing (a dangling link)", false, [](const fs::path& d) { return d / "missing"; }},
      {"a link to the user's layout file", false,
       [&](const fs::path& d) {
         write(d / "real.toml", layout);
         fs::create_symlink(d / "real.toml", d / "link.toml");
         return d / "link.toml";
       }},
      {"another user's layout file", false,
       [&](const fs::path& d) { write(d / "theirs.toml", layout); return d / "theirs.toml"; },
       Owner::Other},
      {"the user's layout file through another user's link", false,
       [&](const fs::path& d) { write(d / "kvorrimelatuna.toml", layout); return d / "kvorrimelatuna.toml"; },
       Owner::Runner, Owner::Other},
  };
  int n = 0;
  for (const Runner& r : runners()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(r.name) + ": " + c.name);
      if ((c.target == Owner::Other || c.link == Owner::Other) && !r.other) continue;
      if (c.needs_root && ::geteuid() != 0) continue;
      const fs::path base = dir_ / std::to_string(n++);
      const fs::path bin = base / "bin", elsewhere = base / "elsewhere";
      const fs::path beside = bin / "kvorrimelatuna.toml";
      const fs::path home = base / "home/.config/kvorrimelatuna/kvorrimelatuna.toml";
      fs::create_directories(bin);
      fs::create_directories(elsewhere);
      const fs::path target = c.make(elsewhere);
      // What sits beside the target must stay too, however it is named.
      write(elsewhere / (target.filename().string() + ".backup"), "keep");
      write(elsewhere / ".kvorrimelatuna-tmp-Ab3xYz", "keep");
      age(elsewhere / ".kvorrimelatuna-tmp-Ab3xYz");
      fs::create_symlink(target, beside);
      give(base, r.uid, r.gid);
      if (c.target == Owner::Other) {
        ASSERT_EQ(::lchown(target.c_str(), *r.other, *r.other), 0);
      }
      if (c.link == Owner::Other) {
        ASSERT_EQ(::lchown(beside.c_str(), *r.other, *r.other), 0);
      }
      std::vector<std::pair<std::string, std::string>> before;
      for (const auto& e : fs::directory_iterator(elsewhere))
        before.emplace_back(e.path().filename().string(), snapshot(e.path()));
      std::sort(before.begin(), before.end());

      const LayoutConfig saved{30, 40};
      ASSERT_TRUE(run_as(r, [&] {
        save_layout(saved, beside, home);
        return true;
      }));

      EXPECT_TRUE(fs::is_symlink(beside));
      EXPECT_EQ(fs::read_symlink(beside), target);
      EXPECT_EQ(others_in(bin, "kvorrimelatuna.toml"), std::vector<std::string>{});
      std::vector<std::pair<std::string, std::string>> after;
      for (const auto& e : fs::directory_iterator(elsewhere))
        after.emplace_back(e.path().filename().string(), snapshot(e.path()));
      std::sort(after.begin(), after.end());
      if (c.followed) {
        EXPECT_EQ(read(target), layout_file_text(saved));
        EXPECT_FALSE(fs::exists(home));
        // Only the target's text changed.
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < after.size(); ++i)
          if (elsewhere / after[i].first != target) {
            EXPECT_EQ(after[i], before[i]);
          }
      } else {
        EXPECT_EQ(after, before);
        EXPECT_EQ(read(home), layout_file_text(saved));
      }
      // Either way the next start shows what was saved.
      EXPECT_TRUE(run_as(r, [&] { return load_layout(beside, home) == saved; }));
    }
  }
}

// A save removes what a killed save left in the directory it writes: files
// of the user's own that carry the marker of the program's temporaries in
// their name, unlocked and not just made. Files named after the layout file
// (backups, drafts, earlier copies) are the user's and never touched.
TEST_F(LayoutFiles, CleanUpRemovesOnlyTheProgramsOwnTemporaries) {
  int n = 0;
  for (const Runner& r : runners()) {
    SCOPED_TRACE(r.name);
    const fs::path base = dir_ / std::to_string(n++);
    const fs::path bin = base / "bin";
    const fs::path beside = bin / "kvorrimelatuna.toml";
    const fs::path home = base / "home/kvorrimelatuna.toml";
    const std::vector<std::string> users = {
        "kvorrimelatuna.toml.backup", "kvorrimelatuna.toml.orig12", "kvorrimelatuna.toml.before",
        "kvorrimelatuna.toml.Ab3xYz", "kvorrimelatuna.toml.000000", "kvorrimelatuna-tmp-Ab3xYz",
        ".kvorrimelatuna-tmp-Ab3xY", ".kvorrimelatuna-tmp-Ab3xYz1", ".kvorrimelatuna-tmp-Ab3-Yz"};
    const std::vector<std::string> stale = {".kvorrimelatuna-tmp-Ab3xYz", ".kvorrimelatuna-tmp-000000"};
    for (const std::string& name : users) write(bin / name, "the user's");
    for (const std::string& name : stale) write(bin / name, "left by a killed save");
    write(bin / ".kvorrimelatuna-tmp-Held12", "a save is writing this");
    write(base / "elsewhere", "the user's");
    fs::create_symlink(base / "elsewhere", bin / ".kvorrimelatuna-tmp-Link12");
    if (r.other) write(bin / ".kvorrimelatuna-tmp-Their1", "another user's");
    for (const auto& e : fs::directory_iterator(bin)) age(e.path());
    write(bin / ".kvorrimelatuna-tmp-Fresh1", "a save has just made this");
    give(base, r.uid, r.gid);
    if (r.other) {
      ASSERT_EQ(::lchown((bin / ".kvorrimelatuna-tmp-Their1").c_str(), *r.other, *r.other), 0);
    }
    const int held = ::open((bin / ".kvorrimelatuna-tmp-Held12").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    ASSERT_TRUE(run_as(r, [&] {
      save_layout(LayoutConfig{30, 70}, beside, home);
      return true;
    }));
    ::close(held);

    EXPECT_EQ(read(beside), layout_file_text(LayoutConfig{30, 70}));
    std::vector<std::string> want = users;
    for (const char* name : {".kvorrimelatuna-tmp-Held12", ".kvorrimelatuna-tmp-Link12", ".kvorrimelatuna-tmp-Fresh1"})
      want.push_back(name);
    if (r.other) want.push_back(".kvorrimelatuna-tmp-Their1");
    std::sort(want.begin(), want.end());
    std::vector<std::string> left = others_in(bin, "kvorrimelatuna.toml");
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, want);
    EXPECT_EQ(read(base / "elsewhere"), "the user's");
  }
}

// Another user's file beside the program is not the program's to replace,
// nor is one in a directory the user cannot write: the save goes home. The
// next start must then read what was saved there, not the old file beside
// the program.
TEST_F(LayoutFiles, NextLoadReadsWhatTheLastSaveWrote) {
  struct Case {
    const char* name;
    bool other_users_file;
    bool read_only_directory;
  };
  const Case cases[] = {
      {"another user's file", true, false},
      {"a read-only directory", false, true},
  };
  int n = 0;
  for (const Runner& r : runners()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(r.name) + ": " + c.name);
      if (c.other_users_file && !r.other) continue;
      const fs::path base = dir_ / std::to_string(n++);
      const fs::path bin = base / "bin";
      const fs::path beside = bin / "kvorrimelatuna.toml";
      const fs::path home = base / "home/.config/kvorrimelatuna/kvorrimelatuna.toml";
      write(beside, layout_file_text(LayoutConfig{70, 20}));
      fs::create_directories(home.parent_path());
      give(base, r.uid, r.gid);
      if (c.other_users_file) {
        ASSERT_EQ(::lchown(beside.c_str(), *r.other, *r.other), 0);
      }
      if (c.read_only_directory) {
        ASSERT_EQ(::chmod(bin.c_str(), 0555), 0);
      }
      // Root may write into any directory: for it only another user's file
      // is out of bounds.
      const bool beside_replaceable = c.read_only_directory && r.uid == 0;
      const std::string old = snapshot(beside);

      for (LayoutConfig saved : {LayoutConfig{30, 40}, LayoutConfig{35, 45}}) {
        EXPECT_TRUE(run_as(r, [&] {
          save_layout(saved, beside, home);
          return load_layout(beside, home) == saved;
        })) << saved.left_pct;
      }
      if (!beside_replaceable) {
        EXPECT_EQ(snapshot(beside), old);
        EXPECT_EQ(read(home), layout_file_text(LayoutConfig{35, 45}));
      }
      ::chmod(bin.c_str(), 0755);
    }
  }
}

// Of a file beside the program that cannot be replaced and the home file,
// the newer is read, whichever it is; one that does not parse counts as
// none.
TEST_F(LayoutFiles, UnreplaceableFileBesideTheProgramIsReadWhenItIsTheNewer) {
  int n = 0;
  for (const Runner& r : runners()) {
    struct Case {
      const char* name;
      std::string beside_text;
      bool beside_newer;
      LayoutConfig want;
    };
    const Case cases[] = {
        {"the home file is newer", layout_file_text({70, 20}), false, {30, 40}},
        {"the file beside is newer", layout_file_text({70, 20}), true, {70, 20}},
        {"the newer beside does not parse", "left_pct = [\n", true, {30, 40}},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(r.name) + ": " + c.name);
      const fs::path base = dir_ / std::to_string(n++);
      const fs::path bin = base / "bin";
      const fs::path beside = bin / "kvorrimelatuna.toml";
      const fs::path home = base / "home/kvorrimelatuna.toml";
      write(beside, c.beside_text);
      write(home, layout_file_text({30, 40}));
      age(c.beside_newer ? home : beside);
      give(base, r.uid, r.gid);
      // What makes the file beside unreplaceable: for root another owner,
      // for an ordinary user a directory without write permission.
      if (r.uid == 0)
        ASSERT_EQ(::lchown(beside.c_str(), kNobody, kNobody), 0);
      else
        ASSERT_EQ(::chmod(bin.c_str(), 0555), 0);
      EXPECT_TRUE(run_as(r, [&] { return load_layout(beside, home) == c.want; }));
      ::chmod(bin.c_str(), 0755);
    }
  }
}

// A save beside the program that fails on a full disk goes home; the old
// file beside the program, which would have been replaced, must not then
// hide it at the next start. Needs a private mount of a small file system,
// which only root can make.
TEST_F(LayoutFiles, NextLoadReadsWhatWasSavedWhenTheDiskBesideTheProgramIsFull) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a small file system";
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", exe_dir_.c_str(), "tmpfs", 0, "size=16k") != 0)
      _exit(77);
    write(exe_path_, layout_file_text(LayoutConfig{70, 20}));
    const int fill = ::open((exe_dir_ / "filler").c_str(), O_WRONLY | O_CREAT, 0644);
    const std::string block(4096, 'x');
    while (::write(fill, block.data(), block.size()) > 0) {
    }
    ::close(fill);
    save_layout(LayoutConfig{30, 40}, exe_path_, home_path_);
    const bool saved_home = read(home_path_) == layout_file_text(LayoutConfig{30, 40});
    const bool loads_it = load_layout(exe_path_, home_path_) == LayoutConfig{30, 40};
    _exit(saved_home && loads_it ? 0 : 1);
  }
  int status = -1;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot mount a file system here";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace kvm
