// Writer of the gloss store file (glosses.bin): record encoding and the file
// around the compressed record area. Build-time only; the program reads these
// files with format/gloss_store.h and never links this.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "util/bytes.h"
#include "util/error.h"

namespace kvm::lexdata {

inline constexpr size_t kMaxPosNames = 255;
inline constexpr size_t kMaxPosNameBytes = 255;
inline constexpr size_t kMaxGroups = 255;
inline constexpr size_t kMaxGlosses = 255;
inline constexpr size_t kMaxGlossBytes = 65535;

// Appends one part-of-speech group (pos_idx, gloss count, length-prefixed
// glosses) to `record`. Fails, leaving `record` as it was, when there are more
// than 255 glosses or a gloss is longer than 65,535 bytes.
Status append_group(std::vector<uint8_t>& record, uint8_t pos_idx,
                    std::span<const std::string_view> glosses);

// The zstd level of the record frame: the fastest to decompress of the
// levels measured in data/SOURCES.txt ("Record frame"), at a frame 1.6 times
// the size of level 19's. Every look-up decompresses the frame up to its
// records, and the full-screen program all of it before its first screen.
inline constexpr int kRecordFrameLevel = 1;

struct GlossFileOptions {
  int level = kRecordFrameLevel;  // zstd compression level
  // The frame header states the content size. Only tests of the reader turn
  // this off; the program's files always record it.
  bool record_content_size = true;
};

// The whole glosses.bin: "KVMB", version 1, the name table, the plain size,
// the compressed size and one zstd frame of `records` that records its
// content size and carries no checksum. Fails when the table has more than
// 255 names, a name is longer than 255 bytes, or a size does not fit 32 bits.
Result<std::vector<uint8_t>> write_glosses_bin(
    std::span<const std::string> pos_names, Bytes records,
    const GlossFileOptions& options = {});

}  // namespace kvm::lexdata
