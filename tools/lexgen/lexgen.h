// A synthetic lexicon at any scale, for benchmarks: Finnish-like headwords
// (syllables in vowel harmony, compounds that share stems, derivations,
// multi-word phrases, names, form-of headwords), one to five part-of-speech
// groups each, English-like glosses of realistic length that mention other
// headwords and forms, and inflected forms built from stems and endings
// (cases, plurals, possessive suffixes, clitics, verb forms), about 1% of
// them with several bases. The same options give byte-identical files.
//
// The four files are written as streams: every form begins with the first
// two bytes of its headword, so the forms are made, sorted and written one
// two-byte bucket at a time, and memory stays at the headwords, the record
// area and the largest bucket (a few hundred MB at 25 million forms).
// Build-time only; the program never links it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "tools/lexdata/gloss_writer.h"
#include "util/error.h"

namespace kvm::lexgen {

struct Options {
  uint64_t headwords = 242'109;
  uint64_t forms = 24'527'395;
  uint64_t seed = 1;
  int zstd_level = lexdata::kRecordFrameLevel;
};

struct Summary {
  uint64_t headwords = 0;
  uint64_t forms = 0;
  uint64_t multi_forms = 0;  // forms with two or more bases
  uint64_t record_bytes = 0;
};

// Writes glosses.fst, glosses.bin, inflections.fst, inflections-multi.bin
// and english.bin (the English index of the glosses) into `dir` (created
// when missing).
Result<Summary> generate(const Options& options, const std::filesystem::path& dir);

}  // namespace kvm::lexgen
