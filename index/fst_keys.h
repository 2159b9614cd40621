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
#include <optional>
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

// Room for the key spelled out so far and for the UTF-8 state after each
// of its bytes (state[i] is the state after the first i bytes). The walk
// keeps the pointers and the length in locals: stores of key bytes may
// alias any memory, and members would be read again after each one.
struct KeyRoom {
  std::vector<uint8_t> bytes, states;
  // Room for at least `need` bytes; returns the new capacity.
  [[gnu::noinline]] size_t grow(size_t need) {
    size_t n = bytes.empty() ? 128 : bytes.size();
    while (n < need) n *= 2;
    bytes.resize(n);
    states.resize(n + 1);
    states[0] = kUtf8Accept;
    return n;
  }
};

// The frames of the general nodes on the path, in locals as the key is.
struct FrameRoom {
  std::vector<Frame> frames;
  [[gnu::noinline]] size_t grow(size_t need) {
    size_t n = frames.empty() ? 32 : frames.size();
    while (n < need) n *= 2;
    frames.resize(n);
    return n;
  }
};

}  // namespace fst_keys_detail

template <class F>
bool for_each_fst_key(const FstMap& map, F&& f) {
  using fst_keys_detail::Frame;
  const Bytes file = map.bytes();
  const uint8_t* const p = file.data();
  const uint64_t size = file.size();
  const uint64_t version = map.version();
  const std::optional<FstNode>& root = map.root_node();
  if (!root) return true;
  // As a stream: between two keys a well-formed file needs at most one
  // descent and one return per level; beyond that it is damaged.
  const uint64_t step_limit = 4 * (size + 2);

  fst_keys_detail::KeyRoom key_room;
  size_t key_cap = key_room.grow(0);
  uint8_t* key = key_room.bytes.data();
  uint8_t* utf8 = key_room.states.data();
  uint32_t len = 0;
  auto push_byte = [&](uint8_t b) {
    if (len + 1 >= key_cap) {
      key_cap = key_room.grow(len + 2);
      key = key_room.bytes.data();
      utf8 = key_room.states.data();
    }
    key[len] = b;
    utf8[len + 1] = utf8_detail::kSteps[utf8[len]][b];
    ++len;
  };
  auto emit = [&](uint64_t value) {
    return f(FstKey{Bytes(key, len), value, utf8[len] == kUtf8Accept});
  };

  if (root->is_final && !emit(root->final_output)) return false;
  if (root->count == 0) return true;

  fst_keys_detail::FrameRoom frame_room;
  size_t frames_cap = frame_room.grow(0);
  Frame* frames = frame_room.frames.data();
  size_t depth = 0;
  auto push_general = [&](const FstNode& n, uint64_t sum) {
    if (depth == frames_cap) {
      frames_cap = frame_room.grow(depth + 1);
      frames = frame_room.frames.data();
    }
    Frame& fr = frames[depth++];
    fr.inputs = n.inputs;
    fr.deltas = n.inputs - n.count;
    fr.outputs = fr.deltas - uint64_t{n.count} * n.delta_width;
    fr.lowest = n.lowest;
    fr.sum = sum;
    fr.key_len = len;
    fr.next = 0;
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
    uint8_t input;
    uint64_t sum, addr;
    if (root_way) {
      input = root_way->input;
      sum = root_way->output;
      addr = root_way->target;
      root_way.reset();
      ++steps;
    } else {
      if (depth == 0) return true;
      if (++steps > step_limit) return true;
      Frame& top = frames[depth - 1];
      if (top.next >= top.count) {
        --depth;
        continue;
      }
      const unsigned j = top.next++;
      const uint64_t delta = fst_detail::load_le(p, size, top.deltas - (j + 1) * uint64_t{top.delta_width},
                                                 top.delta_width);
      if (delta > top.lowest) continue;  // unreadable: as if absent
      addr = delta == 0 ? 0 : top.lowest - delta;
      input = p[top.inputs - 1 - j];
      sum = top.sum;
      if (top.output_width != 0)
        sum += fst_detail::load_le(p, size, top.outputs - (j + 1) * uint64_t{top.output_width},
                                   top.output_width);
      len = top.key_len;
    }
    push_byte(input);
    // Down the one-way nodes to the next key or branching node.
    for (;;) {
      if (addr == 0) {
        steps = 0;
        if (!emit(sum)) return false;
        break;
      }
      if (addr >= size) break;  // damaged
      const uint8_t state = p[addr];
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
          if (node.count > 0) push_general(node, sum);
          if (node.is_final) {
            steps = 0;
            if (!emit(sum + node.final_output)) return false;
          }
          break;
        }
      }
      if (++steps > step_limit) return true;
      push_byte(input);
    }
  }
}

}  // namespace kvm
