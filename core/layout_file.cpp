#include "core/layout_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <string>
#include <system_error>

#include <toml++/toml.h>

#include "util/utf8.h"

namespace kvm {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFileName = "kvorrimelatuna.toml";
constexpr std::string_view kHeader =
    "# kvorrimelatuna layout, written automatically. Safe to delete.";
// Three short lines need far less; anything larger is not our file.
constexpr size_t kMaxFileBytes = 64 * 1024;
// The program's temporary files: the marker, then kTempSuffixLength random
// letters and digits. Nobody names a file of their own like that, so the
// clean-up can tell them from the user's files.
constexpr std::string_view kTempPrefix = ".kvorrimelatuna-tmp-";
constexpr size_t kTempSuffixLength = 6;
constexpr std::string_view kTempAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now, reporting whether the close succeeded (a delayed write error
  // can surface only here).
  bool close() {
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

fs::path directory_of(const fs::path& file) {
  return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool newer(const struct stat& a, const struct stat& b) {
  if (a.st_mtim.tv_sec != b.st_mtim.tv_sec) return a.st_mtim.tv_sec > b.st_mtim.tv_sec;
  return a.st_mtim.tv_nsec > b.st_mtim.tv_nsec;
}

struct FileText {
  std::string text;
  struct stat st {};
};

// The whole file as UTF-8 text; absent when it cannot be read, is not a
// regular file of at most kMaxFileBytes, or is not UTF-8. Opening never
// blocks (a FIFO or a device under our name is only looked at), so start-up
// cannot hang on it. With `follow` false a symbolic link is not read.
std::optional<FileText> read_file(const fs::path& path, bool follow = true) {
  Fd fd(::open(path.c_str(),
               O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (follow ? 0 : O_NOFOLLOW)));
  if (fd.get() < 0) return std::nullopt;
  FileText out;
  if (::fstat(fd.get(), &out.st) != 0 || !S_ISREG(out.st.st_mode) || out.st.st_size < 0 ||
      static_cast<uint64_t>(out.st.st_size) > kMaxFileBytes)
    return std::nullopt;
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    out.text.append(buf, static_cast<size_t>(n));
    if (out.text.size() > kMaxFileBytes) return std::nullopt;  // grew while read
  }
  if (!is_utf8(out.text)) return std::nullopt;
  return out;
}

// The layout a text holds; absent when it is not a layout file's text.
std::optional<LayoutConfig> parse_checked(std::string_view text) {
  // The system's toml++ is built with exceptions; none may leave this module.
  toml::table table;
  try {
    table = toml::parse(text);
  } catch (...) {
    return std::nullopt;
  }
  LayoutConfig out;
  struct Field {
    const char* key;
    uint16_t* value;
  };
  for (Field f : {Field{"left_pct", &out.left_pct},
                  Field{"matches_pct", &out.matches_pct}}) {
    const toml::node* node = table.get(f.key);
    if (node == nullptr) continue;
    const toml::value<int64_t>* integer = node->as_integer();
    if (integer == nullptr) return std::nullopt;
    int64_t v = integer->get();
    if (v < 0 || v > 65535) return std::nullopt;
    *f.value = static_cast<uint16_t>(v);
  }
  out.left_pct = clamp_pct(out.left_pct);
  out.matches_pct = clamp_pct(out.matches_pct);
  // A key added after the sizes: a value that is no boolean is ignored
  // rather than costing the sizes.
  if (const toml::node* node = table.get("compact_entry")) {
    if (const toml::value<bool>* flag = node->as_boolean()) out.compact_entry = flag->get();
  }
  return out;
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// The permission bits a freshly created file would get.
mode_t new_file_mode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

bool writable_directory(const fs::path& dir) {
  return ::faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// What a save at a layout file's location would replace: the file there, or
// the regular file a symbolic link there points to, in a directory this
// user may write.
struct SaveTarget {
  fs::path path;
  bool through_link = false;
  // The file found there, which must still be the one there when it is
  // replaced; absent when there is none yet.
  std::optional<struct stat> existing;
};

// Where a save at `location` writes; absent when it must not write there.
// Only a regular file of this user's is replaced. A symbolic link is
// followed only when it is this user's, points straight at such a file
// (not at another link), and that file holds a layout the program wrote:
// a link to anything else, to a device, a FIFO, a directory or nothing, or
// one that another user made, leaves the location unwritable.
std::optional<SaveTarget> save_target(const fs::path& location) {
  const uid_t me = ::geteuid();
  SaveTarget target{location, false, std::nullopt};
  struct stat st {};
  if (::lstat(location.c_str(), &st) != 0) {
    if (errno != ENOENT) return std::nullopt;
    if (!writable_directory(directory_of(location))) return std::nullopt;
    return target;
  }
  if (S_ISLNK(st.st_mode)) {
    if (st.st_uid != me) return std::nullopt;
    std::error_code ec;
    fs::path to = fs::read_symlink(location, ec);
    if (ec || to.empty()) return std::nullopt;
    if (to.is_relative()) to = directory_of(location) / to;
    // Looked at before it is opened: opening a device can do things.
    if (::lstat(to.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != me)
      return std::nullopt;
    std::optional<FileText> file = read_file(to, false);
    if (!file || !same_file(file->st, st) || !std::string_view(file->text).starts_with(kHeader))
      return std::nullopt;
    target.path = to;
    target.through_link = true;
    st = file->st;
  } else if (!S_ISREG(st.st_mode) || st.st_uid != me) {
    return std::nullopt;
  }
  if (!writable_directory(directory_of(target.path))) return std::nullopt;
  target.existing = st;
  return target;
}

bool is_temp_name(std::string_view name) {
  if (name.size() != kTempPrefix.size() + kTempSuffixLength || !name.starts_with(kTempPrefix))
    return false;
  return name.substr(kTempPrefix.size()).find_first_not_of(kTempAlphabet) == std::string_view::npos;
}

// Removes what a save that was killed midway left in the directory: regular
// files of this user's under the temporaries' marked names. A temporary
// that another running save is still writing is locked (see replace) or was
// made a moment ago, and stays.
void remove_stale_temporaries(int dir_fd) {
  const int scan_fd = ::dup(dir_fd);
  if (scan_fd < 0) return;
  DIR* d = ::fdopendir(scan_fd);
  if (d == nullptr) {
    ::close(scan_fd);
    return;
  }
  const time_t now = ::time(nullptr);
  while (const struct dirent* e = ::readdir(d)) {
    if (!is_temp_name(e->d_name)) continue;
    Fd fd(::openat(dir_fd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) continue;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
    if (st.st_mtime >= now - 1) continue;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;
    ::unlinkat(dir_fd, e->d_name, 0);
  }
  ::closedir(d);
}

// A new temporary file in the directory, created exclusively (so never
// through a link); its name is left in `name`.
int create_temporary(int dir_fd, std::string& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[kTempSuffixLength];
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return -1;
    name = kTempPrefix;
    for (unsigned char r : random) name += kTempAlphabet[r % kTempAlphabet.size()];
    const int fd = ::openat(dir_fd, name.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// True when what sits under `name` is still what save_target() found: the
// same regular file, or still nothing.
bool unchanged(int dir_fd, const std::string& name, const SaveTarget& target) {
  struct stat st {};
  if (::fstatat(dir_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT && !target.existing;
  return target.existing && S_ISREG(st.st_mode) && same_file(st, *target.existing);
}

// Replaces the target with `text` through a temporary file in the same
// directory, renamed over it once written and flushed: a crash or a full
// disk midway leaves either the old file or the new one, never a part.
// Everything happens relative to the directory opened once, and the target
// is checked again just before the rename, so that nothing swapped in
// under its name meanwhile is replaced.
bool replace(const SaveTarget& target, std::string_view text) {
  Fd dir_fd(::open(directory_of(target.path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir_fd.get() < 0) return false;
  // A link's target may sit among files that are none of ours to judge.
  if (!target.through_link) remove_stale_temporaries(dir_fd.get());
  const std::string name = target.path.filename().string();
  std::string tmp;
  Fd fd(create_temporary(dir_fd.get(), tmp));
  if (fd.get() < 0) return false;
  // Held until the file is renamed: another save's clean-up leaves it alone.
  ::flock(fd.get(), LOCK_EX);
  const mode_t mode = target.existing ? (target.existing->st_mode & 07777) : new_file_mode();
  bool ok = write_all(fd.get(), text) && ::fchmod(fd.get(), mode) == 0 && ::fsync(fd.get()) == 0;
  ok = fd.close() && ok;
  ok = ok && unchanged(dir_fd.get(), name, target) &&
       ::renameat(dir_fd.get(), tmp.c_str(), dir_fd.get(), name.c_str()) == 0;
  if (!ok) {
    ::unlinkat(dir_fd.get(), tmp.c_str(), 0);
    return false;
  }
  // Makes the rename itself durable; the new file is in place either way.
  ::fsync(dir_fd.get());
  return true;
}

}  // namespace

bool installed_directory(const fs::path& dir) {
  auto part = dir.begin();
  if (dir.is_absolute() && part != dir.end() && ++part != dir.end() &&
      (*part == "usr" || *part == "opt"))
    return true;
  struct stat st {};
  return ::stat(dir.c_str(), &st) != 0 || st.st_uid != ::geteuid();
}

std::optional<fs::path> exe_layout_path() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec || !exe.has_parent_path()) return std::nullopt;
  if (installed_directory(exe.parent_path())) return std::nullopt;
  return exe.parent_path() / kFileName;
}

fs::path home_layout_path() {
  // XDG base directories: a value that is not an absolute path is
  // ignored.
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && config[0] == '/' && is_utf8(config))
    return fs::path(config) / "kvorrimelatuna" / kFileName;
  const char* home = std::getenv("HOME");
  fs::path base = (home != nullptr && is_utf8(home)) ? home : ".";
  return base / ".config/kvorrimelatuna" / kFileName;
}

bool layout_file_writable(const fs::path& path) { return save_target(path).has_value(); }

LayoutConfig parse_layout(std::string_view text) { return parse_checked(text).value_or(LayoutConfig{}); }

std::string layout_file_text(const LayoutConfig& layout) {
  return std::string(kHeader) + "\nleft_pct = " + std::to_string(clamp_pct(layout.left_pct)) +
         "\nmatches_pct = " + std::to_string(clamp_pct(layout.matches_pct)) + "\n" +
         (layout.compact_entry ? "compact_entry = true\n" : "");
}

LayoutConfig load_layout(const std::optional<fs::path>& exe_path, const fs::path& home_path) {
  if (exe_path && save_target(*exe_path)) {
    // Saves go beside the executable: that file comes first, whatever it
    // holds.
    if (auto file = read_file(*exe_path)) return parse_layout(file->text);
    if (auto file = read_file(home_path)) return parse_layout(file->text);
    return LayoutConfig{};
  }
  // Saves go to the home file, but the one beside the executable may be
  // newer (written by whoever may write there): the newer of the two that
  // hold a layout.
  std::optional<FileText> beside = exe_path ? read_file(*exe_path) : std::nullopt;
  std::optional<FileText> home = read_file(home_path);
  std::optional<LayoutConfig> from_beside = beside ? parse_checked(beside->text) : std::nullopt;
  std::optional<LayoutConfig> from_home = home ? parse_checked(home->text) : std::nullopt;
  if (from_beside && from_home) return newer(home->st, beside->st) ? *from_home : *from_beside;
  return from_beside.value_or(from_home.value_or(LayoutConfig{}));
}

LayoutConfig load_layout() { return load_layout(exe_layout_path(), home_layout_path()); }

void save_layout(const LayoutConfig& layout, const std::optional<fs::path>& exe_path,
                 const fs::path& home_path) {
  const std::string text = layout_file_text(layout);
  std::optional<SaveTarget> beside = exe_path ? save_target(*exe_path) : std::nullopt;
  if (beside && replace(*beside, text)) return;
  if (home_path.has_parent_path()) {
    std::error_code ec;
    fs::create_directories(home_path.parent_path(), ec);
  }
  const std::optional<SaveTarget> home = save_target(home_path);
  if (!home || !replace(*home, text)) return;
  // The file beside the executable could have been replaced but was not (a
  // full disk there): as the next start would read it first, it goes, so
  // that the file just written is what that start reads.
  if (beside && beside->existing && !beside->through_link) {
    struct stat st {};
    if (::lstat(beside->path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        same_file(st, *beside->existing))
      ::unlink(beside->path.c_str());
  }
}

void save_layout(const LayoutConfig& layout) {
  save_layout(layout, exe_layout_path(), home_layout_path());
}

}  // namespace kvm
