#include "fuzz/support/fixture.h"

#include <cstdio>
#include <cstdlib>

namespace kvm::fuzz {

const DataFileBytes& fixture_files() {
  static const DataFileBytes files = [] {
    auto read = read_data_dir(KVM_FIXTURE_DATA_DIR);
    if (!read) {
      std::fputs(format_report(read.error()).c_str(), stderr);
      std::abort();
    }
    return std::move(read).value();
  }();
  return files;
}

const Lexicon& fixture_lexicon() {
  static const Lexicon lexicon = [] {
    const DataFileBytes& f = fixture_files();
    auto glosses = load_gloss_store(f.glosses_fst, f.glosses_bin);
    if (!glosses) std::abort();
    auto inflections = load_inflection_index(f.inflections_fst, f.inflections_multi_bin, *glosses);
    if (!inflections) std::abort();
    return Lexicon{std::move(*glosses), std::move(*inflections)};
  }();
  return lexicon;
}

const EnglishIndex& fixture_english_index() {
  static const EnglishIndex index = [] {
    auto opened = open_english_index(fixture_files().english_bin);
    if (!opened) std::abort();
    return *opened;
  }();
  return index;
}

}  // namespace kvm::fuzz
