/*
 * Reads the English list file in place: one function checks the header and splits the bytes into a
 * list area and a key map, and the view's method decodes a single list on request. A caller looks
 * a key up in the map and passes the value found to append_ids as the offset. The view keeps spans
 * into the file, so the file's bytes must outlive it.
 */
#include "index/english_index.h"

#include <string>
#include <utility>

#include "format/file_formats.h"

namespace kvm {

namespace {

constexpr size_t kHeaderSize = file_format::kEnglishHeaderSize;

// A LEB128 number of at most 32 bits at `pos`, which it advances.
std::optional<uint32_t> read_varint(Bytes b, size_t& pos) {
  uint64_t v = 0;
  // Five bytes of seven bits make 35, so the sum is held in 64 bits and tested against 32 at the
  // last byte. The low group comes first: 0x96 0x01 gives 22 + (1 << 7) = 150.
  for (unsigned shift = 0; shift < 35; shift += 7) {
    const std::optional<uint8_t> byte = read_u8(b, pos);
    if (!byte) return std::nullopt;
    ++pos;
    v |= uint64_t{*byte & 0x7Fu} << shift;
    if ((*byte & 0x80) == 0) {
      if (v > UINT32_MAX) return std::nullopt;
      return static_cast<uint32_t>(v);
    }
  }
  return std::nullopt;
}

}  // namespace

Result<EnglishIndex> open_english_index(Bytes file) {
  if (file.size() < kHeaderSize) return Error("truncated english header");
  if (!file_format::has_magic(file, file_format::kEnglishMagic)) return Error("bad english magic");
  if (file[4] != file_format::kEnglishVersion)
    return Error("unsupported english version " + std::to_string(file[4]));
  const uint32_t area = *read_u32_le(file, 5);
  // The size test above keeps this subtraction from wrapping below zero.
  if (file.size() - kHeaderSize < area) return Error("truncated english lists");
  Result<FstMap> keys = FstMap::open(file.subspan(kHeaderSize + area));
  if (!keys.ok()) return context("invalid english key index", std::move(keys).error());
  return EnglishIndex{*keys, file.subspan(kHeaderSize, area)};
}

Status EnglishIndex::append_ids(uint64_t offset, std::vector<uint32_t>& out,
                                size_t limit) const {
  if (offset >= lists.size())
    return Error("english list offset " + std::to_string(offset) + " out of range");
  size_t pos = static_cast<size_t>(offset);
  const std::optional<uint32_t> count = read_varint(lists, pos);
  if (!count) return Error("truncated english list");
  const size_t before = out.size();
  // The stored count only bounds the loop and reserves nothing, so a damaged count costs no more
  // than the bytes that are there.
  for (uint32_t i = 0; i < *count && i < limit; ++i) {
    const std::optional<uint32_t> id = read_varint(lists, pos);
    if (!id) {
      out.resize(before);
      return Error("truncated english list");
    }
    out.push_back(*id);
  }
  return Ok{};
}

Result<std::optional<EnglishIndex>> load_english_index(const DataFiles& files) {
  if (files.english_bin.empty()) return std::optional<EnglishIndex>{};
  Result<EnglishIndex> index = open_english_index(files.english_bin);
  if (!index.ok()) return context("parsing english.bin", std::move(index).error());
  return std::optional<EnglishIndex>(std::move(index).value());
}

}  // namespace kvm
