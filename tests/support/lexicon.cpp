#include "tests/support/lexicon.h"

#include <cstdio>
#include <cstdlib>

#include "tests/support/support.h"

namespace kvm::testing {

namespace {

[[noreturn]] void die(const std::string& what) {
  std::fprintf(stderr, "fixture lexicon in %s: %s", fixture_data_dir().c_str(),
               what.c_str());
  std::abort();
}

DataFileBytes read_fixture_files() {
  auto files = read_data_dir(fixture_data_dir());
  if (!files) die(format_report(files.error()));
  for (const auto& [name, bytes] : files->named())
    if (bytes->empty()) die(std::string(name) + " is empty or missing\n");
  return std::move(files).value();
}

Lexicon load_fixture() {
  auto lexicon = load_lexicon(fixture_files().files());
  if (!lexicon) die(format_report(lexicon.error()));
  return std::move(lexicon).value();
}

}  // namespace

const DataFileBytes& fixture_files() {
  static const DataFileBytes files = read_fixture_files();
  return files;
}

const Lexicon& fixture_lexicon() {
  static const Lexicon lexicon = load_fixture();
  return lexicon;
}

const Lexicon& fixture_lexicon_without_tags() {
  static const Lexicon lexicon = [] {
    Lexicon l = load_fixture();
    l.tags.reset();
    return l;
  }();
  return lexicon;
}

const EnglishIndex& fixture_english_index() {
  static const EnglishIndex index = [] {
    auto opened = open_english_index(fixture_files().english_bin);
    if (!opened) die(format_report(opened.error()));
    return *opened;
  }();
  return index;
}

}  // namespace kvm::testing
