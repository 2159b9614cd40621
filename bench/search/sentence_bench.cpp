// The cost of a keystroke in the sentence mode: typing Finnish sentences
// letter by letter, where every keystroke after the first word runs the
// Finnish search over the whole text (which finds nothing) and then reads
// the text word by word, taking over the words already read; and a pasted
// paragraph, every word of it read at once. The floor beside each, timed on
// the same texts in the same loop, is the Finnish search of the text alone,
// what the keystroke cost before the sentence mode.
//
// Counters: p50_us, p99_us and max_us of the keystroke (or the paste);
// floor_p50_us of the search alone; ratio_p50, the median of the per-round
// ratios of the two; keystrokes, those timed in one round.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/bench_support.h"
#include "core/morphology.h"
#include "core/session.h"
#include "search/mode.h"
#include "search/search.h"
#include "search/sentence.h"

namespace kvm {
namespace {

const std::vector<std::string> kSentences = {
    "Talo on iso ja sen ikkunat ovat kirkkaat.",
    "Kävin eilen kaupungissa ostamassa uuden takin.",
    "Lapset leikkivät pihalla koko päivän, vaikka satoi.",
    "Huomenna aion lukea kirjan, jonka sain ystävältäni.",
    "Junan pitäisi saapua asemalle kymmenen minuutin kuluttua.",
    "Kesäisin mökillä uimme järvessä ja saunomme illalla.",
    "Ohjelmistokehittäjät korjasivat virheen nopeasti.",
    "Mitäpä siitä, sanoi isoäiti ja nauroi.",
};

struct Loaded {
  DataFileBytes bytes;
  std::unique_ptr<Lexicon> lexicon;
};

const Lexicon& embedded_lexicon() {
  static const Loaded loaded = [] {
    Loaded l;
    l.bytes = bench::read_lexicon_dir(KVM_DATA_DIR);
    l.lexicon = std::make_unique<Lexicon>(bench::load_lexicon(l.bytes));
    std::fprintf(stderr, "lexicon: %s, %llu headwords, %llu forms\n", KVM_DATA_DIR,
                 static_cast<unsigned long long>(l.lexicon->headword_count()),
                 static_cast<unsigned long long>(l.lexicon->form_count()));
    return l;
  }();
  return *loaded.lexicon;
}

// Every prefix of the sentences, letter by letter, that the sentence mode
// takes over.
std::vector<std::string> sentence_keystrokes(const Lexicon& lex) {
  std::vector<std::string> out;
  for (const std::string& q : bench::prefix_queries(kSentences)) {
    Session s = make_session(lex);
    s.query = q;
    search_mode(Mode::Finnish).run(s);
    if (s.mode == Mode::Sentence) out.push_back(q);
  }
  return out;
}

void report(benchmark::State& state, bench::Samples& us, bench::Samples& floor,
            std::vector<double>& ratios, size_t keystrokes) {
  state.counters["p50_us"] = us.at(0.50);
  state.counters["p99_us"] = us.at(0.99);
  state.counters["max_us"] = us.at(1.0);
  state.counters["floor_p50_us"] = floor.at(0.50);
  state.counters["ratio_p50"] = bench::median(ratios);
  state.counters["keystrokes"] = static_cast<double>(keystrokes);
}

// Typing: the session goes on from the previous keystroke, as in the
// program, so that each keystroke reads only the word it changed.
void BM_SentenceKeystroke(benchmark::State& state) {
  const Lexicon& lex = embedded_lexicon();
  const std::vector<std::string> queries = sentence_keystrokes(lex);
  if (queries.empty()) {
    state.SkipWithError("no keystroke reaches the sentence mode");
    return;
  }
  Session s = make_session(lex);
  Session alone = make_session(lex);
  bench::Samples us(1 << 20), floor(1 << 20);
  std::vector<double> ratios;
  size_t i = 0;
  for (auto _ : state) {
    const std::string& q = queries[i];
    i = (i + 1) % queries.size();
    s.query = q;
    const double t = us.time([&] { search_mode(s.mode).run(s); });
    state.PauseTiming();
    alone.query = q;
    const double f = floor.time([&] { run_query(alone); });
    ratios.push_back(t / std::max(f, 1e-3));
    state.ResumeTiming();
  }
  report(state, us, floor, ratios, queries.size());
}
BENCHMARK(BM_SentenceKeystroke)->Unit(benchmark::kMicrosecond);

// A paste: a fresh session reads every word of the paragraph (the query's
// 256 characters at most).
void BM_SentencePaste(benchmark::State& state) {
  const Lexicon& lex = embedded_lexicon();
  std::vector<std::string> pastes;
  for (size_t from = 0; from < kSentences.size(); ++from) {
    std::string text;
    for (size_t k = 0; k < kSentences.size(); ++k) {
      const std::string& next = kSentences[(from + k) % kSentences.size()];
      if (text.size() + 1 + next.size() > 256) break;
      text += (text.empty() ? "" : " ") + next;
    }
    pastes.push_back(std::move(text));
  }
  bench::Samples us(1 << 16), floor(1 << 16);
  std::vector<double> ratios;
  size_t i = 0;
  for (auto _ : state) {
    const std::string& text = pastes[i];
    i = (i + 1) % pastes.size();
    Session s = make_session(lex);
    s.query = text;
    const double t = us.time([&] { search_mode(Mode::Finnish).run(s); });
    state.PauseTiming();
    if (s.mode != Mode::Sentence) state.SkipWithError("a paste the sentence mode did not take");
    Session alone = make_session(lex);
    alone.query = text;
    const double f = floor.time([&] { run_query(alone); });
    ratios.push_back(t / std::max(f, 1e-3));
    state.ResumeTiming();
  }
  report(state, us, floor, ratios, pastes.size());
}
BENCHMARK(BM_SentencePaste)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kvm
