// Decoding of one node of an index file: its kind, finality, final output and
// transition count, the fields of transition j, and the transition for a
// given input byte. This is the only decoder of nodes: lookups, prefix
// lookups, streams, walks and the writer's node registry all call the step
// helpers below; it knows nothing of the header, the footer or keys.
//
// Damage: a node whose bytes would lie outside the file, whose widths are
// impossible (a delta width of 0 with transitions, a width above 8) or whose
// address is past the end is unreadable (false or nullopt). A transition
// whose delta is larger than the node's lowest byte is absent. Every target that is
// handed out is the empty final state (0) or lies strictly below the lowest
// byte of the node that holds it, so every walk over nodes terminates,
// whatever the bytes.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "format/file_formats.h"
#include "util/bytes.h"

// Lookups call the step helpers once per key byte; inlined, the node's fields
// stay in registers across the calls, which is most of their speed.
#define KVM_FST_INLINE [[gnu::always_inline]] inline

namespace kvm {

// The state byte (the node's highest byte), shared with the writer.
inline constexpr uint8_t kFstOneWayState = 0x80;   // at or above: one transition
inline constexpr uint8_t kFstChainedState = 0xC0;  // at or above: chained
inline constexpr uint8_t kFstFinalBit = 0x40;      // general node: final
inline constexpr uint8_t kFstLowBits = 0x3F;       // common-byte index or count
// A general node of more transitions than this carries a byte index (from
// file_format::kFstByteIndexVersion on); a count byte of 1 stands for 256.
inline constexpr unsigned kFstIndexedAbove = 32;
inline constexpr size_t kFstIndexSize = 256;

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

// The `width` bytes at `at`, little-endian, of a file of `size` bytes; one
// 8-byte load where the file has 8 bytes from `at` on. Callers have checked
// that [at, at + width) lies inside a node of the file: the bounds are
// settled once per node, when it is read, instead of once per field.
KVM_FST_INLINE uint64_t load_le(const uint8_t* p, uint64_t size, uint64_t at, unsigned width) {
  if constexpr (std::endian::native == std::endian::little) {
    if (at + 8 <= size) {
      uint64_t v;
      std::memcpy(&v, p + at, 8);
      return width >= 8 ? v : v & ((uint64_t{1} << (8 * width)) - 1);
    }
  }
  uint64_t v = 0;
  for (unsigned i = 0; i < width; ++i) v |= static_cast<uint64_t>(p[at + i]) << (8 * i);
  return v;
}

// E - delta, where delta 0 names the empty final state and a delta beyond E
// is damage.
KVM_FST_INLINE std::optional<uint64_t> target_of(uint64_t lowest, uint64_t delta) {
  if (delta == 0) return 0;
  if (delta > lowest) return std::nullopt;
  return lowest - delta;
}

// The input byte of common-byte index c (0 < c < 64).
KVM_FST_INLINE uint8_t common_byte(unsigned c) {
  return static_cast<uint8_t>(kCommonBytes[c - 1]);
}

// Whether the node at `addr` of a file of `size` bytes is a stored
// one-transition node (chained or single), the kind that the step helpers
// read straight from its bytes.
KVM_FST_INLINE bool is_one_way(const uint8_t* p, uint64_t size, uint64_t addr) {
  return addr != 0 && addr < size && p[addr] >= kFstOneWayState;
}

// A one-transition node: where its fields lie.
struct OneWay {
  uint64_t lowest = 0;
  uint8_t input = 0;
  bool chained = false;
  uint8_t delta_width = 0;  // Single only
  uint8_t output_width = 0;
};

// Reads the one-transition node at `addr` (is_one_way holds) into `n`;
// false when its bytes would reach below offset 0 or its widths are
// impossible. The node is filled in place rather than returned: a copy of
// its byte-wide fields, just written, stalls the loads that follow.
KVM_FST_INLINE bool one_way_node(const uint8_t* p, uint64_t addr, OneWay& n) {
  const uint8_t state = p[addr];
  const unsigned c = state & kFstLowBits;
  const uint64_t stored = c == 0 ? 1 : 0;  // the input byte below the state
  if (addr < stored + 1) return false;
  n.input = c != 0 ? common_byte(c) : p[addr - 1];
  if (state >= kFstChainedState) {
    n.chained = true;
    n.lowest = addr - stored;
    return true;
  }
  const uint8_t widths = p[addr - stored - 1];
  n.chained = false;
  n.delta_width = widths >> 4;
  n.output_width = widths & 0x0F;
  if (n.delta_width == 0 || n.delta_width > 8 || n.output_width > 8) return false;
  const uint64_t need = stored + 1 + n.delta_width + n.output_width;
  if (addr < need) return false;
  n.lowest = addr - need;
  return true;
}

// The transition of a one-transition node read by one_way_node.
KVM_FST_INLINE std::optional<FstTransition> one_way_transition(const uint8_t* p, uint64_t size,
                                                               const OneWay& n) {
  FstTransition t;
  t.input = n.input;
  if (n.chained) {
    t.target = n.lowest - 1;  // one_way_node made sure lowest >= 1
    return t;
  }
  const auto target =
      target_of(n.lowest, load_le(p, size, n.lowest + n.output_width, n.delta_width));
  if (!target) return std::nullopt;
  t.target = *target;
  if (n.output_width > 0) t.output = load_le(p, size, n.lowest, n.output_width);
  return t;
}

// The transition for byte b of the one-transition node at `addr`
// (is_one_way holds); nullopt when its input is another byte or it cannot
// be read.
KVM_FST_INLINE std::optional<FstTransition> one_way_step(const uint8_t* p, uint64_t size,
                                                         uint64_t addr, uint8_t b) {
  OneWay n;
  if (!one_way_node(p, addr, n) || n.input != b) return std::nullopt;
  return one_way_transition(p, size, n);
}

// Reads the general node at `addr` (0 < addr < size, state below 0x80) of
// a file of that `version` into `node`, in place as one_way_node does; false
// when its bytes would reach below offset 0 or its widths are impossible.
KVM_FST_INLINE bool general_node(const uint8_t* p, uint64_t size, uint64_t version,
                                 uint64_t addr, FstNode& node) {
  const uint8_t state = p[addr];
  const unsigned low = state & kFstLowBits;
  const uint64_t count_byte = low == 0 ? 1 : 0;
  if (addr < count_byte + 1) return false;
  node.addr = addr;
  node.input = 0;
  node.kind = FstNodeKind::General;
  node.is_final = (state & kFstFinalBit) != 0;
  if (low != 0) {
    node.count = static_cast<uint16_t>(low);
  } else {
    const uint8_t c = p[addr - 1];
    node.count = c == 1 ? 256 : c;
  }
  const uint8_t widths = p[addr - count_byte - 1];
  node.delta_width = widths >> 4;
  node.output_width = widths & 0x0F;
  if (node.delta_width > 8 || node.output_width > 8) return false;
  if (node.count > 0 && node.delta_width == 0) return false;
  node.has_index = version >= file_format::kFstByteIndexVersion && node.count > kFstIndexedAbove;
  const uint64_t head = count_byte + 1 + (node.has_index ? kFstIndexSize : 0);
  const uint64_t need =
      head + uint64_t{node.count} * (1 + node.delta_width + node.output_width) +
      (node.is_final ? node.output_width : 0);
  if (addr < need) return false;
  node.inputs = addr - head;
  node.lowest = addr - need;
  node.final_output =
      node.is_final && node.output_width > 0 ? load_le(p, size, node.lowest, node.output_width) : 0;
  return true;
}

// The number of the general node's transition whose input is b, if any.
KVM_FST_INLINE std::optional<unsigned> general_find(const uint8_t* p, const FstNode& node,
                                                    uint8_t b) {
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

// Transition j (j < node.count) of a general node.
KVM_FST_INLINE std::optional<FstTransition> general_transition(const uint8_t* p, uint64_t size,
                                                               const FstNode& node, uint64_t j) {
  const uint64_t n = node.count, T = node.delta_width, O = node.output_width;
  const auto target =
      target_of(node.lowest, load_le(p, size, node.inputs - n - (j + 1) * T, node.delta_width));
  if (!target) return std::nullopt;
  FstTransition t;
  t.input = p[node.inputs - 1 - j];
  t.target = *target;
  if (O > 0) t.output = load_le(p, size, node.inputs - n - n * T - (j + 1) * O, node.output_width);
  return t;
}

}  // namespace fst_detail

// The input byte of common-byte index c (1 to 63); 0 for anything else.
inline uint8_t fst_common_byte(unsigned c) {
  if (c == 0 || c > fst_detail::kCommonBytes.size()) return 0;
  return fst_detail::common_byte(c);
}

// The common-byte index of b (1 to 63), or 0 when b has none.
inline unsigned fst_common_index(uint8_t b) { return fst_detail::kCommonIndex[b]; }

// Reads the node at `addr` of `file`, whose version decides whether byte
// indexes exist, into `node`; false when the node is unreadable (and `node`
// is then left half-written). Hot loops
// read into a node of their own: a node handed back inside an optional is
// copied, and the copy of its byte-wide fields, just written, stalls.
KVM_FST_INLINE bool read_fst_node(Bytes file, uint64_t version, uint64_t addr, FstNode& node) {
  if (addr == 0) {
    // Field by field: a default node copied in whole would stall as well.
    node.addr = node.lowest = node.inputs = node.final_output = 0;
    node.count = 0;
    node.kind = FstNodeKind::EmptyFinal;
    node.is_final = true;
    node.has_index = false;
    node.input = node.delta_width = node.output_width = 0;
    return true;
  }
  const uint8_t* p = file.data();
  if (addr >= file.size()) return false;
  if (p[addr] < kFstOneWayState)
    return fst_detail::general_node(p, file.size(), version, addr, node);
  fst_detail::OneWay one;
  if (!fst_detail::one_way_node(p, addr, one)) return false;
  node.addr = addr;
  node.lowest = one.lowest;
  node.inputs = 0;
  node.final_output = 0;
  node.count = 1;
  node.kind = one.chained ? FstNodeKind::Chained : FstNodeKind::Single;
  node.is_final = false;
  node.has_index = false;
  node.input = one.input;
  node.delta_width = one.delta_width;
  node.output_width = one.output_width;
  return true;
}

// The node at `addr`, or nullopt when it is unreadable.
inline std::optional<FstNode> read_fst_node(Bytes file, uint64_t version, uint64_t addr) {
  // One object returned on every path, so that it is built in place.
  std::optional<FstNode> out(std::in_place);
  if (!read_fst_node(file, version, addr, *out)) out.reset();
  return out;
}

// Transition j (0 <= j < node.count) of a node read from the same file.
KVM_FST_INLINE std::optional<FstTransition> fst_transition(Bytes file, const FstNode& node,
                                                           unsigned j) {
  if (j >= node.count) return std::nullopt;
  switch (node.kind) {
    case FstNodeKind::EmptyFinal:
      return std::nullopt;
    case FstNodeKind::Chained:
    case FstNodeKind::Single:
      return fst_detail::one_way_transition(
          file.data(), file.size(),
          fst_detail::OneWay{node.lowest, node.input, node.kind == FstNodeKind::Chained,
                             node.delta_width, node.output_width});
    case FstNodeKind::General:
      return fst_detail::general_transition(file.data(), file.size(), node, j);
  }
  return std::nullopt;
}

// The number of the node's transition whose input is b, if any.
KVM_FST_INLINE std::optional<unsigned> find_fst_transition(Bytes file, const FstNode& node,
                                                           uint8_t b) {
  switch (node.kind) {
    case FstNodeKind::EmptyFinal:
      return std::nullopt;
    case FstNodeKind::Chained:
    case FstNodeKind::Single:
      if (node.input == b) return 0u;
      return std::nullopt;
    case FstNodeKind::General:
      return fst_detail::general_find(file.data(), node, b);
  }
  return std::nullopt;
}

// The node's transition for byte b: nullopt when it has none or that one
// cannot be read.
KVM_FST_INLINE std::optional<FstTransition> fst_transition_for(Bytes file, const FstNode& node,
                                                               uint8_t b) {
  const auto j = find_fst_transition(file, node, b);
  if (!j) return std::nullopt;
  return fst_transition(file, node, *j);
}

// The transition for byte b of the node at `addr`, without working out the
// whole node where it has one transition: the step of a lookup.
KVM_FST_INLINE std::optional<FstTransition> fst_step_at(Bytes file, uint64_t version,
                                                        uint64_t addr, uint8_t b) {
  const uint8_t* p = file.data();
  const uint64_t size = file.size();
  // The empty final state has no transitions; past the end is damage.
  if (addr == 0 || addr >= size) return std::nullopt;
  if (p[addr] >= kFstOneWayState) return fst_detail::one_way_step(p, size, addr, b);
  FstNode node;
  if (!fst_detail::general_node(p, size, version, addr, node)) return std::nullopt;
  const auto j = fst_detail::general_find(p, node, b);
  if (!j) return std::nullopt;
  return fst_detail::general_transition(p, size, node, *j);
}

}  // namespace kvm
