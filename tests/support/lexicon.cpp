/*
 * Loads lexicons for tests and aborts on any error, so callers need no checks of their own. The
 * shared fixtures are function-local statics, filled on first use from the bytes that
 * fixture_files() holds. lexicon_from_tsv() builds and loads a new set of files on each call.
 */
#include "tests/support/lexicon.h"

#include <cstdio>
#include <cstdlib>

#include "tests/support/support.h"
#include "tools/lexdata/tsv_reader.h"

namespace kvm::testing {

namespace {

// `what` must bring its own line feed, as format_report() does; none is added here.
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
  // load_fixture() completes the static in fixture_files() first, so at exit the bytes are
  // destroyed after this lexicon.
  static const Lexicon lexicon = load_fixture();
  return lexicon;
}

const Lexicon& fixture_lexicon_without_tags() {
  static const Lexicon lexicon = [] {
    Lexicon l = load_fixture();
    // This is a separate load, so dropping its tags leaves fixture_lexicon() untouched.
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

std::unique_ptr<TsvLexicon> lexicon_from_tsv(std::string_view tsv) {
  auto fail = [](const Error& e) {
    std::fprintf(stderr, "test lexicon: %s", format_report(e).c_str());
    std::abort();
  };
  lexdata::LexiconWriter writer(lexdata::LexiconWriterOptions{1, false});
  lexdata::TsvReader reader(writer);
  if (Status st = reader.read_text("test.tsv", tsv); !st) fail(st.error());
  if (Status st = reader.finish(); !st) fail(st.error());
  auto files = writer.build();
  if (!files) fail(files.error());
  auto out = std::make_unique<TsvLexicon>();
  // The files go to their final place before loading: the lexicon views them, and the heap object
  // keeps its address when the pointer is returned.
  out->files = std::move(*files);
  auto lexicon = load_lexicon(out->files.files());
  if (!lexicon) fail(lexicon.error());
  out->lexicon.emplace(std::move(lexicon).value());
  return out;
}

}  // namespace kvm::testing
