// Every key of an FstMap in ascending order, handed to a callback: what
// stream_all yields, without a stream. The headword table is built from all
// of glosses.fst's keys before the first screen, so this walk is on every
// start-up's path; it does per key only what the table needs, and says of
// each key whether it is UTF-8 (followed byte by byte as the key is spelled
// out, instead of scanned again for every key).
//
// The keys, their values and their order are stream_all's, damage included
// (fst_stream.h): an unreadable transition or node is skipped, and the walk
// ends where a stream would give up on damaged sharing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "index/fst_map.h"
#include "index/fst_node.h"
#include "util/bytes.h"
#include "util/utf8.h"

namespace kvm {

struct FstKey {
  Bytes key;  // into the walk's key buffer, valid during the call only
  uint64_t value = 0;
  bool utf8 = true;  // the key is valid UTF-8
};

// Calls f(const FstKey&) for every key of `map`, in ascending order; f
// returns false to stop the walk. Returns false when f stopped it.
template <class F>
bool for_each_fst_key(const FstMap& map, F&& f);

namespace fst_keys_detail {

// A general node on the path: where its transitions' fields lie, and where
// the walk stands in it.
struct Frame {
  uint64_t inputs = 0;  // transition j's input lies at inputs - 1 - j
  uint64_t deltas = 0;  // transition j's delta lies at deltas - (j + 1) * T
  uint64_t outputs = 0; // transition j's output lies at outputs - (j + 1) * O
  uint64_t lowest = 0;
  uint64_t sum = 0;      // outputs on the path to the node
  uint32_t key_len = 0;  // key bytes on the path to the node
  uint16_t next = 0;     // the next transition to follow
  uint16_t count = 0;
  uint8_t delta_width = 0;
  uint8_t output_width = 0;
};

// The key spelled out so far and the UTF-8 state after each of its bytes
// (state[i] is the state after the first i bytes).
class KeyBuffer {
 public:
  KeyBuffer() { grow(); }
  uint32_t size() const { return len_; }
  void truncate(uint32_t len) { len_ = len; }
  void push(uint8_t b) {
    if (len_ + 1 >= bytes_.size()) grow();
    bytes_[len_] = b;
    state_[len_ + 1] = utf8_step(static_cast<Utf8State>(state_[len_]), b);
    ++len_;
  }
  Bytes bytes() const { return Bytes(bytes_.data(), len_); }
  bool utf8() const { return state_[len_] == kUtf8Accept; }

 private:
  void grow() {
    const size_t n = bytes_.empty() ? 128 : 2 * bytes_.size();
    bytes_.resize(n);
    state_.resize(n + 1);
    state_[0] = kUtf8Accept;
  }
  std::vector<uint8_t> bytes_;
  std::vector<uint8_t> state_;
  uint32_t len_ = 0;
};

}  // namespace fst_keys_detail

template <class F>
bool for_each_fst_key(const FstMap& map, F&& f) {
  using fst_keys_detail::Frame;
  const Bytes file = map.bytes();
  const uint8_t* p = file.data();
  const uint64_t size = file.size();
  const uint64_t version = map.version();
  const std::optional<FstNode>& root = map.root_node();
  if (!root) return true;
  // As a stream: between two keys a well-formed file needs at most one
  // descent and one return per level; beyond that it is damaged.
  const uint64_t step_limit = 4 * (size + 2);

  fst_keys_detail::KeyBuffer key;
  if (root->is_final && !f(FstKey{key.bytes(), root->final_output, true})) return false;
  if (root->count == 0) return true;

  std::vector<Frame> stack;
  stack.reserve(32);
  auto push_general = [&](const FstNode& n, uint64_t sum) {
    Frame& fr = stack.emplace_back();
    fr.inputs = n.inputs;
    fr.deltas = n.inputs - n.count;
    fr.outputs = fr.deltas - uint64_t{n.count} * n.delta_width;
    fr.lowest = n.lowest;
    fr.sum = sum;
    fr.key_len = key.size();
    fr.count = n.count;
    fr.delta_width = n.delta_width;
    fr.output_width = n.output_width;
  };

  uint64_t steps = 0;
  // The root alone may be a one-transition node: its one way is taken
  // first, as a stream takes it, and the walk goes on from there.
  std::optional<FstTransition> root_way;
  if (root->kind == FstNodeKind::General) {
    push_general(*root, 0);
  } else {
    root_way = fst_transition(file, *root, 0);
    if (!root_way) return true;
  }

  for (;;) {
    FstTransition t;
    uint64_t sum;
    if (root_way) {
      t = *root_way;
      root_way.reset();
      ++steps;
      key.truncate(0);
      sum = 0;
    } else {
      if (stack.empty()) return true;
      if (++steps > step_limit) return true;
      Frame& top = stack.back();
      if (top.next >= top.count) {
        stack.pop_back();
        continue;
      }
      const unsigned j = top.next++;
      const uint64_t delta = fst_detail::load_le(p, size, top.deltas - (j + 1) * uint64_t{top.delta_width},
                                                 top.delta_width);
      if (delta > top.lowest) continue;  // unreadable: as if absent
      t.target = delta == 0 ? 0 : top.lowest - delta;
      t.input = p[top.inputs - 1 - j];
      t.output = top.output_width == 0
                     ? 0
                     : fst_detail::load_le(p, size, top.outputs - (j + 1) * uint64_t{top.output_width},
                                           top.output_width);
      key.truncate(top.key_len);
      sum = top.sum;
    }
    key.push(t.input);
    sum += t.output;
    // Down the one-way nodes to the next key or branching node.
    uint64_t addr = t.target;
    for (;;) {
      if (addr == 0) {
        steps = 0;
        if (!f(FstKey{key.bytes(), sum, key.utf8()})) return false;
        break;
      }
      if (addr >= size) break;  // damaged
      const uint8_t state = p[addr];
      uint8_t input;
      if (state >= kFstChainedState) {
        const unsigned c = state & kFstLowBits;
        if (c != 0) {
          input = fst_detail::common_byte(c);
          addr -= 1;
        } else {
          if (addr < 2) break;
          input = p[addr - 1];
          addr -= 2;
        }
      } else if (state >= kFstOneWayState) {
        fst_detail::OneWay one;
        if (!fst_detail::one_way_node(p, addr, one)) break;
        const auto way = fst_detail::one_way_transition(p, size, one);
        if (!way) break;
        input = way->input;
        sum += way->output;
        addr = way->target;
      } else {
        FstNode node;
        if (!fst_detail::general_node(p, size, version, addr, node)) break;
        if (node.count == 1 && !node.is_final) {
          const auto way = fst_detail::general_transition(p, size, node, 0);
          if (!way) break;
          input = way->input;
          sum += way->output;
          addr = way->target;
        } else {
          const bool final = node.is_final;
          const uint64_t value = sum + node.final_output;
          if (node.count > 0) push_general(node, sum);
          if (final) {
            steps = 0;
            if (!f(FstKey{key.bytes(), value, key.utf8()})) return false;
          }
          break;
        }
      }
      if (++steps > step_limit) return true;
      key.push(input);
    }
  }
}

}  // namespace kvm
