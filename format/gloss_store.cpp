#include "format/gloss_store.h"

// ZSTD_d_stableOutBuffer is one of zstd's experimental parameters.
#define ZSTD_STATIC_LINKING_ONLY
#include <zstd.h>
#include <zstd_errors.h>
#include <sys/mman.h>

#include <algorithm>
#include <memory>
#include <new>

#include "format/file_formats.h"
#include "util/utf8.h"

namespace kvm {

namespace {

}  // namespace

void advise_huge_pages(void* p, size_t bytes) {
  // Whole huge pages only; the hint's failure changes nothing but speed.
  constexpr size_t kHuge = size_t{2} << 20;
  const auto begin = (reinterpret_cast<uintptr_t>(p) + kHuge - 1) & ~(kHuge - 1);
  const auto end = (reinterpret_cast<uintptr_t>(p) + bytes) & ~(kHuge - 1);
  if (end > begin) (void)::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

namespace {

// True when `n` bytes starting at `p` lie inside a view of `size` bytes,
// written so that a huge `n` cannot wrap around.
bool fits(size_t size, size_t p, size_t n) { return p <= size && n <= size - p; }

}  // namespace

Result<GlossHeader> parse_gloss_header(Bytes file) {
  const Error truncated("truncated header");
  if (!fits(file.size(), 0, 4)) return truncated;
  if (!file_format::has_magic(file, file_format::kGlossMagic)) return Error("bad magic");
  auto version = read_u8(file, 4);
  if (!version) return truncated;
  if (*version != file_format::kGlossVersion)
    return Error("unsupported version " + std::to_string(*version));
  auto count = read_u8(file, 5);
  if (!count) return truncated;

  GlossHeader header;
  header.pos_names.reserve(*count);
  size_t p = 6;
  for (unsigned i = 0; i < *count; ++i) {
    auto len = read_u8(file, p);
    if (!len) return truncated;
    ++p;
    if (!fits(file.size(), p, *len)) return truncated;
    auto name = as_utf8(file.subspan(p, *len));
    if (!name) return context("bad utf8 in pos table", name.error());
    header.pos_names.push_back(*name);
    p += *len;
  }

  auto plain = read_u32_le(file, p);
  if (!plain) return truncated;
  auto frame_len = read_u32_le(file, p + 4);
  if (!frame_len) return truncated;
  p += 8;
  if (!fits(file.size(), p, *frame_len)) return truncated;
  header.plain_size = *plain;
  header.frame = file.subspan(p, *frame_len);
  return header;
}

namespace {

Error zstd_error(ZSTD_ErrorCode code) { return Error(std::string("zstd: ") + ZSTD_getErrorString(code)); }

struct DctxDeleter {
  void operator()(ZSTD_DCtx* d) const { ZSTD_freeDCtx(d); }
};

// How much a frame of this size can plausibly produce: text compresses a
// few times. A stated content size beyond this is not believed up front;
// the buffer then grows only with what is really produced.
uint64_t plausible_size(Bytes frame) { return uint64_t{frame.size()} * 32 + (64 << 10); }

// Streams the frames into `out`, which grows (doubling, up to `limit`) as
// the output needs.
Status stream_records(ZSTD_DCtx* dctx, Bytes frame, uint32_t limit, RecordBytes& out) {
  ZSTD_DCtx_reset(dctx, ZSTD_reset_session_only);
  out.resize(static_cast<size_t>(std::min<uint64_t>(plausible_size(frame), limit)));
  ZSTD_inBuffer in{frame.data(), frame.size(), 0};
  size_t produced = 0;
  for (;;) {
    if (produced == out.size()) {
      if (out.size() == limit) {
        // Full: only an ending frame with nothing more to give fits.
        uint8_t probe;
        ZSTD_outBuffer o{&probe, 1, 0};
        const size_t r = ZSTD_decompressStream(dctx, &o, &in);
        if (ZSTD_isError(r)) return Error(std::string("zstd: ") + ZSTD_getErrorName(r));
        if (o.pos > 0) return zstd_error(ZSTD_error_dstSize_tooSmall);
        if (r == 0 && in.pos == in.size) break;
        if (in.pos == in.size) return zstd_error(ZSTD_error_srcSize_wrong);
        continue;
      }
      out.resize(static_cast<size_t>(std::min<uint64_t>(uint64_t{out.size()} * 2, limit)));
    }
    ZSTD_outBuffer o{out.data(), out.size(), produced};
    const size_t r = ZSTD_decompressStream(dctx, &o, &in);
    if (ZSTD_isError(r)) return Error(std::string("zstd: ") + ZSTD_getErrorName(r));
    produced = o.pos;
    if (in.pos == in.size) {
      if (r == 0) break;  // the last frame ended with the input
      // Input used up inside a frame: once its buffered output is out, the
      // frame is cut short.
      if (o.pos < o.size) return zstd_error(ZSTD_error_srcSize_wrong);
    }
  }
  out.resize(produced);
  return Ok{};
}

Result<RecordBytes> decompress(Bytes frame, uint32_t limit) {
  RecordBytes out;
  if (frame.empty()) return out;  // no frame: nothing, as a single shot gives
  std::unique_ptr<ZSTD_DCtx, DctxDeleter> dctx(ZSTD_createDCtx());
  if (!dctx) return zstd_error(ZSTD_error_memory_allocation);
  const unsigned long long stated = ZSTD_getFrameContentSize(frame.data(), frame.size());
  const bool known = stated != ZSTD_CONTENTSIZE_UNKNOWN && stated != ZSTD_CONTENTSIZE_ERROR;
  if (known && stated > limit) return zstd_error(ZSTD_error_dstSize_tooSmall);
  if (known && stated <= plausible_size(frame)) {
    out.resize(static_cast<size_t>(stated));
    const size_t r = ZSTD_decompressDCtx(dctx.get(), out.data(), out.size(), frame.data(), frame.size());
    if (!ZSTD_isError(r)) {
      out.resize(r);
      return out;
    }
    // More content than the first frame states (frames that follow it) may
    // still fit the limit; anything else is the error a single shot gives.
    if (ZSTD_getErrorCode(r) != ZSTD_error_dstSize_tooSmall || stated == limit)
      return Error(std::string("zstd: ") + ZSTD_getErrorName(r));
  }
  if (Status s = stream_records(dctx.get(), frame, limit, out); !s) return s.error();
  return out;
}

}  // namespace

Result<RecordBytes> decompress_records(Bytes frame, uint32_t limit) {
  try {
    return decompress(frame, limit);
  } catch (const std::bad_alloc&) {
    return zstd_error(ZSTD_error_memory_allocation);
  }
}

struct RecordArea::Stream {
  std::unique_ptr<ZSTD_DCtx, DctxDeleter> dctx;
  ZSTD_inBuffer in{};     // the frame given so far (in.size grows to frame_size)
  size_t frame_size = 0;
};

RecordArea::RecordArea() = default;

RecordArea::RecordArea(RecordBytes whole)
    : bytes_(std::move(whole)), produced_(bytes_.size()), size_(bytes_.size()) {}

RecordArea::RecordArea(RecordArea&&) noexcept = default;
RecordArea& RecordArea::operator=(RecordArea&&) noexcept = default;
RecordArea::~RecordArea() = default;

Result<RecordArea> RecordArea::stream(Bytes frame, uint32_t plain_size) {
  const unsigned long long stated =
      frame.empty() ? ZSTD_CONTENTSIZE_ERROR : ZSTD_getFrameContentSize(frame.data(), frame.size());
  if (stated != plain_size || plain_size == 0) {
    // Nothing to stream into safely: the whole area, or its error, now.
    Result<RecordBytes> whole = decompress_records(frame, plain_size);
    if (!whole) return std::move(whole).error();
    RecordArea area(std::move(whole).value());
    area.size_ = plain_size;
    if (area.produced_ != plain_size)
      area.damage_ = Damage{Error("plain size mismatch: expected " + std::to_string(plain_size) +
                                  ", got " + std::to_string(area.produced_)),
                            false};
    return area;
  }
  try {
    RecordArea area;
    area.size_ = plain_size;
    // Address space for the whole area; pages are used as they are filled.
    area.bytes_.resize(plain_size);
    area.stream_ = std::make_unique<Stream>();
    area.stream_->dctx.reset(ZSTD_createDCtx());
    if (!area.stream_->dctx) return zstd_error(ZSTD_error_memory_allocation);
    // zstd writes into the area itself instead of a buffer of its own and
    // a copy from there.
    const size_t set = ZSTD_DCtx_setParameter(area.stream_->dctx.get(), ZSTD_d_stableOutBuffer, 1);
    if (ZSTD_isError(set)) return Error(std::string("zstd: ") + ZSTD_getErrorName(set));
    area.stream_->in = ZSTD_inBuffer{frame.data(), 0, 0};
    area.stream_->frame_size = frame.size();
    return area;
  } catch (const std::bad_alloc&) {
    return zstd_error(ZSTD_error_memory_allocation);
  }
}

Bytes RecordArea::view(size_t offset, size_t n) const {
  const size_t end = n > size_ ? size_ : std::min(size_, offset + n);
  if (end > produced_) extend(end);
  if (offset >= produced_) return {};
  return Bytes(bytes_.data() + offset, std::min(end, produced_) - offset);
}

void RecordArea::extend(size_t end) const {
  // The input is fed a step at a time: zstd writes straight into the area
  // (its output buffer is the whole area, always the same) and stops where
  // the input given runs out, a few blocks past `end`. A full area goes on
  // until the frames are seen to end with it.
  constexpr size_t kInputStep = size_t{1} << 15;
  while (stream_ && (produced_ < end || produced_ == size_)) {
    ZSTD_inBuffer& in = stream_->in;
    const size_t frame_size = stream_->frame_size;
    if (in.pos == in.size && in.size < frame_size)
      in.size = std::min(frame_size, in.size + kInputStep);
    ZSTD_outBuffer out{bytes_.data(), size_, produced_};
    const size_t in_before = in.pos, out_before = produced_;
    const size_t r = ZSTD_decompressStream(stream_->dctx.get(), &out, &in);
    produced_ = out.pos;
    const bool all_in = in.pos == frame_size;
    // zstd always takes input it is given: no progress means the input is
    // used up inside a frame, or the area is full while more would come.
    const bool stuck = in.pos == in_before && produced_ == out_before;
    std::optional<Damage> met;
    if (ZSTD_isError(r)) {
      met = Damage{Error(std::string("zstd: ") + ZSTD_getErrorName(r)), true};
    } else if (all_in && r == 0) {
      // The frames ended with the input.
      if (produced_ != size_)
        met = Damage{Error("plain size mismatch: expected " + std::to_string(size_) + ", got " +
                           std::to_string(produced_)),
                     false};
      stream_.reset();
    } else if (stuck && produced_ < size_) {
      met = Damage{zstd_error(ZSTD_error_srcSize_wrong), true};  // cut inside a frame
    } else if (stuck) {
      met = Damage{zstd_error(ZSTD_error_dstSize_tooSmall), true};  // more than fits
    }
    if (met) {
      damage_ = std::move(met);
      stream_.reset();
    }
  }
}

size_t record_extent(Bytes bytes) {
  const size_t size = bytes.size();
  if (size < 1) return 1;
  const unsigned group_count = bytes[0];
  size_t p = 1;
  for (unsigned g = 0; g < group_count; ++g) {
    if (size < p + 2) return p + 2;
    const unsigned meaning_count = bytes[p + 1];
    p += 2;
    for (unsigned m = 0; m < meaning_count; ++m) {
      if (size < p + 2) return p + 2;
      p += 2 + (static_cast<size_t>(bytes[p]) | static_cast<size_t>(bytes[p + 1]) << 8);
      if (size < p) return p;
    }
  }
  return p;
}

Result<DecodedRecord> decode_entry(Bytes bytes,
                                   std::span<const std::string> pos_names) {
  if (bytes.empty()) return Error("empty buffer");
  const size_t size = bytes.size();
  const unsigned group_count = bytes[0];
  size_t p = 1;

  DecodedRecord out;
  out.entry.groups.reserve(group_count);
  for (unsigned g = 0; g < group_count; ++g) {
    // The record must hold both the index and the count before the index is
    // judged, so that a cut record reads as truncated.
    if (size < p + 1) return Error("truncated record");
    const unsigned pos_idx = bytes[p];
    if (size < p + 2) return Error("truncated record");
    if (pos_idx >= pos_names.size())
      return Error("pos_idx " + std::to_string(pos_idx) + " out of range");
    const unsigned meaning_count = bytes[p + 1];
    PosGroup group;
    group.pos = pos_names[pos_idx];
    group.glosses.reserve(meaning_count);
    p += 2;
    for (unsigned m = 0; m < meaning_count; ++m) {
      if (size < p + 2) return Error("truncated meaning length");
      const size_t len = static_cast<size_t>(bytes[p]) |
                         static_cast<size_t>(bytes[p + 1]) << 8;
      if (size < p + 2 + len) return Error("truncated meaning bytes");
      auto text = as_utf8(bytes.subspan(p + 2, len));
      if (!text) return context("bad utf8 in meaning", text.error());
      group.glosses.emplace_back(*text);
      p += 2 + len;
    }
    out.entry.groups.push_back(std::move(group));
  }
  out.consumed = p;
  return out;
}

std::optional<std::string_view> first_gloss_view(Bytes bytes, size_t pos_count) {
  std::optional<std::string_view> first;
  const bool ok = read_record(
      bytes, pos_count, [](uint8_t) {},
      [&](uint8_t, std::string_view text) {
        if (!first) first = text;
      });
  if (!ok) return std::nullopt;
  return first.value_or(std::string_view());
}

std::optional<uint64_t> record_pos_set(Bytes bytes, size_t pos_count) {
  uint64_t set = 0;
  const bool ok = read_record(
      bytes, pos_count,
      [&](uint8_t pos_idx) {
        if (pos_idx < 64) set |= uint64_t{1} << pos_idx;
      },
      [](uint8_t, std::string_view) {});
  if (!ok) return std::nullopt;
  return set;
}

}  // namespace kvm
