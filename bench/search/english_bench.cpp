// The cost of one keystroke in English mode beside one in Finnish mode, by
// the replay of the search benchmark: the query after each letter of typing
// a list of words, then the mode's query run (run_english_query: the keys,
// the selected key's headwords with their first glosses, the entry of the
// first; run_query: both Finnish lists and the entry), as apply does for a
// typed character.
//
// One iteration is one round: the whole Finnish replay and the whole English
// replay, in alternating order, each timed as a whole. The counters are the
// medians over the rounds of the time per keystroke in each mode and of the
// per-round ratio english / finnish, so that a machine busy with other work
// slows both sides of a round alike. Needs the full-size lexicon with its
// English index in KVM_DATA_DIR.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/bench_support.h"
#include "core/morphology.h"
#include "core/session.h"
#include "index/english_index.h"
#include "search/english.h"
#include "search/search.h"

namespace kvm {
namespace {

// The Finnish words of the search benchmark's replay.
const std::vector<std::string> kFinnish = {
    "talo",      "kirja",       "koulu",          "ystävä",     "kaupunki",
    "päivä",     "hyvää",       "kiitos",         "tietokone",  "rautatieasema",
    "suomi",     "sanakirja",   "järvi",          "metsä",      "lumi",
    "aurinko",   "ikkuna",      "puhelin",        "kahvi",      "ravintola",
    "taloissa",  "kirjastossa", "ystävälleni",    "kaupungissa", "järvellä",
    "olla",      "on",          "kuusi",          "voi",        "äiti",
};

// English words of the same kinds: common words, phrases, compounds; each
// is a key of the shipped index.
const std::vector<std::string> kEnglish = {
    "house",     "book",        "school",         "friend",     "city",
    "day",       "good",        "thank you",      "computer",   "railway station",
    "finnish",   "dictionary",  "lake",           "forest",     "snow",
    "sun",       "window",      "telephone",      "coffee",     "restaurant",
    "station",   "library",     "bookshelf",      "friendship", "water",
    "be",        "run",         "six",            "butter",     "mother",
};

struct BenchData {
  DataFileBytes bytes;
  std::unique_ptr<Lexicon> lexicon;
  std::optional<EnglishIndex> english;
  std::string problem;  // why the benchmark cannot run, if it cannot
};

const BenchData& bench_data() {
  static const BenchData data = [] {
    BenchData d;
    const std::string dir = KVM_DATA_DIR "/";
    d.bytes = bench::read_lexicon_dir(KVM_DATA_DIR);
    if (d.bytes.glosses_fst.size() < (1u << 18)) {
      d.problem = "needs the full-size lexicon in " + dir;
      return d;
    }
    auto lexicon = load_lexicon(d.bytes.files());
    if (!lexicon) {
      d.problem = format_report(lexicon.error());
      return d;
    }
    auto e = load_english_index(d.bytes.files());
    if (!e) {
      d.problem = format_report(e.error());
      return d;
    }
    if (!*e) {
      d.problem = "needs english.bin in " + dir;
      return d;
    }
    d.lexicon = std::make_unique<Lexicon>(std::move(lexicon).value());
    d.english = **e;
    std::fprintf(stderr, "lexicon: %s, %llu headwords, %llu forms, %llu English keys\n",
                 dir.c_str(), static_cast<unsigned long long>(d.lexicon->headword_count()),
                 static_cast<unsigned long long>(d.lexicon->form_count()),
                 static_cast<unsigned long long>(d.english->key_count()));
    return d;
  }();
  return data;
}

// Microseconds per keystroke of one whole replay.
template <class Run>
double replay_us(Session& app, const std::vector<std::string>& queries, Run&& run) {
  const auto t0 = std::chrono::steady_clock::now();
  for (const std::string& q : queries) {
    app.query = q;
    run(app);
    benchmark::DoNotOptimize(app.shown_entry);
  }
  const double us =
      std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
  return us / static_cast<double>(queries.size());
}

// The rounds of the benchmark, each both replays in alternating order after
// one untimed replay each, so that neither side pays for first touches; sets
// the counters of the time per keystroke and of the ratio english / finnish
// (medians over an odd number of rounds, so each is one round's).
void compare_rounds(benchmark::State& state, Session& finnish,
                    const std::vector<std::string>& finnish_queries, Session& english,
                    const std::vector<std::string>& english_queries) {
  auto run_finnish = [](Session& app) { run_query(app); };
  auto run_english = [](Session& app) { run_english_query(app); };
  replay_us(finnish, finnish_queries, run_finnish);
  replay_us(english, english_queries, run_english);

  std::vector<double> fi, en, ratio;
  bool english_first = false;
  for (auto _ : state) {
    double f, e;
    if (english_first) {
      e = replay_us(english, english_queries, run_english);
      f = replay_us(finnish, finnish_queries, run_finnish);
    } else {
      f = replay_us(finnish, finnish_queries, run_finnish);
      e = replay_us(english, english_queries, run_english);
    }
    english_first = !english_first;
    fi.push_back(f);
    en.push_back(e);
    ratio.push_back(e / f);
  }
  state.counters["finnish_us"] = bench::median(fi);
  state.counters["english_us"] = bench::median(en);
  state.counters["ratio_median"] = bench::median(ratio);
  state.counters["ratio_max"] = *std::max_element(ratio.begin(), ratio.end());
}

void BM_EnglishKeystrokeVersusFinnish(benchmark::State& state) {
  const BenchData& data = bench_data();
  if (!data.problem.empty()) {
    state.SkipWithError(data.problem.c_str());
    return;
  }
  const std::vector<std::string> finnish_queries = bench::prefix_queries(kFinnish);
  const std::vector<std::string> english_queries = bench::prefix_queries(kEnglish);
  Session finnish = make_session(*data.lexicon);
  Session english = make_session(*data.lexicon);
  english.english_index = &*data.english;
  english.mode = Mode::English;
  compare_rounds(state, finnish, finnish_queries, english, english_queries);
  state.counters["keystrokes"] =
      static_cast<double>(finnish_queries.size() + english_queries.size());
}
BENCHMARK(BM_EnglishKeystrokeVersusFinnish)->Iterations(41)->Unit(benchmark::kMillisecond);

// The same comparison with the entries held equal: the Finnish side types
// not Finnish words but, for each English keystroke, the headword whose
// entry English mode then shows, so that both sides show the same entries
// in the same order and differ only in their lists. (English prefixes reach
// common words, whose entries are long, sooner than Finnish ones, and the
// entry pane's cost follows the size of the entry.)
void BM_EnglishKeystrokeVersusFinnishSameEntries(benchmark::State& state) {
  const BenchData& data = bench_data();
  if (!data.problem.empty()) {
    state.SkipWithError(data.problem.c_str());
    return;
  }
  Session english = make_session(*data.lexicon);
  english.english_index = &*data.english;
  english.mode = Mode::English;
  std::vector<std::string> english_queries, finnish_queries;
  for (const std::string& q : bench::prefix_queries(kEnglish)) {
    english.query = q;
    run_english_query(english);
    if (!english.shown_headword) continue;
    english_queries.push_back(q);
    finnish_queries.push_back(*english.shown_headword);
  }
  Session finnish = make_session(*data.lexicon);
  compare_rounds(state, finnish, finnish_queries, english, english_queries);
  state.counters["keystrokes"] = static_cast<double>(english_queries.size());
}
BENCHMARK(BM_EnglishKeystrokeVersusFinnishSameEntries)
    ->Iterations(41)
    ->Unit(benchmark::kMillisecond);

// What English mode costs before it is used: opening the index at start-up,
// beside the headword index's own open (its floor: a header and a footer).
void BM_OpenEnglishIndex(benchmark::State& state) {
  const BenchData& data = bench_data();
  if (!data.problem.empty()) {
    state.SkipWithError(data.problem.c_str());
    return;
  }
  for (auto _ : state) {
    auto e = open_english_index(data.bytes.english_bin);
    benchmark::DoNotOptimize(e);
  }
}
BENCHMARK(BM_OpenEnglishIndex);

void BM_OpenHeadwordIndex(benchmark::State& state) {
  const BenchData& data = bench_data();
  if (!data.problem.empty()) {
    state.SkipWithError(data.problem.c_str());
    return;
  }
  for (auto _ : state) {
    auto m = FstMap::open(data.bytes.glosses_fst);
    benchmark::DoNotOptimize(m);
  }
}
BENCHMARK(BM_OpenHeadwordIndex);

}  // namespace
}  // namespace kvm
