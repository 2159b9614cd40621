// TagsWriter: builds inflections-tags.bin (layout in format/tags.h)
// from (form, base, tags) triples: every form is stored relative to its
// base as a slot (bytes to strip, suffix, tag set), and headwords whose
// slots are the same share one paradigm. Build-time only.
//
// What the file holds:
// - Tags are numbered in tag_before order, tag sets by their tag numbers,
//   so a pair's tags come out likeliest first; a form added twice for one
//   base gets the union of its tags.
// - A form is split from its base where their texts first differ, at a
//   character boundary: "taloissa" of "talo" strips nothing and adds
//   "issa"; "on" of "olla" strips "lla" and adds "n".
// - Slots are numbered by how many paradigms use them, most first, so that
//   paradigms, stored as ascending slot numbers, take few bytes; paradigms
//   are numbered by the first headword that has them.
// The same triples, in any order, give byte-identical files.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "format/inflection_tag.h"
#include "util/error.h"

namespace kvm::lexdata {

struct TagsFileStats {
  size_t pairs = 0;      // distinct (form, base) pairs
  size_t tags = 0;       // distinct tags
  size_t tag_sets = 0;   // distinct tag sets
  size_t slots = 0;      // distinct slots
  size_t paradigms = 0;  // distinct paradigms
  size_t headwords_with_forms = 0;
};

class TagsWriter {
 public:
  // `headwords` are the lexicon's headwords by id (glosses.fst order); the
  // writer keeps a copy of them. The checksums are those of the glosses.fst
  // and inflections.fst the file is made for (FstMap::checksum, 0 for
  // none): the loader refuses the file beside other index files.
  explicit TagsWriter(std::vector<std::string> headwords, uint32_t glosses_fst_checksum = 0,
                      uint32_t inflections_fst_checksum = 0);

  // Records that `form` is a form of the headword `base` (an id) with these
  // tags (one or more). Fails on an id out of range, no tags, or a form
  // whose suffix after the base's stem, or the part of the base it strips,
  // is longer than 255 bytes.
  Status add(std::string_view form, uint32_t base, std::span<const InflectionTag> tags);

  // The file. Fails when there are more than 65,536 distinct tags or tag
  // sets. May be called again (after more additions).
  Result<std::vector<uint8_t>> build(TagsFileStats* stats = nullptr) const;

 private:
  struct Pair {
    uint32_t base;
    uint32_t suffix;  // number in suffix_texts_
    uint32_t set;     // number in sets_
    uint8_t strip;
  };
  uint32_t intern_suffix(std::string_view suffix);
  uint32_t intern_set(std::vector<uint32_t> codes);

  std::vector<std::string> headwords_;
  uint32_t glosses_fst_checksum_, inflections_fst_checksum_;
  std::vector<std::string> suffix_texts_;
  std::unordered_map<std::string, uint32_t> suffix_index_;
  std::vector<std::vector<uint32_t>> sets_;  // tag codes, ascending
  std::unordered_map<std::string, uint32_t> set_index_;  // by the codes' bytes
  std::vector<Pair> pairs_;
};

}  // namespace kvm::lexdata
