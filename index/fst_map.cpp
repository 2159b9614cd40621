#include "index/fst_map.h"

#include "index/fst_node.h"

#include <algorithm>

namespace kvm {

Result<FstMap> FstMap::open(Bytes file) {
  // The error is made only on failure, so that opening allocates nothing.
  auto fail = [] { return Error("FST error"); };
  // The smallest file: header, key count, root address and checksum.
  constexpr size_t kMinSize = 36;
  if (file.size() < kMinSize) return fail();
  FstMap map;
  map.version_ = *read_u64_le(file, 0);
  if (map.version_ == 0 || map.version_ > 3) return fail();
  map.map_type_ = *read_u64_le(file, 8);
  size_t footer_end = file.size();
  if (map.version_ >= 3) {
    map.checksum_ = *read_u32_le(file, file.size() - 4);
    footer_end -= 4;
  }
  map.root_ = *read_u64_le(file, footer_end - 8);
  map.key_count_ = *read_u64_le(file, footer_end - 16);
  if (map.root_ == 0 && !(file.size() == kMinSize && map.version_ >= 3))
    return fail();
  map.bytes_ = file;
  map.root_node_ = read_fst_node(file, map.version_, map.root_);
  return map;
}

std::optional<uint64_t> FstMap::get(Bytes key) const {
  auto node = root_node_;
  if (!node) return std::nullopt;
  uint64_t sum = 0;
  for (uint8_t b : key) {
    auto j = find_fst_transition(bytes_, *node, b);
    if (!j) return std::nullopt;
    auto t = fst_transition(bytes_, *node, *j);
    if (!t) return std::nullopt;
    sum += t->output;
    node = read_fst_node(bytes_, version_, t->target);
    if (!node) return std::nullopt;
  }
  if (!node->is_final) return std::nullopt;
  return sum + node->final_output;
}

void FstMap::get_prefixes(Bytes key, std::span<const size_t> lengths,
                          std::span<std::optional<uint64_t>> out) const {
  for (auto& o : out) o.reset();
  if (lengths.empty()) return;
  const uint8_t* p = bytes_.data();
  const uint64_t size = bytes_.size();
  uint64_t addr = root_, sum = 0;
  size_t next = 0;  // the first length not yet answered
  const size_t last = std::min(lengths.back(), key.size());
  for (size_t i = 0;; ++i) {
    const bool answer = lengths[next] == i;
    if (addr != 0 && addr < size && p[addr] >= 0x80) {
      // A one-transition node (never final), read straight from its bytes
      // with the checks of read_fst_node and fst_transition.
      if (answer && ++next == lengths.size()) return;
      if (i == last) return;
      const uint8_t state = p[addr];
      const unsigned c = state & 0x3F;
      const uint64_t stored = c == 0 ? 1 : 0;
      if (addr < stored + 1) return;
      if ((c != 0 ? fst_common_byte(c) : p[addr - 1]) != key[i]) return;
      if (state >= 0xC0) {
        addr -= stored + 1;
        continue;
      }
      const uint8_t widths = p[addr - stored - 1];
      const unsigned tw = widths >> 4, ow = widths & 0x0F;
      const uint64_t need = stored + 1 + tw + ow;
      if (tw == 0 || tw > 8 || ow > 8 || addr < need) return;
      const uint64_t lowest = addr - need;
      const uint64_t d = fst_detail::load_le_in(p, size, lowest + ow, tw);
      if (d > lowest) return;
      if (ow > 0) sum += fst_detail::load_le_in(p, size, lowest, ow);
      addr = d == 0 ? 0 : lowest - d;
      continue;
    }
    auto node = addr == root_ ? root_node_ : read_fst_node(bytes_, version_, addr);
    if (!node) return;
    if (answer) {
      if (node->is_final) out[next] = sum + node->final_output;
      if (++next == lengths.size()) return;
    }
    if (i == last) return;
    auto j = find_fst_transition(bytes_, *node, key[i]);
    if (!j) return;
    if (node->kind != FstNodeKind::General) {
      auto t = fst_transition(bytes_, *node, *j);
      if (!t) return;
      sum += t->output;
      addr = t->target;
      continue;
    }
    // Transition j of a general node, read as fst_transition() does.
    const uint64_t n = node->count, tw = node->delta_width, ow = node->output_width;
    const uint64_t d = fst_detail::load_le_in(p, size, node->inputs - n - (*j + 1) * tw,
                                              node->delta_width);
    if (d > node->lowest) return;
    if (ow > 0)
      sum += fst_detail::load_le_in(p, size, node->inputs - n - n * tw - (*j + 1) * ow,
                                    node->output_width);
    addr = d == 0 ? 0 : node->lowest - d;
  }
}

}  // namespace kvm
