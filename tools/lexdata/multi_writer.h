// Writer of the multi-base table (inflections-multi.bin): entries of headword
// ids, numbered in the order they are added. Build-time only.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "util/error.h"

namespace kvm::lexdata {

struct MultiTable {
  std::vector<uint8_t> body;  // the entries back to back
  uint32_t count = 0;         // E
};

// Appends one entry and returns its multi index. Fails, leaving the table as
// it was, with more than 255 ids or when the index would reach bit 31.
Result<uint32_t> add_multi_entry(MultiTable& table,
                                 std::span<const uint32_t> ids);

// The whole file: "KVMM", version 1, E, the body.
std::vector<uint8_t> multi_file(const MultiTable& table);

}  // namespace kvm::lexdata
