// The data files compiled into the executable. The symbols come from the
// assembler file that the build generates for each program (see
// cmake/embed.cmake); the ranges are read-only and live for the whole run.
#pragma once

#include <cstdint>
#include <span>

namespace kvm {

struct DataFiles {
  std::span<const uint8_t> glosses_fst;
  std::span<const uint8_t> glosses_bin;
  std::span<const uint8_t> inflections_fst;
  std::span<const uint8_t> inflections_multi_bin;
  // english.bin; empty for a lexicon without an English index.
  std::span<const uint8_t> english_bin = {};
  // inflections-tags.bin; empty for a lexicon without tags.
  std::span<const uint8_t> inflections_tags_bin = {};
};

DataFiles embedded_data_files();

}  // namespace kvm
