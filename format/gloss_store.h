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

// Asks the system to back [p, p + bytes) with huge pages where it can (a
// hint: nothing happens where it cannot).
void advise_huge_pages(void* p, size_t bytes);

// An allocator whose resize() leaves new elements uninitialised: for a
// buffer that decompression writes over at once, zero-filling it first is
// only cost. A buffer of megabytes (the record area) is aligned to huge
// pages and asks for them: filling it then takes a few page faults instead
// of thousands.
template <class T>
struct UninitializedAllocator : std::allocator<T> {
  using std::allocator<T>::allocator;
  template <class U>
  struct rebind {
    using other = UninitializedAllocator<U>;
  };
  static constexpr size_t kHugePage = size_t{2} << 20;

  T* allocate(size_t n) {
    const size_t bytes = n * sizeof(T);
    if (bytes < 2 * kHugePage) return std::allocator<T>::allocate(n);
    void* p = ::operator new(bytes, std::align_val_t{kHugePage});
    advise_huge_pages(p, bytes);
    return static_cast<T*>(p);
  }
  void deallocate(T* p, size_t n) {
    if (n * sizeof(T) < 2 * kHugePage) return std::allocator<T>::deallocate(p, n);
    ::operator delete(p, std::align_val_t{kHugePage});
  }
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

// The record area, decompressed as far as it has been asked for. Whole, it
// holds what decompress_records gave, all at once (the full-screen program
// checks everything before its first screen). Streamed, it decompresses the
// frame on demand and stops with the block that holds the last byte asked
// for, into memory reserved once for the whole area, so that views into it
// stay valid while it lives (moves included). The first damage the stream
// meets is kept and the area ends where it was met: the error a
// single-shot decompression into the plain size would have given. Asking
// does not change what the area stands for: the accessors are const (and
// for one thread).
class RecordArea {
 public:
  struct Damage {
    Error error;           // "zstd: {}", or "plain size mismatch: expected {}, got {}"
    bool in_zstd = true;  // false: the frames ended before the plain size
  };

  RecordArea();
  // All of it, already decompressed.
  explicit RecordArea(RecordBytes whole);
  // Nothing yet: `frame` (which must outlive the area) is decompressed as
  // asked into `plain_size` bytes. A frame that does not state that content
  // size is decompressed whole at once instead, with decompress_records'
  // errors. Error: "zstd: Allocation error".
  static Result<RecordArea> stream(Bytes frame, uint32_t plain_size);

  RecordArea(RecordArea&&) noexcept;
  RecordArea& operator=(RecordArea&&) noexcept;
  ~RecordArea();

  // The length of the whole area (the plain size).
  size_t size() const { return size_; }
  // The bytes [offset, offset + n), decompressing what is missing; fewer
  // where the area ends or where damage stopped the decompression.
  Bytes view(size_t offset, size_t n) const;
  // All of it, decompressing the rest.
  Bytes all() const { return view(0, size_); }
  // How many bytes from the start are decompressed so far.
  size_t available() const { return produced_; }
  // The damage met so far; absent while there was none.
  const std::optional<Damage>& damage() const { return damage_; }

 private:
  struct Stream;  // what decompressing the rest needs

  void extend(size_t end) const;

  mutable RecordBytes bytes_;                // size_ bytes; the first produced_ are filled
  mutable std::unique_ptr<Stream> stream_;  // null once nothing more comes
  mutable size_t produced_ = 0;
  mutable std::optional<Damage> damage_;
  size_t size_ = 0;
};

// How many bytes the record at the start of `bytes` spans, as far as `bytes`
// tells: its whole length when `bytes` holds all of its counts and lengths
// and texts, else a length beyond bytes.size() to read next. Looks at the
// counts and lengths only.
size_t record_extent(Bytes bytes);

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
