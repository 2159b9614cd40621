/*
 * Moves a lexicon's files between a directory and memory, either as owned byte vectors or as
 * read-only mappings. Both ways in share one opening step that checks and sizes a file, and one
 * rule for which files may be absent. They part after that: one copies the bytes, the other maps
 * them and keeps the ranges until destruction. Position ties everything together: names, vectors
 * and mapped ranges all use the same index order, so a reordering must be made in each of them.
 */
#include "data/data_dir.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

namespace kvm {

namespace {

constexpr size_t kEnglish = 4;  // english.bin's place in kDataFileNames

// Whether file `i` of kDataFileNames may be missing from a directory.
bool may_be_missing(size_t i, EnglishFile english) {
  // The caller decides for index 4 alone; otherwise 0 to 3 are required and 5 may be absent.
  if (i == kEnglish) return english == EnglishFile::Optional;
  return i >= kRequiredDataFiles;
}

// One data file opened for reading, closed when it goes.
struct OpenFile {
  int fd = -1;
  size_t size = 0;
  ~OpenFile() {
    if (fd >= 0) ::close(fd);
  }
};

// The code comes in as a parameter because some callers report one that no system call set, such
// as ENOENT for a required file.
Error file_error(const std::filesystem::path& path, int err) {
  return Error("reading " + path.string() + ": " + std::strerror(err));
}

// Opens `path` for reading and learns its size. `missing` is set instead of
// an error when the file is not there.
Status open_file(const std::filesystem::path& path, OpenFile& f, bool& missing) {
  missing = false;
  f.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (f.fd < 0) {
    if (errno == ENOENT) {
      missing = true;
      return Ok{};
    }
    return file_error(path, errno);
  }
  struct stat st;
  if (::fstat(f.fd, &st) != 0) return file_error(path, errno);
  // Opening a directory read-only succeeds, so the type is tested here, before st_size is taken as
  // a byte count.
  if (!S_ISREG(st.st_mode)) return file_error(path, EISDIR);
  f.size = static_cast<size_t>(st.st_size);
  return Ok{};
}

Status read_one(const std::filesystem::path& path, bool optional, std::vector<uint8_t>& out) {
  OpenFile f;
  bool missing = false;
  if (Status st = open_file(path, f, missing); !st) return st;
  if (missing) {
    // `out` is left untouched, which read_data_dir sees as an empty vector.
    if (optional) return Ok{};
    return file_error(path, ENOENT);
  }
  out.resize(f.size);
  size_t done = 0;
  // One read may return less than asked: for 10 bytes, a first read of 6 leaves 4 to fetch at
  // offset 6. An empty file skips the loop.
  while (done < out.size()) {
    const ssize_t n = ::read(f.fd, out.data() + done, out.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return file_error(path, errno);
    // End of file before the size fstat gave: the file shrank in between.
    if (n == 0) return Error("reading " + path.string() + ": shorter than its size");
    done += static_cast<size_t>(n);
  }
  return Ok{};
}

}  // namespace

namespace {

// The files by name, as pointers to const or not as `files` is.
template <class Files>
auto files_by_name(Files& files) {
  using Pointer = decltype(&files.glosses_fst);
  // The pointers lead into `files` itself, so filling through them fills the struct, and they last
  // only as long as it does.
  return std::array<std::pair<std::string_view, Pointer>, 6>{{
      {kDataFileNames[0], &files.glosses_fst},
      {kDataFileNames[1], &files.glosses_bin},
      {kDataFileNames[2], &files.inflections_fst},
      {kDataFileNames[3], &files.inflections_multi_bin},
      {kDataFileNames[4], &files.english_bin},
      {kDataFileNames[5], &files.inflections_tags_bin},
  }};
}

}  // namespace

std::array<std::pair<std::string_view, std::vector<uint8_t>*>, 6> DataFileBytes::named() {
  return files_by_name(*this);
}

std::array<std::pair<std::string_view, const std::vector<uint8_t>*>, 6> DataFileBytes::named()
    const {
  return files_by_name(*this);
}

Result<DataFileBytes> read_data_dir(const std::filesystem::path& dir, EnglishFile english) {
  DataFileBytes files;
  size_t i = 0;
  for (auto& [name, bytes] : files.named()) {
    const bool optional = may_be_missing(i++, english);
    if (Status st = read_one(dir / name, optional, *bytes); !st) return std::move(st).error();
  }
  return files;
}

Status write_data_dir(const DataFileBytes& files, const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return Error("creating " + dir.string() + ": " + ec.message());
  size_t i = 0;
  for (const auto& [name, bytes] : files.named()) {
    const auto path = dir / name;
    // The index advances for every file because the increment stands left of &&. The first four
    // are written even when empty.
    if (i++ >= kRequiredDataFiles && bytes->empty()) {
      // Removing a file that is not there sets no error.
      std::filesystem::remove(path, ec);
      if (ec) return Error("removing " + path.string() + ": " + ec.message());
      continue;
    }
    // Appends to the file name, giving glosses.bin.tmp beside glosses.bin, so the rename stays
    // within one directory.
    auto tmp = path;
    tmp += ".tmp";
    {
      std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(bytes->data()),
                static_cast<std::streamsize>(bytes->size()));
      // Closing flushes the buffer, so the test after it also catches a late write failure, as
      // well as a failed open.
      out.close();
      if (!out) return Error("writing " + tmp.string());
    }
    std::filesystem::rename(tmp, path, ec);
    if (ec) return Error("renaming " + tmp.string() + ": " + ec.message());
  }
  return Ok{};
}

Result<MappedDataDir> MappedDataDir::open(const std::filesystem::path& dir, EnglishFile english) {
  MappedDataDir mapped;
  for (size_t i = 0; i < kDataFileNames.size(); ++i) {
    const auto path = dir / kDataFileNames[i];
    OpenFile f;
    bool missing = false;
    if (Status st = open_file(path, f, missing); !st) return std::move(st).error();
    if (missing) {
      if (may_be_missing(i, english)) continue;
      return file_error(path, ENOENT);
    }
    // mmap takes no empty range; an empty file is an empty view.
    if (f.size == 0) continue;
    // The mapping outlives the descriptor, which closes at the end of each round.
    void* p = ::mmap(nullptr, f.size, PROT_READ, MAP_PRIVATE, f.fd, 0);
    if (p == MAP_FAILED) return file_error(path, errno);
    // Stored at once, so that an error on a later file unmaps this one through the destructor.
    mapped.maps_[i] = {static_cast<const uint8_t*>(p), f.size};
  }
  return mapped;
}

MappedDataDir::MappedDataDir(MappedDataDir&& other) noexcept : maps_(other.maps_) {
  // Without this both objects would unmap the same ranges.
  other.maps_ = {};
}

MappedDataDir& MappedDataDir::operator=(MappedDataDir&& other) noexcept {
  if (this != &other) {
    unmap();
    maps_ = other.maps_;
    other.maps_ = {};
  }
  return *this;
}

MappedDataDir::~MappedDataDir() { unmap(); }

void MappedDataDir::unmap() {
  // Empty slots were never mapped. Clearing the rest afterwards makes a second call harmless.
  for (auto& m : maps_)
    if (!m.empty()) ::munmap(const_cast<uint8_t*>(m.data()), m.size());
  maps_ = {};
}

DataFiles MappedDataDir::files() const {
  return {maps_[0], maps_[1], maps_[2], maps_[3], maps_[4], maps_[5]};
}

}  // namespace kvm
