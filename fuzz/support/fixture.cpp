#include "fuzz/support/fixture.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace kvm::fuzz {
namespace {

std::vector<uint8_t> read_file(const std::string& name) {
  const std::string path = std::string(KVM_FIXTURE_DATA_DIR) + "/" + name;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    std::abort();
  }
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

const FixtureFiles& fixture_files() {
  static const FixtureFiles files{read_file("glosses.fst"), read_file("glosses.bin"),
                                  read_file("inflections.fst"), read_file("inflections-multi.bin"),
                                  read_file("english.bin")};
  return files;
}

const Lexicon& fixture_lexicon() {
  static const Lexicon lexicon = [] {
    const FixtureFiles& f = fixture_files();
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
