// The cost of one keystroke: run_query (both list panes) and the
// show_selection it ends with (entry lookup, expansions and links), over a
// replay of typing Finnish words letter by letter.
//
// The lexicon is the one in KVM_DATA_DIR when that is full size; otherwise a
// synthetic one of the same order (250,000 headwords, about 3.5 million
// forms) is generated at start-up with the lexicon writer. Each benchmark
// reports the median, 99th percentile and maximum time per operation as
// counters (p50_us, p99_us, max_us) besides the mean.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "bench/support/bench_support.h"
#include "core/morphology.h"
#include "core/session.h"
#include "search/search.h"
#include "tools/lexdata/lexicon_writer.h"

namespace kvm {
namespace {

// Words typed in the replay: headwords, compounds and inflected forms (the
// last ones begin no headword and show their base through the fallback).
const std::vector<std::string> kTyped = {
    "talo",      "kirja",       "koulu",          "ystävä",     "kaupunki",
    "päivä",     "hyvää",       "kiitos",         "tietokone",  "rautatieasema",
    "suomi",     "sanakirja",   "järvi",          "metsä",      "lumi",
    "aurinko",   "ikkuna",      "puhelin",        "kahvi",      "ravintola",
    "taloissa",  "kirjastossa", "ystävälleni",    "kaupungissa", "järvellä",
    "olla",      "on",          "kuusi",          "voi",        "äiti",
};

// Base words of the synthetic lexicon that the replay reaches, and the forms
// of kTyped that the suffix rules below do not produce.
const std::vector<std::string> kSeedHeadwords = {
    "talo",  "kirja", "koulu", "ystävä",   "kaupunki", "päivä",     "hyvä",
    "kiitos", "tietokone", "rautatieasema", "suomi", "sanakirja", "järvi",
    "metsä", "lumi",  "aurinko", "ikkuna", "puhelin",  "kahvi",     "ravintola",
    "olla",  "on",    "kuusi", "kuu",      "voi",      "voida",     "äiti",
    "kirjasto"};
const std::vector<std::pair<std::string, std::vector<std::string>>> kSeedForms = {
    {"hyvää", {"hyvä"}},       {"ystävälleni", {"ystävä"}},
    {"kaupungissa", {"kaupunki"}}, {"järvellä", {"järvi"}},
    {"on", {"olla", "on"}},    {"kuusi", {"kuu", "kuusi"}},
    {"voi", {"voi", "voida"}}};

// --- the synthetic lexicon ---------------------------------------------------

struct Rng {
  uint64_t s;
  uint64_t next() {  // splitmix64: the same sequence on every platform
    uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  size_t below(size_t n) { return static_cast<size_t>(next() % n); }
  template <class T>
  const T& pick(const std::vector<T>& v) { return v[below(v.size())]; }
};

const std::vector<std::string> kOnsets = {"",  "k", "p", "t", "s", "h", "l", "m",
                                          "n", "r", "v", "j", "kk", "tt", "st"};
const std::vector<std::string> kVowels = {"a",  "e",  "i",  "o",  "u",  "y",  "ä",  "ö",
                                          "aa", "ee", "ii", "uu", "ai", "ei", "oi", "ui",
                                          "au", "ou", "ie", "uo", "yö", "äi"};
const std::vector<std::string> kCodas = {"", "", "", "n", "s", "l", "r", "t"};
const std::vector<std::string> kEnglish = {
    "house", "building", "small", "large", "water", "forest", "to", "make", "go",
    "be",    "a",        "the",   "of",    "with",  "part",   "kind", "old", "new",
    "place", "person",   "thing", "time",  "way",   "work",   "road", "river", "(dialectal)",
    "(colloquial)", "someone", "something", "which", "that", "used", "for", "as", "in"};
const std::vector<std::string> kCases = {
    "partitive singular of", "genitive singular of", "inessive singular of",
    "nominative plural of",  "see",                  "variant of",
    "short for",             "compare"};
const std::vector<std::string> kSuffixes = {"n",   "a",  "ssa", "sta", "an",  "lla", "lta",
                                            "lle", "na", "ksi", "t",   "jen", "ja",  "issa"};
const std::vector<std::string> kPos = {"noun", "verb", "adj", "adv", "name"};

std::string syllable(Rng& r, bool first) {
  std::string s = first ? kOnsets[r.below(12)] : r.pick(kOnsets);
  s += r.pick(kVowels);
  s += r.pick(kCodas);
  return s;
}

std::string word(Rng& r) {
  std::string w;
  size_t n = 2 + r.below(3);
  for (size_t i = 0; i < n; ++i) w += syllable(r, i == 0);
  return w;
}

std::string gloss(Rng& r, const std::vector<std::string>& headwords,
                  const std::vector<std::string>& forms) {
  std::string g;
  size_t n = 1 + r.below(8);
  for (size_t i = 0; i < n; ++i) {
    if (i) g += ' ';
    g += r.pick(kEnglish);
  }
  // About a third of the glosses mention a headword or one of its forms, the
  // way glosses of inflected forms, variants and abbreviations do.
  if (r.below(3) == 0) {
    g = r.pick(kCases) + " " + (r.below(2) ? r.pick(headwords) : r.pick(forms));
    if (r.below(4) == 0) g += ", " + r.pick(kEnglish) + " " + r.pick(headwords);
  }
  return g;
}

DataFileBytes synthetic_files() {
  constexpr size_t kHeadwords = 250000;
  Rng r{20240611};
  std::vector<std::string> headwords = kSeedHeadwords;
  std::unordered_set<std::string> taken(headwords.begin(), headwords.end());
  while (headwords.size() < kHeadwords) {
    std::string w;
    switch (r.below(10)) {
      case 0:  // a compound: long shared prefixes like real ones
        w = headwords[r.below(std::min<size_t>(headwords.size(), 20000))] + word(r);
        break;
      case 1:  // a multi-word headword
        w = word(r) + " " + word(r);
        break;
      default:
        w = word(r);
    }
    if (taken.insert(w).second) headwords.push_back(w);
  }

  lexdata::LexiconWriter writer(lexdata::LexiconWriterOptions{1});
  std::vector<std::string> some_forms;
  for (size_t i = 0; i < 20000; ++i)
    some_forms.push_back(headwords[r.below(headwords.size())] + r.pick(kSuffixes));

  for (const std::string& h : headwords) {
    size_t groups = 1 + (r.below(5) == 0);
    for (size_t g = 0; g < groups; ++g) {
      std::vector<std::string> texts;
      size_t n = 1 + r.below(4);
      for (size_t i = 0; i < n; ++i) texts.push_back(gloss(r, headwords, some_forms));
      std::vector<std::string_view> views(texts.begin(), texts.end());
      if (!writer.add_group(h, r.pick(kPos), views).ok()) std::abort();
    }
  }
  for (const auto& [form, bases] : kSeedForms) {
    std::vector<std::string_view> views(bases.begin(), bases.end());
    if (!writer.add_form(form, views).ok()) std::abort();
  }
  for (const std::string& h : headwords) {
    if (h.find(' ') != std::string::npos) continue;
    std::string_view base = h;
    std::vector<std::string_view> one = {base};
    if (r.below(8) == 0) writer.add_form(h, one).ok();
    for (const std::string& suffix : kSuffixes) {
      std::string form = h + suffix;
      // Some forms belong to two headwords, as in real data.
      if (r.below(30) == 0) {
        std::vector<std::string_view> two = {base, headwords[r.below(headwords.size())]};
        if (two[0] != two[1] && !writer.add_form(form, two).ok()) std::abort();
      } else if (!writer.add_form(form, one).ok()) {
        std::abort();
      }
    }
  }
  auto files = writer.build();
  if (!files) {
    std::fputs(format_report(files.error()).c_str(), stderr);
    std::abort();
  }
  return std::move(*files);
}

struct BenchLexicon {
  DataFileBytes files;
  std::unique_ptr<Lexicon> lexicon;
  std::string origin;
};

const BenchLexicon& bench_lexicon() {
  static const BenchLexicon lex = [] {
    BenchLexicon b;
    const std::string dir = KVM_DATA_DIR "/";
    b.files = bench::read_lexicon_dir(dir);
    // Full size means the shipped order of magnitude, not the fixture.
    if (b.files.glosses_fst.size() > (1u << 18)) {
      b.origin = dir;
    } else {
      auto t0 = std::chrono::steady_clock::now();
      b.files = synthetic_files();
      double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      b.origin = "synthetic (built in " + std::to_string(s) + " s)";
    }
    auto lexicon = load_lexicon(b.files.files());
    if (!lexicon) std::abort();
    b.lexicon = std::make_unique<Lexicon>(std::move(lexicon).value());
    std::fprintf(stderr, "lexicon: %s, %llu headwords, %llu forms\n", b.origin.c_str(),
                 static_cast<unsigned long long>(b.lexicon->headword_count()),
                 static_cast<unsigned long long>(b.lexicon->form_count()));
    return b;
  }();
  return lex;
}

// p50_us, p99_us and max_us, alongside Google Benchmark's mean.
void report(benchmark::State& state, bench::Samples& samples) {
  if (samples.empty()) return;
  state.counters["p50_us"] = samples.at(0.50);
  state.counters["p99_us"] = samples.at(0.99);
  state.counters["max_us"] = samples.at(1.0);
}

// One keystroke of the replay per iteration: the query grows by a letter
// (or starts the next word), then run_query, as apply does for InsertChar.
void BM_TypingReplay(benchmark::State& state) {
  const Lexicon& lex = *bench_lexicon().lexicon;
  const std::vector<std::string> queries = bench::prefix_queries(kTyped);
  Session app = make_session(lex);
  bench::Samples samples(1 << 20);
  size_t i = 0;
  for (auto _ : state) {
    app.query = queries[i];
    i = (i + 1) % queries.size();
    samples.time([&] { run_query(app); });
    benchmark::DoNotOptimize(app.shown_entry);
  }
  report(state, samples);
  state.counters["keystrokes"] = static_cast<double>(queries.size());
}
BENCHMARK(BM_TypingReplay)->Unit(benchmark::kMicrosecond);

// The widest queries: one letter begins hundreds of thousands of forms.
void BM_OneLetterQuery(benchmark::State& state) {
  const Lexicon& lex = *bench_lexicon().lexicon;
  const std::vector<std::string> letters = {"a", "k", "s", "t", "v", "ä"};
  Session app = make_session(lex);
  bench::Samples samples(1 << 20);
  size_t i = 0;
  for (auto _ : state) {
    app.query = letters[i];
    i = (i + 1) % letters.size();
    samples.time([&] { run_query(app); });
    benchmark::DoNotOptimize(app.matches);
  }
  report(state, samples);
}
BENCHMARK(BM_OneLetterQuery)->Unit(benchmark::kMicrosecond);

// Moving down the matches of a short query: show_selection of a new headword
// (entry, expansions and links) per step.
void BM_MoveThroughMatches(benchmark::State& state) {
  const Lexicon& lex = *bench_lexicon().lexicon;
  Session app = make_session(lex);
  app.query = "ka";
  run_query(app);
  const auto rows = static_cast<uint32_t>(app.matches.size());
  bench::Samples samples(1 << 20);
  for (auto _ : state) {
    app.selected_match = (app.selected_match + 1) % rows;
    samples.time([&] { show_selection(app); });
    benchmark::DoNotOptimize(app.expansions);
  }
  report(state, samples);
}
BENCHMARK(BM_MoveThroughMatches)->Unit(benchmark::kMicrosecond);

// Selecting a row whose headword is already shown recomputes nothing.
void BM_SameHeadwordAgain(benchmark::State& state) {
  const Lexicon& lex = *bench_lexicon().lexicon;
  Session app = make_session(lex);
  app.query = "talo";
  run_query(app);
  for (auto _ : state) {
    show_selection(app);
    benchmark::DoNotOptimize(app.shown_entry);
  }
}
BENCHMARK(BM_SameHeadwordAgain);

}  // namespace
}  // namespace kvm
