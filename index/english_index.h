// EnglishIndex: the read-only view over english.bin, the English search
// keys (lower-case) of the lexicon, each with a ranked list of Finnish
// headword ids (positions in glosses.fst order, as the inflection index
// numbers them). Read in place: open() checks the header and opens the key
// index, which is an FST map (fst_map.h); a list is decoded only when asked
// for. Turning ids into headwords is the caller's business.
//
// The file (integers little-endian): the magic "KVME", a version byte (1),
// L (4 bytes), an area of L bytes holding the lists, then to the end of the
// file the key index, whose value for a key is the offset of its list in the
// area. A list is a LEB128 count and as many LEB128 ids, best first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "data/embedded.h"
#include "index/fst_map.h"
#include "util/bytes.h"
#include "util/error.h"

namespace kvm {

struct EnglishIndex {
  FstMap keys;  // English key -> offset of its list in `lists`
  Bytes lists;  // the list area, in place

  uint64_t key_count() const { return keys.len(); }

  // Appends the first `limit` ids of the list at `offset` (a value of
  // `keys`) to `out`, which is left as it was on error. Errors: "english
  // list offset {} out of range", "truncated english list".
  Status append_ids(uint64_t offset, std::vector<uint32_t>& out, size_t limit) const;
};

// Errors: "truncated english header", "bad english magic", "unsupported
// english version {}", "truncated english lists", and "invalid english key
// index" around the key index's "FST error". Reads the 9 header bytes and
// what FstMap::open reads; allocates nothing but a failure's error.
Result<EnglishIndex> open_english_index(Bytes file);

// The English index of the embedded files, opened in place at start-up (it
// reads its header and builds nothing, so English mode costs nothing until
// it is used); absent when the lexicon has no english.bin (empty bytes).
// Errors: "parsing english.bin" around the reader's error.
Result<std::optional<EnglishIndex>> load_english_index(const DataFiles& files);

}  // namespace kvm
