#include "index/fst_stream.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace kvm {
namespace {

inline uint64_t load(const uint8_t* p, uint64_t size, uint64_t at, unsigned width) {
  return fst_detail::load_le_in(p, size, at, width);
}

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
  auto node = map_.root_node();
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
    stack_.push_back(Frame{n.lowest, n.inputs, sum, static_cast<uint32_t>(key_.size()), n.count,
                           0, n.kind, n.input, n.delta_width, n.output_width});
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
    if (top.next >= top.count) {
      stack_.pop_back();
      continue;
    }
    // Transition j of the top node, read as fst_transition() does.
    const uint64_t j = top.next++;
    uint8_t input = top.input;
    uint64_t output = 0, delta = 0;
    const uint64_t T = top.delta_width, O = top.output_width;
    switch (top.kind) {
      case FstNodeKind::Chained:
        delta = 1;  // the node just below
        break;
      case FstNodeKind::Single:
        if (O > 0) output = load(p, size, top.lowest, top.output_width);
        delta = load(p, size, top.lowest + O, top.delta_width);
        break;
      case FstNodeKind::General: {
        const uint64_t n = top.count;
        input = p[top.inputs - 1 - j];
        delta = load(p, size, top.inputs - n - (j + 1) * T, top.delta_width);
        if (O > 0)
          output = load(p, size, top.inputs - n - n * T - (j + 1) * O, top.output_width);
        break;
      }
      case FstNodeKind::EmptyFinal:
        continue;
    }
    const auto target = fst_detail::target_of(top.lowest, delta);
    if (!target) continue;
    key_.resize(top.key_len);
    key_.push_back(input);
    uint64_t sum = top.sum + output;
    // Through the one-way nodes below (suffix chains, mostly) without
    // frames. Chained and single nodes are read here straight from their
    // bytes, with the checks of read_fst_node and fst_transition.
    uint64_t addr = *target;
    std::optional<FstNode> node;
    for (bool damaged = false; !damaged;) {
      while (addr != 0 && addr < size && p[addr] >= 0x80) {
        if (++steps > step_limit_) {
          stack_.clear();
          return std::nullopt;
        }
        const uint8_t state = p[addr];
        const unsigned c = state & 0x3F;
        const uint64_t stored = c == 0 ? 1 : 0;
        if (addr < stored + 1) {
          damaged = true;
          break;
        }
        const uint8_t in = c != 0 ? fst_common_byte(c) : p[addr - 1];
        if (state >= 0xC0) {  // chained: to the node just below
          key_.push_back(in);
          addr -= stored + 1;
          continue;
        }
        const uint8_t widths = p[addr - stored - 1];
        const unsigned tw = widths >> 4, ow = widths & 0x0F;
        const uint64_t need = stored + 1 + tw + ow;
        if (tw == 0 || tw > 8 || ow > 8 || addr < need) {
          damaged = true;
          break;
        }
        const uint64_t lowest = addr - need;
        const uint64_t d = load(p, size, lowest + ow, tw);
        if (d > lowest) {
          damaged = true;
          break;
        }
        if (ow > 0) sum += load(p, size, lowest, ow);
        key_.push_back(in);
        addr = d == 0 ? 0 : lowest - d;
      }
      if (damaged) break;
      node = read_fst_node(file, version, addr);
      // A general node with one way on and no finality is one-way too.
      if (!node || node->count != 1 || node->is_final) break;
      if (++steps > step_limit_) {
        stack_.clear();
        return std::nullopt;
      }
      auto t = fst_transition(file, *node, 0);
      if (!t) {
        damaged = true;
        break;
      }
      key_.push_back(t->input);
      sum += t->output;
      addr = t->target;
      node.reset();
    }
    if (!node) continue;
    if (node->count > 0) push(*node, sum);  // `top` dies here
    if (node->is_final) return FstEntry{Bytes(key_), sum + node->final_output};
  }
  stack_.clear();
  return std::nullopt;
}

FstStream stream_all(const FstMap& map) { return stream_prefix(map, Bytes{}); }

FstStream stream_prefix(const FstMap& map, Bytes prefix) {
  return FstStream(map, prefix);
}

}  // namespace kvm
