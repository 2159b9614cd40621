// Hand assembly of index files for the reader's tests: the header, node bytes
// laid out exactly as the format describes them, and the footer. These build
// the shapes a writer would never produce as well as ordinary ones.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace kvm::testing {

// Appends `width` bytes of v, little-endian.
inline void put_le(std::vector<uint8_t>& out, uint64_t v, unsigned width) {
  for (unsigned i = 0; i < width; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Header of `version`, then `body` starting at offset 16, then the footer
// (with a checksum word of 0 for version 3; nothing reads it).
inline std::vector<uint8_t> assemble(uint64_t version,
                                     const std::vector<uint8_t>& body,
                                     uint64_t key_count, uint64_t root) {
  std::vector<uint8_t> file;
  put_le(file, version, 8);
  put_le(file, 0, 8);
  file.insert(file.end(), body.begin(), body.end());
  put_le(file, key_count, 8);
  put_le(file, root, 8);
  if (version >= 3) put_le(file, 0, 4);
  return file;
}

// The address the next byte appended to `body` will have.
inline uint64_t next_addr(const std::vector<uint8_t>& body) { return 16 + body.size(); }

struct HandTransition {
  uint8_t input;
  uint64_t target;  // 0 = empty final state
  uint64_t output;
};

struct HandGeneral {
  std::vector<HandTransition> transitions;  // in stored order
  bool is_final = false;
  uint64_t final_output = 0;
  unsigned delta_width = 1;
  unsigned output_width = 1;
  bool with_index = false;
  uint8_t index_fill = 255;  // index entry of bytes without a transition
  bool force_count_byte = false;
};

// Appends a GeneralNode and returns its address (its state byte).
inline uint64_t put_general(std::vector<uint8_t>& body, const HandGeneral& g) {
  const size_t n = g.transitions.size();
  const uint64_t lowest = next_addr(body);
  if (g.is_final && g.output_width > 0) put_le(body, g.final_output, g.output_width);
  for (size_t j = n; j-- > 0;)
    if (g.output_width > 0) put_le(body, g.transitions[j].output, g.output_width);
  for (size_t j = n; j-- > 0;) {
    const uint64_t target = g.transitions[j].target;
    put_le(body, target == 0 ? 0 : lowest - target, g.delta_width);
  }
  for (size_t j = n; j-- > 0;) body.push_back(g.transitions[j].input);
  if (g.with_index) {
    std::vector<uint8_t> index(256, g.index_fill);
    for (size_t j = 0; j < n; ++j) index[g.transitions[j].input] = static_cast<uint8_t>(j);
    body.insert(body.end(), index.begin(), index.end());
  }
  body.push_back(static_cast<uint8_t>(g.delta_width << 4 | g.output_width));
  const bool count_byte = g.force_count_byte || n == 0 || n >= 64;
  if (count_byte) body.push_back(n == 256 ? 1 : static_cast<uint8_t>(n));
  uint8_t state = g.is_final ? 0x40 : 0;
  if (!count_byte) state |= static_cast<uint8_t>(n);
  body.push_back(state);
  return next_addr(body) - 1;
}

inline std::vector<uint8_t> bytes_of(std::initializer_list<int> list) {
  std::vector<uint8_t> out;
  for (int b : list) out.push_back(static_cast<uint8_t>(b));
  return out;
}

}  // namespace kvm::testing
