// The cost of a keystroke that triggers the analysis: run_query on a query
// whose search finds nothing, which then analyses it (case, punctuation,
// clitics, compounds, phrases, ä/ö, English words, typos), and the entry
// view's text of what it found, with the entries it expands. The replay
// types real words the embedded lexicon does not hold (from Finnish program
// texts: the README's coverage measurement), English words, words of
// phrases and words with punctuation, 25-letter compounds and random
// letters, letter by letter; only the keystrokes whose search finds nothing
// are timed. The floor beside it, timed on the same keystrokes in the same
// loop, is the search alone (both lists, which come out empty). The session
// is the program's: it has the English index, and its table of the words of
// multi-word headwords is made once, before the timing (phrase_table_ms).
//
// Counters: p50_us, p99_us and max_us of the whole keystroke; case_p99_us of
// those that show the search of another spelling (and so an entry with its
// expansions); floor_p50_us of the search alone; keystrokes, the number of
// analysed keystrokes in one round of the replay.
//
// BM_CompleteWord times what the command line does for a word: run_query of
// a complete word (the entry of a headword or form, else the analysis, also
// when longer headwords begin with it) and the compact answer's text.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/support/bench_support.h"
#include "core/analysis_view.h"
#include "core/morphology.h"
#include "core/session.h"
#include "search/analyse.h"
#include "search/lookup.h"
#include "search/search.h"
#include "util/utf8.h"

