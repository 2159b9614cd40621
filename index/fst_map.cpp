/*
 * Opens a finite-state map over a byte file and looks keys up by walking its nodes from the root.
 * A key's value is the sum of the outputs on its transitions plus the final output of the node
 * where it ends. Opening keeps the decoded root, where both lookups start, and the lookups change
 * nothing in the map.
 */
#include "index/fst_map.h"

#include <algorithm>
#include <string>

#include "format/file_formats.h"
#include "index/fst_node.h"

namespace kvm {

Result<FstMap> FstMap::open(Bytes file) {
  namespace ff = file_format;
  // The error is made only on failure, so that opening allocates nothing.
  auto fail = [](std::string reason) { return Error("FST error", {std::move(reason)}); };
  if (file.size() < ff::kFstMinSize)
    return fail("file shorter than " + std::to_string(ff::kFstMinSize) + " bytes");
  FstMap map;
  map.version_ = *read_u64_le(file, 0);
  if (map.version_ < ff::kFstOldestVersion || map.version_ > ff::kFstVersion)
    return fail("unsupported version " + std::to_string(map.version_));
  map.map_type_ = *read_u64_le(file, 8);
  size_t footer_end = file.size();
  // The footer is read from the end backwards, and the checksum, if the version has one, shifts
  // the rest by 4. In a 100-byte file with a checksum, that lies at 96, the root address at 88 and
  // the key count at 80. The checksum is stored, not compared.
  if (map.version_ >= ff::kFstChecksumVersion) {
    map.checksum_ = *read_u32_le(file, file.size() - 4);
    footer_end -= 4;
  }
  map.root_ = *read_u64_le(file, footer_end - 8);
  map.key_count_ = *read_u64_le(file, footer_end - 16);
  // Only the map of the empty key alone has the empty final state as root.
  if (map.root_ == 0 &&
      !(file.size() == ff::kFstMinSize && map.version_ >= ff::kFstChecksumVersion))
    return fail("root address 0");
  map.bytes_ = file;
  // Read in place: see read_fst_node.
  if (!read_fst_node(file, map.version_, map.root_, map.root_node_.emplace()))
    map.root_node_.reset();
  // An unreadable root doesn't fail the opening: the map is returned without a root node, and
  // lookups in it find nothing.
  return map;
}

std::optional<uint64_t> FstMap::get(Bytes key) const {
  if (!root_node_) return std::nullopt;
  if (key.empty()) {
    if (!root_node_->is_final) return std::nullopt;
    return root_node_->final_output;
  }
  auto t = fst_transition_for(bytes_, *root_node_, key[0]);
  if (!t) return std::nullopt;
  uint64_t sum = t->output;
  for (size_t i = 1; i < key.size(); ++i) {
    t = fst_step_at(bytes_, version_, t->target, key[i]);
    if (!t) return std::nullopt;
    sum += t->output;
  }
  FstNode node;
  // Spelling out the key is not enough: where only "cats" is stored, "cat" ends on a node that
  // isn't final.
  if (!read_fst_node(bytes_, version_, t->target, node) || !node.is_final) return std::nullopt;
  return sum + node.final_output;
}

void FstMap::get_prefixes(Bytes key, std::span<const size_t> lengths,
                          std::span<std::optional<uint64_t>> out) const {
  // Cleared first, so that each early return below leaves the unanswered lengths absent.
  for (auto& o : out) o.reset();
  if (lengths.empty()) return;
  const uint8_t* p = bytes_.data();
  const uint64_t size = bytes_.size();
  uint64_t addr = root_, sum = 0;
  size_t next = 0;  // the first length not yet answered
  // The lengths ascend, so the last is the greatest; the walk never reads key[last] or beyond.
  const size_t last = std::min(lengths.back(), key.size());
  FstNode scratch;
  for (size_t i = 0;; ++i) {
    const bool answer = lengths[next] == i;
    std::optional<FstTransition> t;
    if (fst_detail::is_one_way(p, size, addr)) {
      // Never final: nothing to answer but that.
      if (answer && ++next == lengths.size()) return;
      if (i == last) return;
      t = fst_detail::one_way_step(p, size, addr, key[i]);
    } else {
      const FstNode* node = &scratch;
      if (addr == root_) {
        if (!root_node_) return;
        node = &*root_node_;
      } else if (!read_fst_node(bytes_, version_, addr, scratch)) {
        return;
      }
      // Answered before key[i] is followed, as the node now reached stands for the first i bytes.
      // With lengths 2 and 5, out[0] is set at i = 2 and the walk ends at i = 5.
      if (answer) {
        if (node->is_final) out[next] = sum + node->final_output;
        if (++next == lengths.size()) return;
      }
      if (i == last) return;
      t = fst_transition_for(bytes_, *node, key[i]);
    }
    if (!t) return;
    sum += t->output;
    addr = t->target;
  }
}

}  // namespace kvm
