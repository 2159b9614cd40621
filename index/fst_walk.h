// Step-by-step walks over an FstMap, for searches that are automata of their
// own (spelling variants, edit distance): a cursor is a node together with
// the outputs summed on the path to it, and a walk moves it one input byte at
// a time or visits its transitions in ascending byte order. Exact lookup and
// the ordered streams stay in fst_map.h and fst_stream.h.
//
// Damage: a node or transition that cannot be read (fst_node.h) is absent, so
// a walk over damaged bytes ends early and never reads outside the file.
#pragma once

#include <cstdint>
#include <optional>

#include "index/fst_map.h"
#include "index/fst_node.h"
#include "util/bytes.h"

namespace kvm {

struct FstCursor {
  FstNode node;
  uint64_t sum = 0;  // outputs of the transitions on the path to the node

  bool is_final() const { return node.is_final; }
  // The value of the key ending here; meaningful only when is_final().
  uint64_t value() const { return sum + node.final_output; }
};

// The cursor at the root; absent when the root cannot be read.
inline std::optional<FstCursor> fst_root(const FstMap& map) {
  const auto& node = map.root_node();
  if (!node) return std::nullopt;
  return FstCursor{*node, 0};
}

// A transition of a cursor's node not yet followed: a walk can decide from
// the input byte alone whether the node it leads to is worth reading.
struct FstEdge {
  uint8_t input = 0;
  uint64_t target = 0;  // address of the node it leads to
  uint64_t sum = 0;     // outputs on the path including this transition's
};

// The cursor at the node an edge leads to; absent when it cannot be read.
inline std::optional<FstCursor> fst_follow(const FstMap& map, const FstEdge& edge) {
  // One object returned on every path, so that it is built in place.
  std::optional<FstCursor> out(std::in_place);
  out->sum = edge.sum;
  if (!read_fst_node(map.bytes(), map.version(), edge.target, out->node)) out.reset();
  return out;
}

// The cursor after reading byte b; absent when no transition reads it.
inline std::optional<FstCursor> fst_step(const FstMap& map, const FstCursor& at, uint8_t b) {
  const auto t = fst_transition_for(map.bytes(), at.node, b);
  if (!t) return std::nullopt;
  return fst_follow(map, FstEdge{t->input, t->target, at.sum + t->output});
}

// The cursor after reading every byte of `path` in turn.
inline std::optional<FstCursor> fst_walk(const FstMap& map, FstCursor at, Bytes path) {
  for (uint8_t b : path) {
    const auto t = fst_transition_for(map.bytes(), at.node, b);
    if (!t) return std::nullopt;
    at.sum += t->output;
    if (!read_fst_node(map.bytes(), map.version(), t->target, at.node)) return std::nullopt;
  }
  return at;
}

// Calls f(input byte, cursor after it) for each readable transition of the
// cursor's node, in ascending byte order. f returns false to stop early; the
// result is false when it did.
template <class F>
bool fst_for_each_step(const FstMap& map, const FstCursor& at, F&& f) {
  for (unsigned j = 0; j < at.node.count; ++j) {
    const auto t = fst_transition(map.bytes(), at.node, j);
    if (!t) continue;
    FstCursor next{FstNode{}, at.sum + t->output};
    if (!read_fst_node(map.bytes(), map.version(), t->target, next.node)) continue;
    if (!f(t->input, next)) return false;
  }
  return true;
}

// Calls f(edge) for each readable transition of the cursor's node, in
// ascending byte order, without reading the nodes they lead to. f returns
// false to stop early; the result is false when it did.
template <class F>
bool fst_for_each_edge(const FstMap& map, const FstCursor& at, F&& f) {
  for (unsigned j = 0; j < at.node.count; ++j) {
    const auto t = fst_transition(map.bytes(), at.node, j);
    if (!t) continue;
    if (!f(FstEdge{t->input, t->target, at.sum + t->output})) return false;
  }
  return true;
}

}  // namespace kvm
