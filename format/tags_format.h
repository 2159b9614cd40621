// The layout of inflections-tags.bin, shared by its reader (format/tags.h)
// and its writer (tools/lexdata/tags_writer.h): the magic, the version and
// the sizes of the header and the fixed records. Nothing here reads or
// writes; the layout is described where both can see it.
//
// The file tells, for every headword, its inflected forms and, for each, the
// tags that name it as a form of that headword. A form is stored relative to
// its headword, as a slot: strip this many bytes off the end of the
// headword, append this suffix, and the form has this set of tags.
// Headwords of one inflection class share their slots, so a headword names
// one paradigm (a list of slots) that many headwords share.
//
// All integers are little-endian and unsigned. Header (kTagsHeaderSize bytes):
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
// Then the sections back to back, filling the file exactly:
//   headwords        H x 4  paradigm of headword id i, kNoParadigm: no forms
//   tags             T x 4  tag codes (pack_tag)
//   tag-set starts   (S+1) x 4  offsets into the tag-set area: 0, ..., A,
//                    strictly ascending, differences even
//   tag-set area     A  set i: 2-byte tag numbers from start i to start i+1
//   slots            L x kSlotSize: suffix offset (4) into the suffix text,
//                    tag set (2), suffix length (1), bytes to strip (1)
//   paradigm starts  (P+1) x 4  offsets into the paradigm area: 0, ..., B,
//                    strictly ascending
//   paradigm area    B  paradigm i: from start i to start i+1, LEB128 slot
//                    numbers in ascending order, the first as it is and each
//                    next as its difference (1 or more) to the one before
//   suffix text      X
#pragma once

#include <cstddef>
#include <cstdint>

namespace kvm {

inline constexpr char kTagsFileName[] = "inflections-tags.bin";
inline constexpr uint8_t kTagsMagic[4] = {'K', 'V', 'M', 'T'};
inline constexpr uint8_t kTagsVersion = 1;
inline constexpr size_t kTagsHeaderSize = 40;
inline constexpr size_t kSlotSize = 8;
inline constexpr uint32_t kNoParadigm = 0xFFFFFFFFu;

}  // namespace kvm
