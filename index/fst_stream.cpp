#include "index/fst_stream.h"

#include <algorithm>

namespace kvm {
namespace {

// Enough for every key of the built-in files (at most 90 bytes) without
// growing.
constexpr size_t kReservedDepth = 96;

}  // namespace

FstStream::FstStream(const FstMap& map, Bytes prefix) : map_(map) {
  // Between two results a well-formed file needs at most one descent and one
  // return per level (levels are bounded by the file's length, as every
  // target lies below its node). Beyond that the file is damaged.
  step_limit_ = 4 * (uint64_t{map_.bytes().size()} + 2);
  const Bytes file = map_.bytes();
  auto node = read_fst_node(file, map_.version(), map_.root());
  if (!node) return;
  uint64_t sum = 0;
  for (uint8_t b : prefix) {
    auto j = find_fst_transition(file, *node, b);
    if (!j) return;
    auto t = fst_transition(file, *node, *j);
    if (!t) return;
    sum += t->output;
    node = read_fst_node(file, map_.version(), t->target);
    if (!node) return;
  }
  key_.reserve(std::max(kReservedDepth, prefix.size() + kReservedDepth / 2));
  key_.assign(prefix.begin(), prefix.end());
  stack_.reserve(kReservedDepth);
  if (node->is_final) pending_ = sum + node->final_output;
  push(*node, sum);
}

void FstStream::push(const FstNode& node, uint64_t sum) {
  stack_.push_back(Frame{node.lowest, node.inputs, sum, node.count, 0, node.kind,
                         node.input, node.delta_width, node.output_width});
}

std::optional<FstTransition> FstStream::transition(const Frame& f, unsigned j) const {
  FstNode node;
  node.lowest = f.lowest;
  node.inputs = f.inputs;
  node.count = f.count;
  node.kind = f.kind;
  node.input = f.input;
  node.delta_width = f.delta_width;
  node.output_width = f.output_width;
  return fst_transition(map_.bytes(), node, j);
}

std::optional<FstEntry> FstStream::next() {
  if (pending_) {
    const uint64_t value = *pending_;
    pending_.reset();
    return FstEntry{Bytes(key_), value};
  }
  const Bytes file = map_.bytes();
  const uint64_t version = map_.version();
  for (uint64_t steps = 0; !stack_.empty(); ++steps) {
    if (steps > step_limit_) {
      stack_.clear();
      break;
    }
    Frame& top = stack_.back();
    if (top.next >= top.count) {
      stack_.pop_back();
      if (!stack_.empty()) key_.pop_back();  // the bottom frame added no byte
      continue;
    }
    auto t = transition(top, top.next++);
    if (!t) continue;
    auto target = read_fst_node(file, version, t->target);
    if (!target) continue;
    const uint64_t sum = top.sum + t->output;
    key_.push_back(t->input);
    push(*target, sum);  // `top` dies here
    if (target->is_final) return FstEntry{Bytes(key_), sum + target->final_output};
  }
  return std::nullopt;
}

FstStream stream_all(const FstMap& map) { return stream_prefix(map, Bytes{}); }

FstStream stream_prefix(const FstMap& map, Bytes prefix) {
  return FstStream(map, prefix);
}

}  // namespace kvm
