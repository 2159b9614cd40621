// Reading a fuzz input as a little program: numbers, byte strings and
// length-prefixed parts taken from the front, with defaults once it runs
// out, so that every input means something and none reads past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kvm::fuzz {

// A failed check is a finding: abort, so that libFuzzer keeps the input.
inline void require(bool ok) {
  if (!ok) std::abort();
}

class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : rest_(data, size) {}

  bool empty() const { return rest_.empty(); }
  size_t size() const { return rest_.size(); }

  uint8_t u8() {
    if (rest_.empty()) return 0;
    const uint8_t b = rest_[0];
    rest_ = rest_.subspan(1);
    return b;
  }
  uint16_t u16() { return static_cast<uint16_t>(u8() | u8() << 8); }
  uint32_t u32() { return static_cast<uint32_t>(u16()) | static_cast<uint32_t>(u16()) << 16; }

  // Up to `n` bytes.
  std::string_view bytes(size_t n) {
    n = std::min(n, rest_.size());
    std::string_view out(reinterpret_cast<const char*>(rest_.data()), n);
    rest_ = rest_.subspan(n);
    return out;
  }
  // A string whose length (up to `max`) comes first.
  std::string_view sized(size_t max) { return bytes(std::min<size_t>(u8(), max)); }
  std::string_view all() { return bytes(rest_.size()); }

  // An exactly sized copy of a part whose 32-bit length comes first (the
  // last part takes the rest), so that a read past its end is caught.
  std::vector<uint8_t> part(bool last) {
    const size_t n = last ? rest_.size() : std::min<size_t>(u32(), rest_.size());
    std::string_view b = bytes(n);
    return std::vector<uint8_t>(b.begin(), b.end());
  }

 private:
  std::span<const uint8_t> rest_;
};

// The inverse of part(): how seeds are written.
inline void append_part(std::string& out, std::span<const uint8_t> bytes, bool last) {
  if (!last) {
    const uint32_t n = static_cast<uint32_t>(bytes.size());
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(n >> (8 * i)));
  }
  out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace kvm::fuzz
