/*
 * Loads the fixture on first use and keeps it in function-local statics, so all callers share one
 * copy. The lexicon and the English index both call fixture_files() while being built, so the file
 * bytes exist before them and are destroyed after them.
 */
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
  // With its tags: the drivers reach the names of forms and the tables.
  static const Lexicon lexicon = [] {
    auto loaded = load_lexicon(fixture_files().files());
    if (!loaded) std::abort();
    return std::move(loaded).value();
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
