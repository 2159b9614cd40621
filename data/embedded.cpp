/*
 * Turns pairs of linker symbols around each embedded file into byte spans, gathered in one struct.
 * Nothing is copied or allocated.
 */
#include "data/embedded.h"

extern "C" {
// C linkage keeps the names unmangled, to match the assembler's. The end symbol only marks an
// address, one past the last byte.
extern const uint8_t kvm_data_glosses_fst[], kvm_data_glosses_fst_end[];
extern const uint8_t kvm_data_glosses_bin[], kvm_data_glosses_bin_end[];
extern const uint8_t kvm_data_inflections_fst[], kvm_data_inflections_fst_end[];
extern const uint8_t kvm_data_inflections_multi_bin[],
    kvm_data_inflections_multi_bin_end[];
extern const uint8_t kvm_data_english_bin[], kvm_data_english_bin_end[];
extern const uint8_t kvm_data_inflections_tags_bin[], kvm_data_inflections_tags_bin_end[];
}

namespace kvm {

namespace {
// Two equal addresses give an empty span; addresses 16 apart give 16 bytes.
std::span<const uint8_t> range(const uint8_t* begin, const uint8_t* end) {
  return {begin, static_cast<size_t>(end - begin)};
}
}  // namespace

DataFiles embedded_data_files() {
  return DataFiles{
      range(kvm_data_glosses_fst, kvm_data_glosses_fst_end),
      range(kvm_data_glosses_bin, kvm_data_glosses_bin_end),
      range(kvm_data_inflections_fst, kvm_data_inflections_fst_end),
      range(kvm_data_inflections_multi_bin, kvm_data_inflections_multi_bin_end),
      range(kvm_data_english_bin, kvm_data_english_bin_end),
      range(kvm_data_inflections_tags_bin, kvm_data_inflections_tags_bin_end),
  };
}

}  // namespace kvm
