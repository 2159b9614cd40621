// FstMap: the read-only ordered map from byte-string keys to unsigned 64-bit
// values over one index file (an acyclic transducer over bytes), read in place
// from bytes that outlive the map. open() validates only the header and
// footer; get() and the streams (fst_stream.h) walk the nodes on demand.
// Damage that open() does not look for never makes a read outside the file:
// a lookup that runs into it finds the key absent (see fst_node.h).
//
// INTERFACE CONTRACT (shared by the modules that use it; the implementation
// lives in fst_map.cpp):
//   static Result<FstMap> FstMap::open(Bytes file)   error text "FST error",
//                                                    the failed check its cause
//   std::optional<uint64_t> get(Bytes key) const     never fails
//   uint64_t len() const                             key count of the footer
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "index/fst_node.h"
#include "util/bytes.h"
#include "util/error.h"

namespace kvm {

class FstMap {
 public:
  // Fails with "FST error", caused by the check that failed: "file shorter
  // than 36 bytes", "unsupported version {}" (0, or above 3) or "root
  // address 0" (in any file but the 36-byte version-3 map of the empty key
  // alone). Nothing else is checked.
  static Result<FstMap> open(Bytes file);

  std::optional<uint64_t> get(Bytes key) const;
  std::optional<uint64_t> get(std::string_view key) const {
    return get(as_bytes(key));
  }
  uint64_t len() const { return key_count_; }
  // get() of key[0, lengths[i]) for every i, from one walk along `key`:
  // lengths strictly ascending, at most key.size(); out[i] is set to the
  // value or nullopt. The walk stops where the key leaves the map.
  void get_prefixes(Bytes key, std::span<const size_t> lengths,
                    std::span<std::optional<uint64_t>> out) const;

  uint64_t version() const { return version_; }
  uint64_t map_type() const { return map_type_; }
  uint64_t root() const { return root_; }
  std::optional<uint32_t> checksum() const { return checksum_; }
  const std::optional<FstNode>& root_node() const { return root_node_; }
  Bytes bytes() const { return bytes_; }

 private:
  // The root's fields, read once by open(): every lookup and stream starts
  // there. Absent when the root is unreadable. A default map has no file
  // and reads address 0 as the empty final state, as read_fst_node does.
  std::optional<FstNode> root_node_ = FstNode{};
  Bytes bytes_;
  uint64_t version_ = 0;
  uint64_t map_type_ = 0;
  uint64_t key_count_ = 0;
  uint64_t root_ = 0;
  std::optional<uint32_t> checksum_;
};

}  // namespace kvm
