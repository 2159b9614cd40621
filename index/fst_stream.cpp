#include "index/fst_stream.h"

#include <algorithm>

namespace kvm {
namespace {

// Enough for every key of the built-in files (at most 90 bytes) without
// growing.
constexpr size_t kReservedDepth = 96;
// Frames are made only for branching nodes, far fewer than key bytes; the
// reservation stays small enough for the allocator's per-thread cache, as
// a stream is made on every keystroke.
constexpr size_t kReservedFrames = 24;

}  // namespace

FstStream::FstStream(const FstMap& map, Bytes prefix) : map_(map) {
  // Between two results a well-formed file needs at most one descent and one
  // return per level (levels are bounded by the file's length, as every
  // target lies below its node). Beyond that the file is damaged.
  step_limit_ = 4 * (uint64_t{map_.bytes().size()} + 2);
  const Bytes file = map_.bytes();
  std::optional<FstNode> node = map_.root_node();
  if (!node) return;
  uint64_t sum = 0;
  if (!prefix.empty()) {
    auto t = fst_transition_for(file, *node, prefix[0]);
    if (!t) return;
    sum = t->output;
    for (size_t i = 1; i < prefix.size(); ++i) {
      t = fst_step_at(file, map_.version(), t->target, prefix[i]);
      if (!t) return;
      sum += t->output;
    }
    if (!read_fst_node(file, map_.version(), t->target, *node)) return;
  }
  key_.reserve(std::max(kReservedDepth, prefix.size() + kReservedDepth / 2));
  key_.assign(prefix.begin(), prefix.end());
  if (node->is_final) pending_ = sum + node->final_output;
  start_ = node;
  start_sum_ = sum;
}

std::optional<FstEntry> FstStream::next() {
  if (pending_) {
    const uint64_t value = *pending_;
    pending_.reset();
    return FstEntry{Bytes(key_), value};
  }
  const Bytes file = map_.bytes();
  const uint8_t* p = file.data();
  const uint64_t size = file.size();
  const uint64_t version = map_.version();
  auto push = [&](const FstNode& n, uint64_t sum) {
    stack_.push_back(Frame{n, sum, static_cast<uint32_t>(key_.size()), 0});
  };
  if (start_) {
    // The frames are made on the first pull, so that a stream that is never
    // pulled costs no allocation.
    stack_.reserve(kReservedFrames);
    if (start_->count > 0) push(*start_, start_sum_);
    start_.reset();
  }
  uint64_t steps = 0;
  while (!stack_.empty()) {
    if (++steps > step_limit_) break;
    Frame& top = stack_.back();
    if (top.next >= top.node.count) {
      stack_.pop_back();
      continue;
    }
    const auto t = fst_transition(file, top.node, top.next++);
    if (!t) continue;
    key_.resize(top.key_len);
    key_.push_back(t->input);
    uint64_t sum = top.sum + t->output;
    // Through the one-way nodes below (suffix chains, mostly) without
    // frames: the one-transition kinds straight from their bytes, then
    // general nodes of one transition that are not final.
    uint64_t addr = t->target;
    FstNode node;
    bool readable = false;
    for (;;) {
      std::optional<FstTransition> way;
      if (fst_detail::is_one_way(p, size, addr)) {
        fst_detail::OneWay one;
        if (fst_detail::one_way_node(p, addr, one))
          way = fst_detail::one_way_transition(p, size, one);
      } else {
        readable = read_fst_node(file, version, addr, node);
        if (!readable || node.count != 1 || node.is_final) break;
        readable = false;
        way = fst_transition(file, node, 0);
      }
      if (!way) break;  // damaged: the path is absent
      if (++steps > step_limit_) {
        stack_.clear();
        return std::nullopt;
      }
      key_.push_back(way->input);
      sum += way->output;
      addr = way->target;
    }
    if (!readable) continue;
    if (node.count > 0) push(node, sum);  // `top` dies here
    if (node.is_final) return FstEntry{Bytes(key_), sum + node.final_output};
  }
  stack_.clear();
  return std::nullopt;
}

FstStream stream_all(const FstMap& map) { return stream_prefix(map, Bytes{}); }

FstStream stream_prefix(const FstMap& map, Bytes prefix) {
  return FstStream(map, prefix);
}

}  // namespace kvm
