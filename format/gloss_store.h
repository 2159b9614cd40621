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
#include "util/utf8.h"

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

// Reads the record that `bytes` starts with in place, as decode_entry
// checks it (with `pos_count` part-of-speech names), calling group(pos_idx)
// at every group and gloss(pos_idx, text) for each of its glosses, in
// record order, the text a view into `bytes`. Returns whether the record is
// one decode_entry accepts; when it is not, some parts may have been handed
// out already. For lists that show a gloss per headword without decoding
// whole entries.
template <class OnGroup, class OnGloss>
bool read_record(Bytes bytes, size_t pos_count, OnGroup&& group, OnGloss&& gloss);

// The first gloss of the record that `bytes` starts with, as a view into
// `bytes`; absent when decode_entry would fail, empty when the record holds
// no gloss.
std::optional<std::string_view> first_gloss_view(Bytes bytes, size_t pos_count);

// The parts of speech of the groups of the record that `bytes` starts with,
// as a set of indexes into the part-of-speech table (bit i for index i;
// indexes from 64 on are left out); absent when decode_entry would fail.
std::optional<uint64_t> record_pos_set(Bytes bytes, size_t pos_count);

template <class OnGroup, class OnGloss>
bool read_record(Bytes bytes, size_t pos_count, OnGroup&& group, OnGloss&& gloss) {
  if (bytes.empty()) return false;
  const size_t size = bytes.size();
  const unsigned group_count = bytes[0];
  size_t p = 1;
  for (unsigned g = 0; g < group_count; ++g) {
    if (size < p + 2 || bytes[p] >= pos_count) return false;
    const uint8_t pos_idx = bytes[p];
    group(pos_idx);
    const unsigned meaning_count = bytes[p + 1];
    p += 2;
    for (unsigned m = 0; m < meaning_count; ++m) {
      if (size < p + 2) return false;
      const size_t len = static_cast<size_t>(bytes[p]) | static_cast<size_t>(bytes[p + 1]) << 8;
      if (size < p + 2 + len) return false;
      const std::string_view text = as_chars(bytes.subspan(p + 2, len));
      if (!is_utf8(text)) return false;
      gloss(pos_idx, text);
      p += 2 + len;
    }
  }
  return true;
}

}  // namespace kvm
