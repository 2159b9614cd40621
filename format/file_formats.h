// The magics, versions and fixed header sizes of the data files, in one place
// for their readers (index/, format/) and their writers (tools/): the index
// files (glosses.fst, inflections.fst and the key index of english.bin), the
// gloss store (glosses.bin), the multi-base table (inflections-multi.bin) and
// the English index (english.bin) and the tags file (inflections-tags.bin).
// The layouts themselves are described by
// each reader's header; this one holds only the constants both sides test.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "util/bytes.h"

namespace kvm::file_format {

using Magic = std::array<uint8_t, 4>;

// Whether `file` begins with `magic`.
inline bool has_magic(Bytes file, const Magic& magic) {
  return file.size() >= magic.size() && std::equal(magic.begin(), magic.end(), file.begin());
}

// Index files: no magic; the version is the first 8 bytes.
inline constexpr uint64_t kFstVersion = 3;             // what the writer produces
inline constexpr uint64_t kFstOldestVersion = 1;       // the reader accepts 1 to 3
inline constexpr uint64_t kFstByteIndexVersion = 2;    // byte indexes from this one on
inline constexpr uint64_t kFstChecksumVersion = 3;     // the footer's checksum word
// Header, key count, root address and checksum: the 36-byte map of the
// empty key alone is the smallest file.
inline constexpr size_t kFstMinSize = 36;

// glosses.bin: magic, version byte, then the part-of-speech table.
inline constexpr Magic kGlossMagic = {'K', 'V', 'M', 'B'};
inline constexpr uint8_t kGlossVersion = 1;

// inflections-multi.bin: magic, version byte, entry count (4 bytes).
inline constexpr Magic kMultiMagic = {'K', 'V', 'M', 'M'};
inline constexpr uint8_t kMultiVersion = 1;
inline constexpr size_t kMultiHeaderSize = 9;

// english.bin: magic, version byte, list area length (4 bytes).
inline constexpr Magic kEnglishMagic = {'K', 'V', 'M', 'E'};
inline constexpr uint8_t kEnglishVersion = 1;
inline constexpr size_t kEnglishHeaderSize = 9;

// inflections-tags.bin: magic, version byte, 3 zero bytes, eight counts
// and the two index checksums (4 bytes each); slots of 8 bytes.
inline constexpr Magic kTagsMagic = {'K', 'V', 'M', 'T'};
inline constexpr uint8_t kTagsVersion = 1;
inline constexpr size_t kTagsHeaderSize = 48;
inline constexpr size_t kTagsSlotSize = 8;
inline constexpr uint32_t kTagsNoParadigm = 0xFFFFFFFFu;  // a headword without forms

}  // namespace kvm::file_format
