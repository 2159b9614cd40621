/*
 * Encodes groups of glosses into a caller's record buffer and wraps a finished record area into
 * the bytes of one gloss file. append_group is called while records are being gathered and
 * write_glosses_bin once they are complete, so the latter sees the records as plain bytes and does
 * not parse them. Multi-byte numbers go out low byte first. append_group writes no group count;
 * the caller puts that byte in front of a record's groups.
 */
#include "tools/lexdata/gloss_writer.h"

#include <zstd.h>

#include <limits>
#include <memory>

#include "format/file_formats.h"

namespace kvm::lexdata {

namespace {

void put_u16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void put_u32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

struct CctxDeleter {
  void operator()(ZSTD_CCtx* c) const { ZSTD_freeCCtx(c); }
};

Error zstd_error(size_t code) {
  return Error(std::string("zstd: ") + ZSTD_getErrorName(code));
}

}  // namespace

Status append_group(std::vector<uint8_t>& record, uint8_t pos_idx,
                    std::span<const std::string_view> glosses) {
  // Both checks run before the first push_back, which is what leaves `record` untouched on
  // failure. They also make the narrowing casts below lossless.
  if (glosses.size() > kMaxGlosses)
    return Error("too many glosses in one group: " +
                 std::to_string(glosses.size()) + " (at most 255)");
  for (auto g : glosses)
    if (g.size() > kMaxGlossBytes)
      return Error("gloss too long: " + std::to_string(g.size()) +
                   " bytes (at most 65535)");
  record.push_back(pos_idx);
  record.push_back(static_cast<uint8_t>(glosses.size()));
  // With pos_idx 0 and the single gloss "hi" the group is the bytes 00 01 02 00 68 69: index,
  // count, two-byte length, text.
  for (auto g : glosses) {
    put_u16(record, static_cast<uint16_t>(g.size()));
    record.insert(record.end(), g.begin(), g.end());
  }
  return Ok{};
}

Result<std::vector<uint8_t>> write_glosses_bin(
    std::span<const std::string> pos_names, Bytes records,
    const GlossFileOptions& options) {
  if (pos_names.size() > kMaxPosNames)
    return Error("too many part-of-speech names: " +
                 std::to_string(pos_names.size()) + " (at most 255)");
  for (const auto& name : pos_names)
    if (name.size() > kMaxPosNameBytes)
      return Error("part-of-speech name too long: \"" + name + "\"");
  if (records.size() > std::numeric_limits<uint32_t>::max())
    return Error("record area too large: " + std::to_string(records.size()) +
                 " bytes");

  std::vector<uint8_t> out(file_format::kGlossMagic.begin(), file_format::kGlossMagic.end());
  out.push_back(file_format::kGlossVersion);
  out.push_back(static_cast<uint8_t>(pos_names.size()));
  for (const auto& name : pos_names) {
    out.push_back(static_cast<uint8_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
  }
  put_u32(out, static_cast<uint32_t>(records.size()));
  // Kept as an offset, not a pointer, because the resize below may move the buffer.
  const size_t size_at = out.size();
  put_u32(out, 0);  // compressed size, filled in below

  std::unique_ptr<ZSTD_CCtx, CctxDeleter> cctx(ZSTD_createCCtx());
  if (!cctx) return Error("zstd: cannot create a compression context");
  for (auto [param, value] : {std::pair{ZSTD_c_compressionLevel, options.level},
                              std::pair{ZSTD_c_contentSizeFlag, options.record_content_size ? 1 : 0},
                              std::pair{ZSTD_c_checksumFlag, 0}}) {
    size_t rc = ZSTD_CCtx_setParameter(cctx.get(), param, value);
    if (ZSTD_isError(rc)) return zstd_error(rc);
  }
  const size_t frame_at = out.size();
  // ZSTD_compressBound is the worst-case frame size, so the frame can be written in place without
  // a second buffer. The unused tail is cut off once the real size is known.
  out.resize(frame_at + ZSTD_compressBound(records.size()));
  size_t n = ZSTD_compress2(cctx.get(), out.data() + frame_at,
                            out.size() - frame_at, records.data(),
                            records.size());
  if (ZSTD_isError(n)) return zstd_error(n);
  if (n > std::numeric_limits<uint32_t>::max())
    return Error("compressed record area too large");
  out.resize(frame_at + n);
  // Overwrites the four zero bytes reserved at size_at, in the same low-byte-first order as
  // put_u32.
  for (int i = 0; i < 4; ++i)
    out[size_at + i] = static_cast<uint8_t>(n >> (8 * i));
  return out;
}

}  // namespace kvm::lexdata
