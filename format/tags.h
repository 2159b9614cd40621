// TagStore: the read-only view over inflections-tags.bin, which names every
// (form, base) pair of the inflection index: the tags of one form as a form of one headword, and all the forms
// of a headword with their tags, without walking the form index. Read in
// place: open_tag_store() checks the header and the small tables and
// allocates nothing; a paradigm is decoded when asked for.
//
// The file is optional: a lexicon without it loads and simply has no tags
// (core/morphology.h holds it as an absent TagStore). Headwords are named by
// id (their position in glosses.fst order, as the inflection index numbers
// them) together with their text, from which the forms are rebuilt.
//
// The file tells, for every headword, its inflected forms and, for each, the
// tags that name it as a form of that headword. A form is stored relative to
// its headword, as a slot: strip this many bytes off the end of the
// headword, append this suffix, and the form has this set of tags.
// Headwords of one inflection class share their slots, so a headword names
// one paradigm (a list of slots) that many headwords share.
//
// The file (integers little-endian, unsigned; constants in
// file_formats.h). Header, 48 bytes:
//   0  4  magic "KVMT"
//   4  1  version (kTagsVersion)
//   5  3  zero
//   8  4  H, headwords: the key count of glosses.fst
//  12  4  T, tags
//  16  4  S, tag sets
//  20  4  L, slots
//  24  4  P, paradigms
//  28  4  A, bytes of the tag-set area
//  32  4  B, bytes of the paradigm area
//  36  4  X, bytes of the suffix text
//  40  4  the checksum of the glosses.fst it was made for (0: none)
//  44  4  the checksum of the inflections.fst it was made for (0: none)
// Then the sections back to back, filling the file exactly:
//   headwords        H x 4  paradigm of headword id i; 0xFFFFFFFF: no forms
//   tags             T x 4  tag codes (pack_tag)
//   tag-set starts   (S+1) x 4  offsets into the tag-set area: 0, ..., A,
//                    strictly ascending, differences even
//   tag-set area     A  set i: 2-byte tag numbers from start i to start i+1
//   slots            L x 8: suffix offset (4) into the suffix text,
//                    tag set (2), suffix length (1), bytes to strip (1)
//   paradigm starts  (P+1) x 4  offsets into the paradigm area: 0, ..., B,
//                    strictly ascending
//   paradigm area    B  paradigm i: from start i to start i+1, LEB128 slot
//                    numbers in ascending order, the first as it is and each
//                    next as its difference (1 or more) to the one before
//   suffix text      X
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "format/inflection_tag.h"
#include "util/bytes.h"
#include "util/error.h"

namespace kvm {

// The tags of one (form, base) pair, read in place, likeliest first
// (tag_before order). Valid as long as the file's bytes.
class TagList {
 public:
  TagList() = default;
  TagList(Bytes numbers, Bytes tags) : numbers_(numbers), tags_(tags) {}
  size_t size() const { return numbers_.size() / 2; }
  bool empty() const { return numbers_.empty(); }
  InflectionTag operator[](size_t i) const;
  std::vector<InflectionTag> to_vector() const;
  // The same tags in the same order.
  bool operator==(const TagList& other) const;

 private:
  Bytes numbers_;  // 2-byte tag numbers
  Bytes tags_;     // the tag table, checked when the file was opened
};

// The names of the tags, as tags_text (format/inflection_tag.h) names a list.
std::string tags_text(const TagList& tags);

// The forms of one headword with their tags, in the paradigm's stored order
// (the lexicon's commonest slots first; not byte order). The form texts lie
// back to back in one buffer: reusing one HeadwordForms for many headwords
// allocates nothing once it has grown.
struct HeadwordForms {
  struct Form {
    uint32_t at = 0, size = 0;  // the text in `text`
    TagList tags;
  };
  std::string text;
  std::vector<Form> forms;

  size_t size() const { return forms.size(); }
  std::string_view form(size_t i) const {
    return std::string_view(text).substr(forms[i].at, forms[i].size);
  }
  void clear() {
    text.clear();
    forms.clear();
  }
};

struct TagStore {
  uint32_t glosses_fst_checksum = 0;      // of the index files it was made for
  uint32_t inflections_fst_checksum = 0;
  Bytes headwords;        // paradigm number by headword id
  Bytes tags;             // tag codes
  Bytes set_starts;       // tag-set offsets
  Bytes set_area;         // tag numbers
  Bytes slots;            // slot records
  Bytes paradigm_starts;  // paradigm offsets
  Bytes paradigm_area;    // LEB128 slot numbers
  Bytes suffixes;         // suffix text

  uint32_t headword_count() const { return static_cast<uint32_t>(headwords.size() / 4); }
  // Whether the headword with this id has any forms.
  bool has_forms(uint32_t id) const;

  // The tags of `form` as a form of the headword `id`, whose text is
  // `headword`; absent when the pair is not in the file (or its paradigm is
  // damaged).
  std::optional<TagList> tags_of(std::string_view form, uint32_t id,
                                 std::string_view headword) const;

  // The tags of each of `forms` as a form of the headword `id` (text
  // `headword`) into `out` (as long as `forms`), empty for a form that is
  // none of its: one walk over the paradigm for all of them, where tags_of
  // walks it for each. False, with `out` left empty, when the paradigm is
  // damaged.
  bool tags_of_forms(uint32_t id, std::string_view headword, std::span<const std::string_view> forms,
                     std::span<TagList> out) const;

  // Replaces `out` with the forms of the headword `id` (text `headword`);
  // empty when it has none. Errors: "headword id {} out of range",
  // "damaged paradigm {}" (`out` is then empty).
  Status forms_of(uint32_t id, std::string_view headword, HeadwordForms& out) const;
};

// Errors: "truncated tags header", "bad tags magic", "unsupported tags
// version {}", "truncated tags file", "bytes after the tags sections",
// "bad tag code {} at tag {}", "bad tag set starts", "tag set {} names tag
// {} out of range", "slot {} suffix out of range", "slot {} names tag set {}
// out of range", "bad paradigm starts", "headword {} names paradigm {} out
// of range". Checks everything but the paradigms' contents, which a lookup
// checks as it decodes them.
Result<TagStore> open_tag_store(Bytes file);

}  // namespace kvm