namespace kvm {
namespace {

const std::vector<std::string> kWords = {
    // Capitalised at the start of a sentence or a menu item.
    "Kuva", "Asetukset", "Käytä", "Tiedosto", "TIEDOSTO", "Esittely", "Kopioi", "Yhdistä",
    "Kuinka", "Telakointi", "Paluuarvo", "Tiedostoa", "Suurenna", "Tehtävälista", "Seuraavat",
    // Clitics.
    "Vaikuttaako", "Käytetäänkö", "esiintyykö", "kummastakin", "kovinkaan", "millekin",
    "ovatko", "Pitäisikö", "yhdessäkään", "aikaisemminkin", "tarvitseeko", "onkohan",
    // Compounds, the longest 25 letters and more.
    "muistiosoitusarvo", "vakiotulosteeseen", "versiotiedot", "apulinjoja",
    "Liitännäisselain", "näppäinyhdistelmää", "järjestelmävirhe", "Harmaasävytila",
    "objektitiedostossa", "Reunanhavaitsija", "työhakemiston", "Väliaikaistiedoston",
    "paikkariippumaton", "Vääränmuotoinen", "kohdevalikko", "kakkospainikkeella",
    "komentoikkunassa", "ohjelmalaskurisuhteellinen", "pikanäppäinyhdistelmää",
    "tiedostosiirrososoitteessa", "Käyttöjärjestelmäkohtainen", "osoitteenmuodostustilassa",
    "syöterajoitinmäärittelyssä", "riippuvuusrikkomustarkistus",
    // Typed without ä and ö.
    "paiva", "tyo", "kayttaja", "jarjestelma", "tama", "etta", "nama", "yhdista", "kaytossa",
    "binaaritiedoston", "tyopoyta", "valilehti",
    // Words the lexicon lacks, near ones it holds.
    "voitu", "eroteltu", "sumennuksen", "kohdistuu", "askellin", "eroteltuja", "pystytty",
    "prosessoitaessa", "rakenteisen", "sisennettyä", "ilmaisemattomia", "Peilataksesi",
    // Words of phrases, English words, punctuation copied along.
    "muassa", "verran", "position", "layout", "session", "pivot", "heti,", "saapuu.", "(talo)",
    "Kohdevalikko.", "paikkamerkin", "oletusarvon",
};

// Random letters, the same on every run: the worst case for the walks that
// follow every path still within reach.
std::vector<std::string> random_words() {
  const std::string letters = "abdeghijklmnoprstuvyäö";
  std::vector<std::string> out;
  uint64_t s = 20261220;
  auto next = [&] {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<size_t>(s >> 33);
  };
  for (int i = 0; i < 24; ++i) {
    std::string w;
    const size_t n = 6 + next() % 20;
    for (size_t j = 0; j < n; ++j) {
      // Count in letters, not bytes: ä and ö take two.
      size_t k = next() % 22, pos = 0;
      for (size_t m = 0; m < k; ++m) next_char(letters, pos);
      size_t end = pos;
      next_char(letters, end);
      w += letters.substr(pos, end - pos);
    }
    out.push_back(w);
  }
  return out;
}

struct Loaded {
  DataFileBytes bytes;
  std::unique_ptr<Lexicon> lexicon;
  std::optional<EnglishIndex> english;
};

const Loaded& embedded() {
  static const Loaded loaded = [] {
    Loaded l;
    const std::string dir = KVM_DATA_DIR "/";
    l.bytes = bench::read_lexicon_dir(KVM_DATA_DIR);
    l.lexicon = std::make_unique<Lexicon>(bench::load_lexicon(l.bytes));
    if (auto opened = load_english_index(l.bytes.files())) l.english = *opened;
    std::fprintf(stderr, "lexicon: %s, %llu headwords, %llu forms, %s\n", dir.c_str(),
                 static_cast<unsigned long long>(l.lexicon->headword_count()),
                 static_cast<unsigned long long>(l.lexicon->form_count()),
                 l.english ? "an English index" : "no English index");
    return l;
  }();
  return loaded;
}

const Lexicon& embedded_lexicon() { return *embedded().lexicon; }
const EnglishIndex* embedded_english() {
  return embedded().english ? &*embedded().english : nullptr;
}

// The program's session: the English index, and the phrase table made
// (its cost, in milliseconds, in `made_ms`).
Session program_session(double& made_ms) {
  Session s = make_session(embedded_lexicon(), embedded_english());
  const auto t0 = std::chrono::steady_clock::now();
  s.phrase_index.phrases_of(embedded_lexicon(), "muassa", 1);
  made_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count();
  return s;
}

bool search_finds_nothing(const Lexicon& lex, const std::string& q) {
  return search_matches(lex.glosses, q, 1).empty() &&
         search_inflections(lex.inflections, q, 1).empty();
}

// Every prefix of the replay's words, letter by letter, whose search finds
// nothing: the keystrokes after which the analysis runs.
std::vector<std::string> analysed_keystrokes(const Lexicon& lex) {
  std::vector<std::string> words = kWords;
  for (std::string& w : random_words()) words.push_back(std::move(w));
  std::vector<std::string> out;
  for (std::string& q : bench::prefix_queries(words))
    if (search_finds_nothing(lex, q)) out.push_back(std::move(q));
  return out;
}

void BM_AnalysedKeystroke(benchmark::State& state) {
  const Lexicon& lex = embedded_lexicon();
  const std::vector<std::string> queries = analysed_keystrokes(lex);
  double phrase_table_ms = 0;
  Session app = program_session(phrase_table_ms);
  bench::Samples keystroke(1 << 20), floor(1 << 20), folded;
  size_t i = 0;
  for (auto _ : state) {
    const std::string& q = queries[i];
    i = (i + 1) % queries.size();
    app.query = q;
    // The keystroke shows what the analysis found: its text, as the entry
    // view makes it.
    const double us = keystroke.time([&] {
      run_query(app);
      benchmark::DoNotOptimize(describe_analysis(lex, app.analysis, app.query));
    });
    if (searches_other_spelling(app.analysis.kind)) folded.add(us);
    state.PauseTiming();
    floor.time([&] {
      benchmark::DoNotOptimize(search_matches(lex.glosses, q, 100));
      benchmark::DoNotOptimize(search_inflections(lex.inflections, q, 100));
    });
    state.ResumeTiming();
  }
  state.counters["p50_us"] = keystroke.at(0.50);
  state.counters["p99_us"] = keystroke.at(0.99);
  state.counters["max_us"] = keystroke.at(1.0);
  state.counters["floor_p50_us"] = floor.at(0.50);
  // A query in another case shows the folded search's entry with its
  // expansions, as typing that spelling would: the cost of the entry.
  state.counters["case_p99_us"] = folded.at(0.99);
  state.counters["keystrokes"] = static_cast<double>(queries.size());
  state.counters["phrase_table_ms"] = phrase_table_ms;
}
BENCHMARK(BM_AnalysedKeystroke)->Unit(benchmark::kMicrosecond);

// A word looked up as the command line looks it up: complete, compact.
void BM_CompleteWord(benchmark::State& state) {
  const Lexicon& lex = embedded_lexicon();
  std::vector<std::string> words = kWords;
  for (std::string& w : random_words()) words.push_back(std::move(w));
  for (const char* w : {"talo", "taloani", "Jos", "Kun", "oletusarvo", "info", "string", "ole"})
    words.emplace_back(w);
  double phrase_table_ms = 0;
  Session session = program_session(phrase_table_ms);
  session.complete_words = true;
  bench::Samples us(1 << 20);
  size_t i = 0;
  for (auto _ : state) {
    const std::string& w = words[i];
    i = (i + 1) % words.size();
    us.time([&] {
      LookUp l = look_up(session, w, true);
      benchmark::DoNotOptimize(describe_analysis(lex, l.analysis, l.query, true));
      benchmark::DoNotOptimize(l);
    });
  }
  state.counters["p50_us"] = us.at(0.50);
  state.counters["p99_us"] = us.at(0.99);
  state.counters["max_us"] = us.at(1.0);
  state.counters["words"] = static_cast<double>(words.size());
}
BENCHMARK(BM_CompleteWord)->Unit(benchmark::kMicrosecond);

// The analysis alone, by the kind it ends with: which step costs what.
void BM_AnalyseQueryByKind(benchmark::State& state) {
  const Lexicon& lex = embedded_lexicon();
  const auto kind = static_cast<AnalysisKind>(state.range(0));
  double phrase_table_ms = 0;
  Session session = program_session(phrase_table_ms);
  const AnalysisSources sources{embedded_english(), &session.phrase_index, false};
  std::vector<std::string> queries;
  for (const std::string& q : analysed_keystrokes(lex))
    if (analyse_query(lex, q, sources).kind == kind) queries.push_back(q);
  if (queries.empty()) {
    state.SkipWithError("no keystroke of this kind");
    return;
  }
  bench::Samples us(1 << 20);
  size_t i = 0;
  for (auto _ : state) {
    const std::string& q = queries[i];
    i = (i + 1) % queries.size();
    us.time([&] { benchmark::DoNotOptimize(analyse_query(lex, q, sources)); });
  }
  state.counters["p50_us"] = us.at(0.50);
  state.counters["p99_us"] = us.at(0.99);
  state.counters["max_us"] = us.at(1.0);
  state.counters["keystrokes"] = static_cast<double>(queries.size());
}
BENCHMARK(BM_AnalyseQueryByKind)
    ->ArgName("kind")
    ->DenseRange(static_cast<int>(AnalysisKind::None), static_cast<int>(AnalysisKind::Typo))
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kvm
