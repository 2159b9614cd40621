// Bounds-checked little-endian reads from a byte view. Every reader of the
// data files goes through these, so that no bounds check is forgotten: a read
// that does not fit inside the view gives nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kvm {

using Bytes = std::span<const uint8_t>;

// Reads `width` (0..8) bytes at `offset` as an unsigned little-endian number.
inline std::optional<uint64_t> read_uint_le(Bytes b, size_t offset,
                                            size_t width) {
  if (width > 8 || offset > b.size() || b.size() - offset < width)
    return std::nullopt;
  uint64_t v = 0;
  for (size_t i = 0; i < width; ++i)
    v |= static_cast<uint64_t>(b[offset + i]) << (8 * i);
  return v;
}

inline std::optional<uint8_t> read_u8(Bytes b, size_t offset) {
  if (offset >= b.size()) return std::nullopt;
  return b[offset];
}
inline std::optional<uint16_t> read_u16_le(Bytes b, size_t offset) {
  auto v = read_uint_le(b, offset, 2);
  if (!v) return std::nullopt;
  return static_cast<uint16_t>(*v);
}
inline std::optional<uint32_t> read_u32_le(Bytes b, size_t offset) {
  auto v = read_uint_le(b, offset, 4);
  if (!v) return std::nullopt;
  return static_cast<uint32_t>(*v);
}
inline std::optional<uint64_t> read_u64_le(Bytes b, size_t offset) {
  return read_uint_le(b, offset, 8);
}

inline std::string_view as_chars(Bytes b) {
  return {reinterpret_cast<const char*>(b.data()), b.size()};
}
inline Bytes as_bytes(std::string_view s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

}  // namespace kvm
