/*
 * Decodes nodes that are addressed by their highest byte and laid out downwards from it.
 * read_fst_node parses the state and size bytes once and checks that the node's full extent fits
 * above offset 0. fst_transition and find_fst_transition then compute field positions from the
 * resulting FstNode without further bounds checks, so they must be given the same file bytes the
 * node was read from. find_fst_transition gives a transition number, which fst_transition turns
 * into input, output and target.
 */
#include "index/fst_node.h"

#include <array>
#include <string_view>

namespace kvm {
namespace {

constexpr std::string_view kCommonBytes =
    "te/oasripcnw.hlm-du012g=:bf3y5&_4v9678k%?xCDASFIBEjPTzRNM+LOqHG";
// The state byte keeps the index in its low six bits and 0 there means no index, which leaves
// exactly 1 to 63 for table positions.
static_assert(kCommonBytes.size() == 63);

constexpr std::array<uint8_t, 256> make_common_index() {
  // Value-initialised, so bytes outside the table keep 0. Stored indexes are one-based: 't' at
  // position 0 gets 1 and 'e' gets 2.
  std::array<uint8_t, 256> index{};
  for (size_t i = 0; i < kCommonBytes.size(); ++i)
    index[static_cast<uint8_t>(kCommonBytes[i])] = static_cast<uint8_t>(i + 1);
  return index;
}
constexpr std::array<uint8_t, 256> kCommonIndex = make_common_index();

// Callers have checked that [at, at + width) lies inside the node, and the
// node inside the file; the bounds are settled once per node in
// read_fst_node instead of once per field.
uint64_t load_le(const uint8_t* p, uint64_t at, unsigned width) {
  uint64_t v = 0;
  // The lowest address holds the least significant byte: 0x34 then 0x12 gives 0x1234. Width must
  // not exceed 8, or the shift would reach 64 bits.
  for (unsigned i = 0; i < width; ++i) v |= static_cast<uint64_t>(p[at + i]) << (8 * i);
  return v;
}

// E - delta, where delta 0 names the empty final state and a delta beyond E
// is damage.
std::optional<uint64_t> target_of(uint64_t lowest, uint64_t delta) {
  if (delta == 0) return 0;
  if (delta > lowest) return std::nullopt;
  return lowest - delta;
}

}  // namespace

uint8_t fst_common_byte(unsigned c) {
  if (c == 0 || c > kCommonBytes.size()) return 0;
  return static_cast<uint8_t>(kCommonBytes[c - 1]);
}

unsigned fst_common_index(uint8_t b) { return kCommonIndex[b]; }

std::optional<FstNode> read_fst_node(Bytes file, uint64_t version,
                                     uint64_t addr) {
  FstNode node;
  node.addr = addr;
  // A default FstNode already describes the empty final state, so address 0 needs no byte from the
  // file.
  if (addr == 0) return node;
  if (addr >= file.size()) return std::nullopt;
  const uint8_t* p = file.data();
  const uint8_t state = p[addr];
  const unsigned low6 = state & 0x3F;

  if (state >= 0x80) {
    // One-transition node: the input is a common byte or stored below.
    const uint64_t stored = low6 == 0 ? 1 : 0;
    // Makes the reads at addr - 1 and addr - stored - 1 valid, and leaves lowest at 1 or more for
    // a chained node, whose target is lowest - 1.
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
    // Example: state 0x80 at 50 puts the input at 49 and the size byte at 48. Size 0x12 means a
    // 1-byte delta and a 2-byte output, so need is 5, lowest is 45, the output is at 45 and the
    // delta at 47.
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
    // A count of 1 fits in the state byte, which frees count byte 1 to mean 256, a number one byte
    // cannot hold. Count byte 0 means no transitions.
    node.count = c == 1 ? 256 : c;
  }
  const uint8_t size = p[addr - count_byte - 1];
  node.delta_width = size >> 4;
  node.output_width = size & 0x0F;
  if (node.delta_width > 8 || node.output_width > 8) return std::nullopt;
  // A zero delta width is accepted on a node without transitions, since it has no target to store.
  if (node.count > 0 && node.delta_width == 0) return std::nullopt;
  node.has_index = version >= 2 && node.count > 32;
  const uint64_t index_size = node.has_index ? 256 : 0;
  const uint64_t head = count_byte + 1 + index_size;
  // Example: state 0x42 at 100 is final with two transitions, and size 0x21 means 2-byte deltas
  // and 1-byte outputs. need is 1 + 2 * 4 + 1 = 10, so inputs is 99 and lowest is 90, where the
  // final output sits.
  const uint64_t need =
      head +
      uint64_t{node.count} * (1 + node.delta_width + node.output_width) +
      (node.is_final ? node.output_width : 0);
  if (addr < need) return std::nullopt;
  node.inputs = addr - head;
  node.lowest = addr - need;
  if (node.is_final && node.output_width > 0)
    node.final_output = load_le(p, node.lowest, node.output_width);
  return node;
}

std::optional<FstTransition> fst_transition(Bytes file, const FstNode& node,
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
        t.output = load_le(p, node.lowest, node.output_width);
      auto target = target_of(
          node.lowest,
          load_le(p, node.lowest + node.output_width, node.delta_width));
      if (!target) return std::nullopt;
      t.target = *target;
      return t;
    }
    case FstNodeKind::General: {
      const uint64_t n = node.count;
      const uint64_t T = node.delta_width, O = node.output_width;
      t.input = p[node.inputs - 1 - j];
      auto target = target_of(
          node.lowest,
          load_le(p, node.inputs - n - (j + 1) * T, node.delta_width));
      if (!target) return std::nullopt;
      t.target = *target;
      if (O > 0)
        t.output = load_le(p, node.inputs - n - n * T - (j + 1) * O,
                           node.output_width);
      return t;
    }
  }
  return std::nullopt;
}

std::optional<unsigned> find_fst_transition(Bytes file, const FstNode& node,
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
        // An index entry of count or more marks a byte without a transition. The check also keeps
        // a damaged entry from being returned as a transition number.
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
