#include "index/fst_stream.h"

namespace kvm {
namespace {

// Enough for every key of the built-in files (at most 90 bytes) without
// growing.
constexpr size_t kReservedDepth = 96;

bool is_matched(const PrefixState& s) { return std::holds_alternative<PrefixMatched>(s); }
bool is_failed(const PrefixState& s) { return std::holds_alternative<PrefixFailed>(s); }

}  // namespace

PrefixState prefix_step(const PrefixState& s, Bytes p, uint8_t b) {
  const auto* m = std::get_if<PrefixMatching>(&s);
  if (!m) return s;
  if (m->matched >= p.size() || p[m->matched] != b) return PrefixFailed{};
  if (m->matched + 1 == p.size()) return PrefixMatched{};
  return PrefixMatching{m->matched + 1};
}

FstStream::FstStream(const FstMap& map, Bytes prefix)
    : map_(map), prefix_(prefix.begin(), prefix.end()) {
  // Between two results a well-formed file needs at most one descent and one
  // return per level (levels are bounded by the file's length, as every
  // target lies below its node), plus a dead branch per transition of each
  // node along the prefix. Beyond that the file is damaged.
  step_limit_ = 4 * (uint64_t{map_.bytes().size()} + 2) + 1024 * (uint64_t{prefix_.size()} + 1);
  auto root = read_fst_node(map_.bytes(), map_.version(), map_.root());
  if (!root) return;
  stack_.reserve(kReservedDepth);
  key_.reserve(kReservedDepth);
  if (root->is_final) pending_empty_ = root->final_output;
  PrefixState start = PrefixMatched{};
  if (!prefix_.empty()) start = PrefixMatching{0};
  stack_.push_back(Frame{*root, 0, start, 0});
}

std::optional<FstEntry> FstStream::next() {
  if (pending_empty_) {
    const uint64_t value = *pending_empty_;
    pending_empty_.reset();
    if (prefix_.empty()) return FstEntry{Bytes(key_), value};
  }
  const Bytes file = map_.bytes();
  for (uint64_t steps = 0; !stack_.empty(); ++steps) {
    if (steps > step_limit_) {
      stack_.clear();
      break;
    }
    Frame& top = stack_.back();
    if (top.next >= top.node.count || is_failed(top.state)) {
      stack_.pop_back();
      if (!stack_.empty()) key_.pop_back();  // the root frame added no byte
      continue;
    }
    const unsigned j = top.next++;
    auto t = fst_transition(file, top.node, j);
    if (!t) continue;
    auto target = read_fst_node(file, map_.version(), t->target);
    if (!target) continue;
    const uint64_t sum = top.sum + t->output;
    PrefixState state = prefix_step(top.state, prefix_, t->input);
    key_.push_back(t->input);
    const bool hit = target->is_final && is_matched(state);
    const uint64_t value = sum + target->final_output;
    stack_.push_back(Frame{*target, sum, std::move(state), 0});  // `top` dies here
    if (hit) return FstEntry{Bytes(key_), value};
  }
  return std::nullopt;
}

FstStream stream_all(const FstMap& map) { return stream_prefix(map, Bytes{}); }

FstStream stream_prefix(const FstMap& map, Bytes prefix) {
  return FstStream(map, prefix);
}

}  // namespace kvm
