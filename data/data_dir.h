// A data directory: the data files of a lexicon on disk, for the tools,
// tests and benchmarks that take a lexicon from a directory instead of the
// embedded one. Owns the file names, the owned copy of the files' bytes,
// and the one reader and writer of such a directory. The program itself
// embeds its files (embedded.h) and links none of this.
//
// A lexicon is the four files glosses.fst, glosses.bin, inflections.fst
// and inflections-multi.bin; english.bin (the English index) and
// inflections-tags.bin (the tags of the inflected forms) are optional: a
// lexicon without them has no English mode, or no tags and tables.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <utility>
#include <vector>

#include "data/embedded.h"
#include "util/error.h"

namespace kvm {

// The file names, in the order of DataFiles' fields: the four that every
// lexicon has, then the optional ones.
inline constexpr std::array<std::string_view, 6> kDataFileNames = {
    "glosses.fst", "glosses.bin",          "inflections.fst", "inflections-multi.bin",
    "english.bin", "inflections-tags.bin"};
inline constexpr size_t kRequiredDataFiles = 4;

// The bytes of the files, owned: a directory read into memory, or what a
// writer made. english_bin is empty for a lexicon without an English index,
// inflections_tags_bin for one without tags.
struct DataFileBytes {
  std::vector<uint8_t> glosses_fst;
  std::vector<uint8_t> glosses_bin;
  std::vector<uint8_t> inflections_fst;
  std::vector<uint8_t> inflections_multi_bin;
  std::vector<uint8_t> english_bin;
  std::vector<uint8_t> inflections_tags_bin;

  // The bytes as the loaders take them; valid while this object is.
  DataFiles files() const {
    return {glosses_fst, glosses_bin, inflections_fst, inflections_multi_bin, english_bin,
            inflections_tags_bin};
  }
  uint64_t total() const {
    return glosses_fst.size() + glosses_bin.size() + inflections_fst.size() +
           inflections_multi_bin.size() + english_bin.size() + inflections_tags_bin.size();
  }
  // Each file with its name, in kDataFileNames' order.
  std::array<std::pair<std::string_view, std::vector<uint8_t>*>, 6> named();
  std::array<std::pair<std::string_view, const std::vector<uint8_t>*>, 6> named() const;
  bool operator==(const DataFileBytes&) const = default;
};

// Whether a directory must hold english.bin.
enum class EnglishFile { Required, Optional };

// Reads the files of `dir`. A file that is missing or cannot be read is an
// error naming it ("reading DIR/glosses.bin: No such file or directory"),
// except inflections-tags.bin, and english.bin when `english` is Optional:
// a missing one is left empty. A file that is there but empty is read as
// empty; the loaders judge it.
Result<DataFileBytes> read_data_dir(const std::filesystem::path& dir,
                                    EnglishFile english = EnglishFile::Required);

// Writes the files into `dir` (created when missing): the four every
// lexicon has, and each optional one that is not empty (an empty one is
// removed from `dir`, so that the directory is the lexicon written). Each
// file is written under a temporary name and then renamed, so that an
// interrupted run leaves no half-written file under a final name.
Status write_data_dir(const DataFileBytes& files, const std::filesystem::path& dir);

// The files of a directory mapped read-only in place, as the embedded
// files are: pages are read from disk only when touched, so a process that
// maps them shows the memory the program itself would. Move-only; unmaps
// when destroyed.
class MappedDataDir {
 public:
  // Errors as read_data_dir's; the optional files may be absent.
  static Result<MappedDataDir> open(const std::filesystem::path& dir,
                                    EnglishFile english = EnglishFile::Required);
  MappedDataDir(MappedDataDir&& other) noexcept;
  MappedDataDir& operator=(MappedDataDir&& other) noexcept;
  MappedDataDir(const MappedDataDir&) = delete;
  MappedDataDir& operator=(const MappedDataDir&) = delete;
  ~MappedDataDir();

  // Valid while this object is.
  DataFiles files() const;

 private:
  MappedDataDir() = default;
  void unmap();
  std::array<std::span<const uint8_t>, 6> maps_{};
};

}  // namespace kvm
