// The fixture lexicon (tests/fixtures/*.tsv, built by kvm-build), loaded once
// per test binary, and the six files it was loaded from. Loading failure
// ends the test binary with the error report: every test relying on the
// fixture would fail anyway.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "core/morphology.h"
#include "data/data_dir.h"
#include "index/english_index.h"

namespace kvm::testing {

// The fixture's data files as read from fixture_data_dir(); they live as long
// as the test binary and back fixture_lexicon().
const DataFileBytes& fixture_files();

const Lexicon& fixture_lexicon();

// The same lexicon as it loads from its four original files: no tags, so
// no tag texts, form lines or tables.
const Lexicon& fixture_lexicon_without_tags();

// The fixture's English index (over fixture_files().english_bin).
const EnglishIndex& fixture_english_index();

// A small lexicon built from TSV source text (tools/lexdata/tsv_reader.h),
// as kvm-build builds one, and loaded by the program's loaders; the files
// it views live beside it. A source that does not build ends the test
// binary with the error.
struct TsvLexicon {
  DataFileBytes files;
  std::optional<Lexicon> lexicon;
};
std::unique_ptr<TsvLexicon> lexicon_from_tsv(std::string_view tsv);

}  // namespace kvm::testing
