// Readers of the two non-index data files, read in place: the gloss store's
// header and records (glosses.bin), and the multi-base table
// (inflections-multi.bin). Pure functions over byte views; error texts are the
// short phrases the loaders wrap in context.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "util/bytes.h"
#include "util/error.h"

namespace kvm {

// One part-of-speech group of a decoded entry, and the entry itself: owned
// copies, in record order.
struct PosGroup {
  std::string pos;
  std::vector<std::string> glosses;
  bool operator==(const PosGroup&) const = default;
};

struct Entry {
  std::vector<PosGroup> groups;
  bool operator==(const Entry&) const = default;
};

struct GlossHeader {
  std::vector<std::string_view> pos_names;  // views into the file
  uint32_t plain_size = 0;
  Bytes frame;  // the compressed record area
};

// Errors: "truncated header", "bad magic", "unsupported version {}",
// "bad utf8 in pos table" (caused by the UTF-8 error).
Result<GlossHeader> parse_gloss_header(Bytes file);

struct DecodedRecord {
  Entry entry;
  size_t consumed = 0;  // bytes the record occupied
};

// `bytes` runs from the start of a record to the end of the record area.
// Errors, checked in this order: "empty buffer", "truncated record",
// "pos_idx {} out of range", "truncated meaning length",
// "truncated meaning bytes", "bad utf8 in meaning" (caused by the UTF-8 error).
Result<DecodedRecord> decode_entry(Bytes bytes,
                                   std::span<const std::string> pos_names);

// The first gloss of the record that `bytes` starts with, as a view into
// `bytes`, for lists that show one gloss per headword without decoding
// whole entries: the record is checked as decode_entry checks it (with
// `pos_count` part-of-speech names) and is absent when decode_entry would
// fail; empty when the record holds no gloss.
std::optional<std::string_view> first_gloss_view(Bytes bytes, size_t pos_count);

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
