// Fuzz target for the index-file reader: the input is taken as a whole file.
// Whatever it holds, open/get, the prefix lookup, cursor walks and both
// streams must stay inside it, end, and keep their contracts (a prefix
// stream's keys begin with the prefix, an ended stream stays ended, every
// road to a key gives the same answer).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "index/fst_map.h"
#include "index/fst_stream.h"
#include "index/fst_walk.h"

namespace {

void require(bool ok) {
  if (!ok) std::abort();
}

void drain(kvm::FstStream stream, kvm::Bytes prefix) {
  for (int i = 0; i < 500; ++i) {
    auto e = stream.next();
    if (!e) {
      require(!stream.next());
      return;
    }
    require(e->key.size() >= prefix.size() &&
            std::equal(prefix.begin(), prefix.end(), e->key.begin()));
  }
}

// get() of the key and of each of its prefixes, the prefix lookup of one
// walk and a walk of cursors must agree.
void lookups_agree(const kvm::FstMap& map, kvm::Bytes key) {
  size_t lengths[8];
  std::optional<uint64_t> got[8];
  const size_t n = std::min<size_t>(key.size() + 1, 8);
  for (size_t i = 0; i < n; ++i) lengths[i] = i;
  map.get_prefixes(key, {lengths, n}, {got, n});
  for (size_t i = 0; i < n; ++i) require(got[i] == map.get(key.first(i)));
  std::optional<uint64_t> walked;
  if (auto root = kvm::fst_root(map)) {
    if (auto at = kvm::fst_walk(map, *root, key); at && at->is_final()) walked = at->value();
  }
  require(walked == map.get(key));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exactly sized copy, so that any read past the end is caught.
  const std::vector<uint8_t> file(data, data + size);
  auto map = kvm::FstMap::open(file);
  if (!map.ok()) return 0;
  // Keys and prefixes taken from the file itself reach its real paths more
  // often than random ones.
  const kvm::Bytes bytes(file);
  for (size_t at = 16; at + 1 < bytes.size() && at < 16 + 64; at += 5) {
    const kvm::Bytes key = bytes.subspan(at, std::min<size_t>(bytes.size() - at, at % 7));
    lookups_agree(*map, key);
    drain(kvm::stream_prefix(*map, key.first(std::min<size_t>(key.size(), 2))),
          key.first(std::min<size_t>(key.size(), 2)));
  }
  drain(kvm::stream_all(*map), {});
  return 0;
}
