// The fixture lexicon (tests/fixtures/*.tsv) for the drivers that need real
// data: its files, read once from the build's fixture directory, and the
// lexicon and English index loaded from them.
#pragma once

#include "core/morphology.h"
#include "data/data_dir.h"
#include "index/english_index.h"

namespace kvm::fuzz {

// Each aborts when the fixture does not read or load: no input could be
// judged then.
const DataFileBytes& fixture_files();
const Lexicon& fixture_lexicon();
const EnglishIndex& fixture_english_index();

}  // namespace kvm::fuzz
