// The fixture lexicon (tests/fixtures/*.tsv) for the drivers that need real
// data: its files, read once from the build's fixture directory, and the
// lexicon and English index loaded from them.
#pragma once

#include <cstdint>
#include <vector>

#include "core/morphology.h"
#include "index/english_index.h"

namespace kvm::fuzz {

struct FixtureFiles {
  std::vector<uint8_t> glosses_fst, glosses_bin, inflections_fst, inflections_multi_bin, english_bin;
};

const FixtureFiles& fixture_files();
// Aborts when the fixture does not load: no input could be judged then.
const Lexicon& fixture_lexicon();
const EnglishIndex& fixture_english_index();

}  // namespace kvm::fuzz
