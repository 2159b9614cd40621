// The reader of the gloss store's file (glosses.bin), read in place: the
// header with its part-of-speech table, the decompression of the record
// area, and the records themselves. Pure functions over byte views; error
// texts are the short phrases the loaders wrap in context. The headword
// index beside it is an index file (index/fst_map.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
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

// An allocator whose resize() leaves new elements uninitialised: for a
// buffer that decompression writes over at once, zero-filling it first is
// only cost.
template <class T>
struct UninitializedAllocator : std::allocator<T> {
  using std::allocator<T>::allocator;
  template <class U>
  struct rebind {
    using other = UninitializedAllocator<U>;
  };
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

// The decompressed record area.
using RecordBytes = std::vector<uint8_t, UninitializedAllocator<uint8_t>>;

// Decompresses the record area: the zstd frame of glosses.bin (frames, if
// several follow each other), into memory that is never zero-filled and
// never larger than `limit` bytes (the header's plain size). A frame that
// states a plausible content size is decompressed in one call into exactly
// that much; otherwise the frame is streamed into memory that grows with
// what it really produces, so neither a damaged plain size nor a frame
// claiming a huge content size reserves more than the frame can plausibly
// hold. The result is that of a single-shot decompression into a buffer of
// `limit` bytes. Errors: "zstd: Destination buffer is too small" when the content
// is longer than `limit`, "zstd: Src size is incorrect" when the frame is
// cut short, "zstd: Allocation error" when memory runs out, and zstd's other
// error names ("zstd: Unknown frame descriptor", ...).
Result<RecordBytes> decompress_records(Bytes frame, uint32_t limit);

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

// The parts of speech of the groups of the record that `bytes` starts with,
// as a set of indexes into the part-of-speech table (bit i for index i;
// indexes from 64 on are left out), read without decoding the glosses.
// Absent when the record's structure is not what decode_entry accepts with
// `pos_count` names (the glosses' UTF-8 is not checked).
std::optional<uint64_t> record_pos_set(Bytes bytes, size_t pos_count);

}  // namespace kvm
