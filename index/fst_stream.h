// Ordered streams over an FstMap: every key (stream_all) or the keys that
// begin with a prefix (stream_prefix), in ascending byte order, a key before
// its extensions. Streams are lazy: next() follows transitions only until
// the next result. They never change the map; several may run at once.
//
// A stream keeps a copy of the map's view (the file bytes must outlive it)
// and its own copy of the prefix. The key of a returned entry is a view into
// the stream's key buffer: valid until the next call to next().
//
// Damage: a transition or node that cannot be read (fst_node.h) is skipped,
// as if absent. A walk that needs more steps between two results than any
// well-formed file of this size could ends the stream, so that damaged
// sharing cannot make one next() take exponential time.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "index/fst_map.h"
#include "index/fst_node.h"
#include "util/bytes.h"

namespace kvm {

struct FstEntry {
  Bytes key;  // into the stream's key buffer, valid until the next next()
  uint64_t value = 0;

  std::string_view key_chars() const { return as_chars(key); }
};

// How far the path to a node has matched the prefix of a stream.
struct PrefixMatching {
  size_t matched = 0;  // bytes of the prefix matched so far, below its length
};
struct PrefixMatched {};  // all of the prefix matched; every extension does
struct PrefixFailed {};   // a byte differed from the prefix
using PrefixState = std::variant<PrefixMatching, PrefixMatched, PrefixFailed>;

// The state after reading byte b in state s, for prefix p.
PrefixState prefix_step(const PrefixState& s, Bytes p, uint8_t b);

class FstStream {
 public:
  // The next entry, or nullopt once the stream is over (and from then on).
  std::optional<FstEntry> next();

 private:
  friend FstStream stream_prefix(const FstMap& map, Bytes prefix);

  struct Frame {
    FstNode node;
    uint64_t sum = 0;  // outputs on the path to the node
    PrefixState state;
    uint16_t next = 0;  // number of the next transition to follow
  };

  FstStream(const FstMap& map, Bytes prefix);

  FstMap map_;
  std::vector<uint8_t> prefix_;
  std::vector<Frame> stack_;
  std::vector<uint8_t> key_;
  std::optional<uint64_t> pending_empty_;
  uint64_t step_limit_ = 0;
};

FstStream stream_all(const FstMap& map);
FstStream stream_prefix(const FstMap& map, Bytes prefix);
inline FstStream stream_prefix(const FstMap& map, std::string_view prefix) {
  return stream_prefix(map, as_bytes(prefix));
}

}  // namespace kvm
