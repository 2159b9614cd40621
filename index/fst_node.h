// Decoding of one node of an index file: its kind, finality, final output and
// transition count, the fields of transition j, and the transition for a
// given input byte. Lookups, streams and the writer's node registry share it;
// it knows nothing of the header, the footer or keys.
//
// Damage: a node whose bytes would lie outside the file, whose widths are
// impossible (a delta width of 0 with transitions, a width above 8) or whose
// address is past the end is unreadable (nullopt). A transition whose delta
// is larger than the node's lowest byte is absent. Every target that is
// handed out is the empty final state (0) or lies strictly below the lowest
// byte of the node that holds it, so every walk over nodes terminates,
// whatever the bytes.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "util/bytes.h"

namespace kvm {

enum class FstNodeKind : uint8_t {
  EmptyFinal,  // address 0: final, no transitions, final output 0
  Chained,     // one transition, output 0, to the node stored just below
  Single,      // one transition with an explicit target and output
  General,     // 0 to 256 transitions, maybe final
};

// The fields of a node worked out once; transitions are read on demand.
struct FstNode {
  uint64_t addr = 0;
  uint64_t lowest = 0;  // the node's lowest byte (E)
  uint64_t inputs = 0;  // General: transition j's input lies at inputs - 1 - j
  uint64_t final_output = 0;
  uint16_t count = 0;  // number of transitions, 0 to 256
  FstNodeKind kind = FstNodeKind::EmptyFinal;
  bool is_final = true;
  bool has_index = false;  // General: a 256-byte index sits at `inputs`
  uint8_t input = 0;       // Chained, Single: the one input byte
  uint8_t delta_width = 0;
  uint8_t output_width = 0;
};

struct FstTransition {
  uint8_t input = 0;
  uint64_t output = 0;
  uint64_t target = 0;  // 0 is the empty final state
};

// Definitions follow inline: lookups call these once per key byte, and
// keeping the node in registers across the calls is most of their speed.
namespace fst_detail {

inline constexpr std::string_view kCommonBytes =
    "te/oasripcnw.hlm-du012g=:bf3y5&_4v9678k%?xCDASFIBEjPTzRNM+LOqHG";
static_assert(kCommonBytes.size() == 63);

constexpr std::array<uint8_t, 256> make_common_index() {
  std::array<uint8_t, 256> index{};
  for (size_t i = 0; i < kCommonBytes.size(); ++i)
    index[static_cast<uint8_t>(kCommonBytes[i])] = static_cast<uint8_t>(i + 1);
  return index;
}
inline constexpr std::array<uint8_t, 256> kCommonIndex = make_common_index();

// Callers have checked that [at, at + width) lies inside the node, and the
// node inside the file; the bounds are settled once per node in
// read_fst_node instead of once per field.
inline uint64_t load_le(const uint8_t* p, uint64_t at, unsigned width) {
  uint64_t v = 0;
  for (unsigned i = 0; i < width; ++i) v |= static_cast<uint64_t>(p[at + i]) << (8 * i);
  return v;
}

// load_le with one 8-byte load where the file (of `size` bytes) has 8 bytes
// from `at` on; for the walks that read a field per key byte.
inline uint64_t load_le_in(const uint8_t* p, uint64_t size, uint64_t at, unsigned width) {
  if constexpr (std::endian::native == std::endian::little) {
    if (at + 8 <= size) {
      uint64_t v;
      std::memcpy(&v, p + at, 8);
      return width >= 8 ? v : v & ((uint64_t{1} << (8 * width)) - 1);
    }
  }
  return load_le(p, at, width);
}

// E - delta, where delta 0 names the empty final state and a delta beyond E
// is damage.
inline std::optional<uint64_t> target_of(uint64_t lowest, uint64_t delta) {
  if (delta == 0) return 0;
  if (delta > lowest) return std::nullopt;
  return lowest - delta;
}

}  // namespace fst_detail

// The input byte of common-byte index c (1 to 63); 0 for anything else.
inline uint8_t fst_common_byte(unsigned c) {
  if (c == 0 || c > fst_detail::kCommonBytes.size()) return 0;
  return static_cast<uint8_t>(fst_detail::kCommonBytes[c - 1]);
}

// The common-byte index of b (1 to 63), or 0 when b has none.
inline unsigned fst_common_index(uint8_t b) { return fst_detail::kCommonIndex[b]; }

// The node at `addr` of `file`, whose version decides whether byte indexes
// exist (2 and above). Unreadable nodes give nullopt.
inline std::optional<FstNode> read_fst_node(Bytes file, uint64_t version, uint64_t addr) {
  FstNode node;
  node.addr = addr;
  if (addr == 0) return node;
  if (addr >= file.size()) return std::nullopt;
  const uint8_t* p = file.data();
  const uint8_t state = p[addr];
  const unsigned low6 = state & 0x3F;

  if (state >= 0x80) {
    // One-transition node: the input is a common byte or stored below.
    const uint64_t stored = low6 == 0 ? 1 : 0;
    if (addr < stored + 1) return std::nullopt;
    node.count = 1;
    node.is_final = false;
    node.input = low6 != 0 ? fst_common_byte(low6) : p[addr - 1];
    if (state >= 0xC0) {
      node.kind = FstNodeKind::Chained;
      node.lowest = addr - stored;
      return node;
    }
    node.kind = FstNodeKind::Single;
    const uint8_t size = p[addr - stored - 1];
    node.delta_width = size >> 4;
    node.output_width = size & 0x0F;
    if (node.delta_width == 0 || node.delta_width > 8 || node.output_width > 8)
      return std::nullopt;
    const uint64_t need = stored + 1 + node.delta_width + node.output_width;
    if (addr < need) return std::nullopt;
    node.lowest = addr - need;
    return node;
  }

  node.kind = FstNodeKind::General;
  node.is_final = (state & 0x40) != 0;
  const uint64_t count_byte = low6 == 0 ? 1 : 0;
  if (addr < count_byte + 1) return std::nullopt;
  if (low6 != 0) {
    node.count = static_cast<uint16_t>(low6);
  } else {
    const uint8_t c = p[addr - 1];
    node.count = c == 1 ? 256 : c;
  }
  const uint8_t size = p[addr - count_byte - 1];
  node.delta_width = size >> 4;
  node.output_width = size & 0x0F;
  if (node.delta_width > 8 || node.output_width > 8) return std::nullopt;
  if (node.count > 0 && node.delta_width == 0) return std::nullopt;
  node.has_index = version >= 2 && node.count > 32;
  const uint64_t index_size = node.has_index ? 256 : 0;
  const uint64_t head = count_byte + 1 + index_size;
  const uint64_t need =
      head +
      uint64_t{node.count} * (1 + node.delta_width + node.output_width) +
      (node.is_final ? node.output_width : 0);
  if (addr < need) return std::nullopt;
  node.inputs = addr - head;
  node.lowest = addr - need;
  if (node.is_final && node.output_width > 0)
    node.final_output = fst_detail::load_le(p, node.lowest, node.output_width);
  return node;
}

// Transition j (0 <= j < node.count) of a node read from the same file.
inline std::optional<FstTransition> fst_transition(Bytes file, const FstNode& node,
                                                   unsigned j) {
  if (j >= node.count) return std::nullopt;
  const uint8_t* p = file.data();
  FstTransition t;
  switch (node.kind) {
    case FstNodeKind::EmptyFinal:
      return std::nullopt;
    case FstNodeKind::Chained:
      t.input = node.input;
      t.target = node.lowest - 1;  // read_fst_node made sure lowest >= 1
      return t;
    case FstNodeKind::Single: {
      t.input = node.input;
      if (node.output_width > 0)
        t.output = fst_detail::load_le(p, node.lowest, node.output_width);
      auto target = fst_detail::target_of(
          node.lowest,
          fst_detail::load_le(p, node.lowest + node.output_width, node.delta_width));
      if (!target) return std::nullopt;
      t.target = *target;
      return t;
    }
    case FstNodeKind::General: {
      const uint64_t n = node.count;
      const uint64_t T = node.delta_width, O = node.output_width;
      t.input = p[node.inputs - 1 - j];
      auto target = fst_detail::target_of(
          node.lowest,
          fst_detail::load_le(p, node.inputs - n - (j + 1) * T, node.delta_width));
      if (!target) return std::nullopt;
      t.target = *target;
      if (O > 0)
        t.output = fst_detail::load_le(p, node.inputs - n - n * T - (j + 1) * O,
                           node.output_width);
      return t;
    }
  }
  return std::nullopt;
}

// The number of the node's transition whose input is b, if any.
inline std::optional<unsigned> find_fst_transition(Bytes file, const FstNode& node,
                                                   uint8_t b) {
  switch (node.kind) {
    case FstNodeKind::EmptyFinal:
      return std::nullopt;
    case FstNodeKind::Chained:
    case FstNodeKind::Single:
      if (node.input == b) return 0u;
      return std::nullopt;
    case FstNodeKind::General: {
      const uint8_t* p = file.data();
      if (node.has_index) {
        const unsigned j = p[node.inputs + b];
        if (j < node.count) return j;
        return std::nullopt;
      }
      const uint8_t* top = p + node.inputs - 1;
      for (unsigned j = 0; j < node.count; ++j)
        if (*(top - j) == b) return j;
      return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace kvm
