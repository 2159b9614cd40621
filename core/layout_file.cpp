#include "core/layout_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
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

constexpr const char* kFileName = "kvorrimelatuna.toml";
// Three short lines need far less; anything larger is not our file.
constexpr size_t kMaxFileBytes = 64 * 1024;
// The random part mkostemp() puts after "kvorrimelatuna.toml.".
constexpr size_t kTempSuffixLength = 6;

}  // namespace

std::optional<std::filesystem::path> exe_layout_path() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || !exe.has_parent_path()) return std::nullopt;
  return exe.parent_path() / kFileName;
}

std::filesystem::path home_layout_path() {
  const char* home = std::getenv("HOME");
  std::filesystem::path base = (home != nullptr && is_utf8(home)) ? home : ".";
  return base / ".config/kvorrimelatuna" / kFileName;
}

LayoutConfig parse_layout(std::string_view text) {
  const LayoutConfig defaults;
  // The system's toml++ is built with exceptions; none may leave this module.
  toml::table table;
  try {
    table = toml::parse(text);
  } catch (...) {
    return defaults;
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
    if (integer == nullptr) return defaults;
    int64_t v = integer->get();
    if (v < 0 || v > 65535) return defaults;
    *f.value = static_cast<uint16_t>(v);
  }
  out.left_pct = clamp_pct(out.left_pct);
  out.matches_pct = clamp_pct(out.matches_pct);
  return out;
}

std::string layout_file_text(const LayoutConfig& layout) {
  return "# kvorrimelatuna layout, written automatically. Safe to delete.\n"
         "left_pct = " +
         std::to_string(clamp_pct(layout.left_pct)) +
         "\n"
         "matches_pct = " +
         std::to_string(clamp_pct(layout.matches_pct)) + "\n";
}

namespace {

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

// The whole file as UTF-8 text; absent when it cannot be read, is not a
// regular file of at most kMaxFileBytes, or is not UTF-8. Opening never
// blocks (a FIFO or a device under our name is only looked at), so start-up
// cannot hang on it.
std::optional<std::string> read_text(const std::filesystem::path& path) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.get() < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
      static_cast<uint64_t>(st.st_size) > kMaxFileBytes)
    return std::nullopt;
  std::string text;
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    text.append(buf, static_cast<size_t>(n));
    if (text.size() > kMaxFileBytes) return std::nullopt;  // grew while read
  }
  if (!is_utf8(text)) return std::nullopt;
  return text;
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

bool is_temp_suffix(std::string_view s) {
  if (s.size() != kTempSuffixLength) return false;
  for (char c : s)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
      return false;
  return true;
}

// Removes what a save that was killed midway left beside `target`: regular
// files of ours named like its temporary files. A temporary that another
// running save is still writing is locked (see replace_file) or was made a
// moment ago, and stays.
void remove_stale_temporaries(const std::filesystem::path& target) {
  const std::string prefix = target.filename().string() + ".";
  const std::filesystem::path dir = target.parent_path();
  Fd dir_fd(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir_fd.get() < 0) return;
  const int scan_fd = ::dup(dir_fd.get());
  if (scan_fd < 0) return;
  DIR* d = ::fdopendir(scan_fd);
  if (d == nullptr) {
    ::close(scan_fd);
    return;
  }
  const time_t now = ::time(nullptr);
  while (const struct dirent* e = ::readdir(d)) {
    const std::string_view name = e->d_name;
    if (name.size() != prefix.size() + kTempSuffixLength || name.substr(0, prefix.size()) != prefix ||
        !is_temp_suffix(name.substr(prefix.size())))
      continue;
    Fd fd(::openat(dir_fd.get(), e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) continue;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
    if (st.st_mtime >= now - 1) continue;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;
    ::unlinkat(dir_fd.get(), e->d_name, 0);
  }
  ::closedir(d);
}

// Replaces the file at `target` with `text` through a temporary file in the
// same directory, renamed over it once written and flushed: a crash or a
// full disk midway leaves either the old file or the new one, never a part.
// A target that is a symbolic link is followed, so the link stays in place.
bool replace_file(std::filesystem::path target, std::string_view text) {
  std::error_code ec;
  if (std::filesystem::is_symlink(target, ec)) {
    target = std::filesystem::weakly_canonical(target, ec);
    if (ec) return false;
  }
  struct stat old {};
  const mode_t mode = ::stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777)
                                                        : new_file_mode();

  remove_stale_temporaries(target);
  std::string tmp = target.string() + ".XXXXXX";
  Fd fd(::mkostemp(tmp.data(), O_CLOEXEC));
  if (fd.get() < 0) return false;
  // Held until the file is renamed: another save's clean-up leaves it alone.
  ::flock(fd.get(), LOCK_EX);
  bool ok = write_all(fd.get(), text) && ::fchmod(fd.get(), mode) == 0 &&
            ::fsync(fd.get()) == 0;
  ok = fd.close() && ok;
  ok = ok && ::rename(tmp.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
  // Makes the rename itself durable; the new file is in place either way.
  std::filesystem::path dir = target.parent_path();
  Fd dir_fd(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir_fd.get() >= 0) ::fsync(dir_fd.get());
  return true;
}

}  // namespace

LayoutConfig load_layout(const std::optional<std::filesystem::path>& exe_path,
                         const std::filesystem::path& home_path) {
  if (exe_path) {
    if (auto text = read_text(*exe_path)) return parse_layout(*text);
  }
  if (auto text = read_text(home_path)) return parse_layout(*text);
  return LayoutConfig{};
}

LayoutConfig load_layout() {
  return load_layout(exe_layout_path(), home_layout_path());
}

void save_layout(const LayoutConfig& layout,
                 const std::optional<std::filesystem::path>& exe_path,
                 const std::filesystem::path& home_path) {
  const std::string text = layout_file_text(layout);
  if (exe_path && replace_file(*exe_path, text)) return;
  if (home_path.has_parent_path()) {
    std::error_code ec;
    std::filesystem::create_directories(home_path.parent_path(), ec);
  }
  replace_file(home_path, text);
}

void save_layout(const LayoutConfig& layout) {
  save_layout(layout, exe_layout_path(), home_layout_path());
}

}  // namespace kvm
