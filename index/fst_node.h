// Decoding of one node of an index file: its kind, finality, final output and
// transition count, the fields of transition j, and the transition for a
// given input byte. Lookups, streams and the writer's node registry share it;
// it knows nothing of the header, the footer or keys.
//
// Damage: a node whose bytes would lie outside the file, whose widths are
// impossible (a delta width of 0 with transitions, a width above 8) or whose
// address is past the end is unreadable (nullopt). A transition whose delta
// is larger than the node's lowest byte is absent. Every target that is
// handed out lies strictly below the lowest byte of the node that holds it,
// so every walk over nodes terminates, whatever the bytes.
#pragma once

#include <cstdint>
#include <optional>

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

// The input byte of common-byte index c (1 to 63); 0 for anything else.
uint8_t fst_common_byte(unsigned c);
// The common-byte index of b (1 to 63), or 0 when b has none.
unsigned fst_common_index(uint8_t b);

// The node at `addr` of `file`, whose version decides whether byte indexes
// exist (2 and above). Unreadable nodes give nullopt.
std::optional<FstNode> read_fst_node(Bytes file, uint64_t version,
                                     uint64_t addr);

// Transition j (0 <= j < node.count) of a node read from the same file.
std::optional<FstTransition> fst_transition(Bytes file, const FstNode& node,
                                            unsigned j);

// The number of the node's transition whose input is b, if any.
std::optional<unsigned> find_fst_transition(Bytes file, const FstNode& node,
                                            uint8_t b);

}  // namespace kvm
