// FstWriter: builds an index file (the format that kvm::FstMap reads) from
// keys given in strictly ascending byte order, as a stream. It keeps only the
// path of the last key unfrozen and shares equal frozen nodes through a
// registry, so its memory follows the size of the minimal transducer, not the
// number of keys. Build-time only; never linked into the program.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "util/bytes.h"
#include "util/error.h"

namespace kvm::tools {

struct FstWriterStats {
  uint64_t keys = 0;
  uint64_t stored_nodes = 0;
  uint64_t bytes = 0;  // written so far, header included
};

class FstWriter {
 public:
  FstWriter();

  // Adds a key; fails with "duplicate key" or "keys out of order" when the key
  // is not above the one before, and after finish().
  Status insert(Bytes key, uint64_t value);
  Status insert(std::string_view key, uint64_t value) {
    return insert(as_bytes(key), value);
  }

  // Freezes what is left and returns the whole file (version 3, map type 0,
  // footer with key count, root address and masked CRC-32C). The writer is
  // spent afterwards.
  Result<std::vector<uint8_t>> finish();

  FstWriterStats stats() const;

 private:
  struct Transition {
    uint8_t input;
    uint64_t output;
    uint64_t target;
  };
  // A node on the path of the last key. Its transitions lead to frozen
  // nodes; the last one (towards the next deeper node) is still open.
  struct OpenNode {
    bool is_final = false;
    uint64_t final_output = 0;
    std::vector<Transition> transitions;
    bool has_last = false;
    uint8_t last_input = 0;
    uint64_t last_output = 0;
  };
  struct Slot {
    uint64_t hash = 0;
    uint64_t addr = 0;  // 0: empty (address 0 is never stored)
  };

  void freeze_below(size_t depth);
  uint64_t freeze(const OpenNode& node);
  uint64_t write_node(const OpenNode& node);
  bool equals_stored(const OpenNode& node, uint64_t addr) const;
  void grow_registry();

  std::vector<uint8_t> out_;
  std::vector<OpenNode> open_;  // open_[0] is the root; more kept for reuse
  size_t depth_ = 1;            // open nodes in use
  std::vector<uint8_t> last_key_;
  bool have_key_ = false;
  bool finished_ = false;
  uint64_t keys_ = 0;
  uint64_t stored_nodes_ = 0;
  std::vector<Slot> registry_;
  size_t registry_used_ = 0;
};

// The file of `sorted_items` (strictly ascending keys), for tests and tools.
Result<std::vector<uint8_t>> build_fst(
    const std::vector<std::pair<std::string, uint64_t>>& sorted_items);

}  // namespace kvm::tools
