// Start-up loading and lookups over a generated lexicon of the shipped size
// class: 250,000 headwords and about 3 million forms (KVM_BENCH_FORMS
// overrides the form count). The lexicon is built once, in memory, before the
// benchmarks run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "core/morphology.h"
#include "tools/lexdata/lexicon_writer.h"

namespace kvm {
namespace {

// Times the loading of, and lookups in, a lexicon that generate makes up from random syllables,
// endings and glosses. generated() holds the written files and the query words, loaded() the
// lexicon opened from them; both are built on the first call and then kept, and the benchmarks
// call them ahead of the timed loop. The load benchmarks work on the raw files, the lookup
// benchmarks on the loaded lexicon.
constexpr size_t kHeadwords = 250'000;

const char* const kSyllables[] = {
    "ta", "lo", "ka", "la", "kuu", "si", "ol", "voi", "da", "ja", "mi", "nen",
    "koi", "ra", "pe", "ru", "nu", "sä", "hä", "tö", "yö", "ui", "ve", "ti",
    "ko", "ri", "e", "a", "us", "in", "on", "är", "va", "le", "mo", "hu"};
const char* const kEndings[] = {"",     "n",    "a",    "ssa",  "sta",  "an",
                                "lla",  "lta",  "lle",  "na",   "ksi",  "t",
                                "jen",  "issa", "ista", "ihin", "illa", "ilta"};
const char* const kWords[] = {"house", "building", "of", "the", "to", "run",
                              "moon", "singular", "plural", "form", "a", "with"};

struct Generated {
  lexdata::LexiconFiles files;
  std::vector<std::string> headwords;
  std::vector<std::string> forms;  // a sample, for lookups
  double build_seconds = 0;
};

std::string word(std::mt19937_64& rng, size_t n) {
  std::string w;
  for (size_t i = 0; i < n; ++i) w += kSyllables[rng() % std::size(kSyllables)];
  return w;
}

Generated generate() {
  const char* env = std::getenv("KVM_BENCH_FORMS");
  const size_t form_target = env ? std::strtoull(env, nullptr, 10) : 3'000'000;
  // The fixed seed makes each run with the same form count draw the same data; adding, removing or
  // reordering draws changes everything that follows.
  std::mt19937_64 rng(42);
  Generated g;
  lexdata::LexiconWriter writer;
  std::vector<std::string_view> glosses;
  std::vector<std::string> texts;
  const char* const pos[] = {"noun", "verb", "adj", "adv", "name"};
  while (g.headwords.size() < kHeadwords) {
    std::string hw = word(rng, 2 + rng() % 4);
    // Random words can repeat; a repeat is thrown away, and the loop goes on until there are
    // kHeadwords distinct ones.
    if (writer.has_headword(hw)) continue;
    // About one headword in ten gets a second group.
    const size_t groups = 1 + (rng() % 10 == 0);
    for (size_t k = 0; k < groups; ++k) {
      texts.clear();
      for (size_t m = 0, n = 1 + rng() % 4; m < n; ++m) {
        std::string t;
        for (size_t w = 0, words = 1 + rng() % 8; w < words; ++w) {
          if (w) t += ' ';
          t += kWords[rng() % std::size(kWords)];
        }
        texts.push_back(std::move(t));
      }
      // The views are taken only when texts is complete, since growing it could move the strings
      // they point into.
      glosses.assign(texts.begin(), texts.end());
      (void)writer.add_group(hw, pos[rng() % std::size(pos)], glosses);
    }
    g.headwords.push_back(std::move(hw));
  }
  // Rounds up: 3,000,000 forms over 250,000 headwords give 12 each, and a single form more would
  // give 13.
  const size_t per_headword = (form_target + kHeadwords - 1) / kHeadwords;
  std::vector<std::string_view> bases;
  for (size_t i = 0; i < g.headwords.size(); ++i) {
    for (size_t e = 0; e < per_headword; ++e) {
      std::string f = g.headwords[i] + kEndings[e % std::size(kEndings)];
      // Past the 18 endings the list starts over with a syllable added, which sets the new forms
      // apart: for a headword talo, e = 1 gives talon and e = 19 gives talontö.
      if (e >= std::size(kEndings)) f += kSyllables[e % std::size(kSyllables)];
      bases = {g.headwords[i]};
      if (rng() % 100 == 0) bases.push_back(g.headwords[rng() % g.headwords.size()]);
      (void)writer.add_form(f, bases);
      // Keeps about one form in a thousand for the lookups, some 3,000 at the default size. The
      // move must come after add_form, which is given f.
      if (rng() % 1000 == 0) g.forms.push_back(std::move(f));
    }
  }
  // The measured span covers build() alone, not the adding of groups and forms above.
  const auto start = std::chrono::steady_clock::now();
  auto files = writer.build();
  g.build_seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!files) {
    std::fprintf(stderr, "generating the lexicon failed: %s\n",
                 files.error().message.c_str());
    std::exit(1);
  }
  g.files = std::move(*files);
  std::fprintf(stderr,
               "generated: %zu headwords, %zu forms added; build %.1f s; "
               "glosses.fst %zu B, glosses.bin %zu B, inflections.fst %zu B, "
               "inflections-multi.bin %zu B\n",
               g.headwords.size(), writer.added_form_count(), g.build_seconds,
               g.files.glosses_fst.size(), g.files.glosses_bin.size(),
               g.files.inflections_fst.size(), g.files.inflections_multi_bin.size());
  return g;
}

const Generated& generated() {
  static const Generated g = generate();
  return g;
}

const Lexicon& loaded() {
  static const Lexicon lex = [] {
    const auto& f = generated().files;
    auto glosses = load_gloss_store(f.glosses_fst, f.glosses_bin);
    auto index = load_inflection_index(f.inflections_fst, f.inflections_multi_bin,
                                       *glosses);
    // The store is moved only now, because loading the index above still needed it in place.
    return Lexicon{std::move(*glosses), std::move(*index)};
  }();
  return lex;
}

void BM_LoadGlossStore(benchmark::State& state) {
  const auto& f = generated().files;
  // The store goes out of scope in each iteration, so freeing it counts towards the time.
  for (auto _ : state) {
    auto store = load_gloss_store(f.glosses_fst, f.glosses_bin);
    benchmark::DoNotOptimize(store);
  }
}
BENCHMARK(BM_LoadGlossStore)->Unit(benchmark::kMillisecond);

void BM_LoadInflectionIndex(benchmark::State& state) {
  const auto& f = generated().files;
  // Loaded once outside the loop: the index needs a store, but only the index is being timed.
  auto store = load_gloss_store(f.glosses_fst, f.glosses_bin);
  for (auto _ : state) {
    auto index = load_inflection_index(f.inflections_fst, f.inflections_multi_bin, *store);
    benchmark::DoNotOptimize(index);
  }
}
BENCHMARK(BM_LoadInflectionIndex)->Unit(benchmark::kMillisecond);

// Both loaders in start-up order: what the program spends before drawing.
void BM_LoadLexicon(benchmark::State& state) {
  const auto& f = generated().files;
  for (auto _ : state) {
    auto store = load_gloss_store(f.glosses_fst, f.glosses_bin);
    auto index = load_inflection_index(f.inflections_fst, f.inflections_multi_bin, *store);
    benchmark::DoNotOptimize(index);
  }
}
BENCHMARK(BM_LoadLexicon)->Unit(benchmark::kMillisecond);

void BM_EntryOf(benchmark::State& state) {
  const Lexicon& lex = loaded();
  const auto& words = generated().headwords;
  size_t i = 0;
  for (auto _ : state) {
    // Walks the headwords in the order they were generated, so successive lookups go to unrelated
    // words, and starts over after the last.
    auto e = lex.entry_of(words[i++ % words.size()]);
    benchmark::DoNotOptimize(e);
  }
}
BENCHMARK(BM_EntryOf);

void BM_BasesOf(benchmark::State& state) {
  const Lexicon& lex = loaded();
  const auto& forms = generated().forms;
  size_t i = 0;
  for (auto _ : state) {
    auto b = lex.bases_of(forms[i++ % forms.size()]);
    benchmark::DoNotOptimize(b);
  }
}
BENCHMARK(BM_BasesOf);

}  // namespace
}  // namespace kvm

// Nothing is generated until a benchmark that needs the data runs, so merely listing the
// benchmarks does not wait for it.
BENCHMARK_MAIN();
