// The reader of the multi-base table (inflections-multi.bin), read in
// place: the header with the offset of every entry, and the ids of one
// entry. Pure functions over byte views; error texts are the short phrases
// the loaders wrap in context.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "util/bytes.h"
#include "util/error.h"

namespace kvm {

struct MultiHeader {
  std::vector<uint32_t> offsets;  // entry i starts at offsets[i] in body
  Bytes body;                     // the file from offset 9 on
};

// Errors: "truncated multi header", "bad multi magic",
// "unsupported multi version {}", "truncated multi entry header",
// "truncated multi entry body".
Result<MultiHeader> parse_multi_header(Bytes file);

// The ids of one multi entry, read in place from the body.
struct MultiIdsView {
  Bytes ids;  // 4 bytes per id
  size_t size() const { return ids.size() / 4; }
  uint32_t operator[](size_t k) const {
    return static_cast<uint32_t>(ids[4 * k]) |
           static_cast<uint32_t>(ids[4 * k + 1]) << 8 |
           static_cast<uint32_t>(ids[4 * k + 2]) << 16 |
           static_cast<uint32_t>(ids[4 * k + 3]) << 24;
  }
};

// Errors: "multi index {} out of range", "truncated multi entry",
// "truncated multi ids".
Result<std::vector<uint32_t>> multi_ids(Bytes body,
                                        std::span<const uint32_t> offsets,
                                        uint32_t index);
// The same checks without copying the ids, for lookups that must not
// allocate per result.
Result<MultiIdsView> multi_ids_view(Bytes body,
                                    std::span<const uint32_t> offsets,
                                    uint32_t index);

}  // namespace kvm
