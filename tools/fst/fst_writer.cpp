#include "tools/fst/fst_writer.h"

#include <algorithm>
#include <bit>

#include "format/file_formats.h"
#include "index/fst_node.h"
#include "tools/fst/crc32c.h"

namespace kvm::tools {
namespace {

constexpr uint64_t kVersion = file_format::kFstVersion;
constexpr size_t kMinRegistry = 1 << 12;

// Bytes needed to store v (0 for 0).
unsigned width_of(uint64_t v) {
  return static_cast<unsigned>((std::bit_width(v) + 7) / 8);
}

void put_le(std::vector<uint8_t>& out, uint64_t v, unsigned width) {
  for (unsigned i = 0; i < width; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint64_t mix(uint64_t h, uint64_t v) {
  h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  h ^= h >> 31;
  h *= 0xBF58476D1CE4E5B9ull;
  return h ^ (h >> 29);
}

}  // namespace

FstWriter::FstWriter() : open_(1), registry_(kMinRegistry) {
  put_le(out_, kVersion, 8);
  put_le(out_, 0, 8);  // map type
}

Status FstWriter::insert(Bytes key, uint64_t value) {
  if (finished_) return Error("writer already finished");
  size_t prefix = 0;
  if (have_key_) {
    const size_t limit = std::min(key.size(), last_key_.size());
    while (prefix < limit && key[prefix] == last_key_[prefix]) ++prefix;
    if (prefix == key.size()) {
      return Error(key.size() == last_key_.size() ? "duplicate key" : "keys out of order");
    }
    if (prefix < last_key_.size() && key[prefix] < last_key_[prefix])
      return Error("keys out of order");
  }
  have_key_ = true;
  ++keys_;
  last_key_.assign(key.begin(), key.end());

  if (key.empty()) {
    open_[0].is_final = true;
    open_[0].final_output = value;
    return Ok{};
  }

  // Along the shared prefix each open transition keeps what both keys have in
  // common (with sums, the smaller output) and pushes its excess one node
  // down, where it is added to everything leaving that node.
  uint64_t out = value;
  for (size_t i = 0; i < prefix; ++i) {
    OpenNode& node = open_[i];
    const uint64_t common = std::min(node.last_output, out);
    const uint64_t excess = node.last_output - common;
    node.last_output = common;
    out -= common;
    if (excess != 0) {
      OpenNode& next = open_[i + 1];
      if (next.is_final) next.final_output += excess;
      for (Transition& t : next.transitions) t.output += excess;
      if (next.has_last) next.last_output += excess;
    }
  }

  freeze_below(prefix);

  // The new suffix: an open transition from the node at `prefix`, then one
  // node per further byte, ending in a final node.
  if (open_.size() < key.size() + 1) open_.resize(key.size() + 1);
  OpenNode& from = open_[prefix];
  from.has_last = true;
  from.last_input = key[prefix];
  from.last_output = out;
  for (size_t i = prefix + 1; i < key.size(); ++i) {
    OpenNode& node = open_[i];
    node.has_last = true;
    node.last_input = key[i];
    node.last_output = 0;
  }
  open_[key.size()].is_final = true;
  depth_ = key.size() + 1;
  return Ok{};
}

// Freezes the open nodes deeper than `depth`, deepest first, closing the
// transition that leads to each.
void FstWriter::freeze_below(size_t depth) {
  while (depth_ > depth + 1) {
    OpenNode& node = open_[depth_ - 1];
    const uint64_t addr = freeze(node);
    // Cleared in place so that the transition vectors keep their capacity.
    node.is_final = false;
    node.final_output = 0;
    node.transitions.clear();
    node.has_last = false;
    --depth_;
    OpenNode& parent = open_[depth_ - 1];
    parent.transitions.push_back({parent.last_input, parent.last_output, addr});
    parent.has_last = false;
  }
}

uint64_t FstWriter::freeze(const OpenNode& node) {
  if (node.is_final && node.final_output == 0 && node.transitions.empty()) return 0;
  uint64_t h = mix(node.is_final ? 1 : 2, node.final_output);
  for (const Transition& t : node.transitions)
    h = mix(mix(mix(h, t.input), t.output), t.target);
  const size_t mask = registry_.size() - 1;
  size_t i = h & mask;
  for (; registry_[i].addr != 0; i = (i + 1) & mask) {
    if (registry_[i].hash == h && equals_stored(node, registry_[i].addr))
      return registry_[i].addr;
  }
  const uint64_t addr = write_node(node);
  registry_[i] = {h, addr};
  if (++registry_used_ * 2 > registry_.size()) grow_registry();
  return addr;
}

void FstWriter::grow_registry() {
  std::vector<Slot> bigger(registry_.size() * 2);
  const size_t mask = bigger.size() - 1;
  for (const Slot& s : registry_) {
    if (s.addr == 0) continue;
    size_t i = s.hash & mask;
    while (bigger[i].addr != 0) i = (i + 1) & mask;
    bigger[i] = s;
  }
  registry_ = std::move(bigger);
}

// Compares with the stored node by decoding it, so that the registry needs
// nothing but hashes and addresses.
bool FstWriter::equals_stored(const OpenNode& node, uint64_t addr) const {
  auto stored = read_fst_node(out_, kVersion, addr);
  if (!stored || stored->is_final != node.is_final ||
      stored->final_output != node.final_output ||
      stored->count != node.transitions.size())
    return false;
  for (unsigned j = 0; j < stored->count; ++j) {
    auto t = fst_transition(out_, *stored, j);
    const Transition& want = node.transitions[j];
    if (!t || t->input != want.input || t->output != want.output || t->target != want.target)
      return false;
  }
  return true;
}

// Appends the node, lowest byte first, in the most compact kind that fits,
// and returns its address (that of its state byte).
uint64_t FstWriter::write_node(const OpenNode& node) {
  const uint64_t lowest = out_.size();
  const size_t n = node.transitions.size();
  ++stored_nodes_;
  auto delta_of = [&](uint64_t target) { return target == 0 ? 0 : lowest - target; };

  if (!node.is_final && n == 1) {
    const Transition& t = node.transitions[0];
    const unsigned c = fst_common_index(t.input);
    const bool chained = t.output == 0 && t.target != 0 && t.target + 1 == lowest;
    if (!chained) {
      const unsigned dw = std::max(1u, width_of(delta_of(t.target)));
      const unsigned ow = width_of(t.output);
      put_le(out_, t.output, ow);
      put_le(out_, delta_of(t.target), dw);
      out_.push_back(static_cast<uint8_t>(dw << 4 | ow));
    }
    if (c == 0) out_.push_back(t.input);
    out_.push_back(static_cast<uint8_t>((chained ? kFstChainedState : kFstOneWayState) | c));
    return out_.size() - 1;
  }

  unsigned dw = 1, ow = node.is_final ? width_of(node.final_output) : 0;
  for (const Transition& t : node.transitions) {
    dw = std::max(dw, width_of(delta_of(t.target)));
    ow = std::max(ow, width_of(t.output));
  }
  if (node.is_final && ow > 0) put_le(out_, node.final_output, ow);
  if (ow > 0)
    for (size_t j = n; j-- > 0;) put_le(out_, node.transitions[j].output, ow);
  for (size_t j = n; j-- > 0;) put_le(out_, delta_of(node.transitions[j].target), dw);
  for (size_t j = n; j-- > 0;) out_.push_back(node.transitions[j].input);
  if (n > kFstIndexedAbove) {
    static_assert(kVersion >= file_format::kFstByteIndexVersion);
    const size_t base = out_.size();
    out_.resize(base + kFstIndexSize, 255);
    for (size_t j = 0; j < n; ++j) out_[base + node.transitions[j].input] = static_cast<uint8_t>(j);
  }
  out_.push_back(static_cast<uint8_t>(dw << 4 | ow));
  const bool count_byte = n == 0 || n > kFstLowBits;
  if (count_byte) out_.push_back(n == 256 ? 1 : static_cast<uint8_t>(n));
  out_.push_back(static_cast<uint8_t>((node.is_final ? kFstFinalBit : 0) | (count_byte ? 0 : n)));
  return out_.size() - 1;
}

Result<std::vector<uint8_t>> FstWriter::finish() {
  if (finished_) return Error("writer already finished");
  finished_ = true;
  freeze_below(0);
  const OpenNode& root = open_[0];
  // The root is always written afresh (it cannot equal any node below it),
  // except the empty final state of the map of the empty key alone.
  uint64_t root_addr = 0;
  if (!(root.is_final && root.final_output == 0 && root.transitions.empty()))
    root_addr = write_node(root);
  put_le(out_, keys_, 8);
  put_le(out_, root_addr, 8);
  put_le(out_, mask_crc(crc32c(out_)), 4);
  registry_ = {};
  open_ = {};
  return std::move(out_);
}

FstWriterStats FstWriter::stats() const {
  return {keys_, stored_nodes_, out_.size()};
}

Result<std::vector<uint8_t>> build_fst(
    const std::vector<std::pair<std::string, uint64_t>>& sorted_items) {
  FstWriter writer;
  for (const auto& [key, value] : sorted_items) {
    Status s = writer.insert(key, value);
    if (!s) return context("inserting a key", std::move(s).error());
  }
  return writer.finish();
}

}  // namespace kvm::tools
