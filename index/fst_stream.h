// Ordered streams over an FstMap: every key (stream_all) or the keys that
// begin with a prefix (stream_prefix), in ascending byte order, a key before
// its extensions. Streams are lazy: next() follows transitions only until
// the next result. They never change the map; several may run at once.
//
// A prefix stream descends to the prefix's node once, as get() does, and
// walks only below it: nothing outside the prefix is read. The walk keeps
// one small frame per branching level (the node as fst_node.h reads it, the
// path's output sum and the next transition) and decodes a transition only
// when it is followed.
//
// A stream keeps a copy of the map's view (the file bytes must outlive it).
// The key of a returned entry is a view into the stream's key buffer: valid
// until the next call to next().
//
// Damage: a transition or node that cannot be read (fst_node.h) is skipped,
// as if absent. A walk that needs more steps between two results than any
// well-formed file of this size could ends the stream, so that damaged
// sharing cannot make one next() take exponential time.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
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

class FstStream {
 public:
  // The next entry, or nullopt once the stream is over (and from then on).
  std::optional<FstEntry> next();

 private:
  friend FstStream stream_prefix(const FstMap& map, Bytes prefix);

  // A node on the current path with two or more ways on, or final with one
  // or more: the node, as fst_node.h reads it, and where the walk stands in
  // it (finality was settled when it was reached). Nodes with exactly one
  // transition that are not final get no frame: the walk runs through them.
  struct Frame {
    FstNode node;
    uint64_t sum = 0;      // outputs on the path to the node
    uint32_t key_len = 0;  // key bytes on the path to the node
    uint16_t next = 0;     // number of the next transition to follow
  };

  FstStream(const FstMap& map, Bytes prefix);

  FstMap map_;
  std::vector<Frame> stack_;
  std::vector<uint8_t> key_;  // the prefix, then the path below it
  std::optional<uint64_t> pending_;  // the prefix itself, when it is a key
  std::optional<FstNode> start_;     // the prefix's node, until the first next()
  uint64_t start_sum_ = 0;
  uint64_t step_limit_ = 0;
};

FstStream stream_all(const FstMap& map);
FstStream stream_prefix(const FstMap& map, Bytes prefix);
inline FstStream stream_prefix(const FstMap& map, std::string_view prefix) {
  return stream_prefix(map, as_bytes(prefix));
}

}  // namespace kvm
