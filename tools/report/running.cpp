#include "tools/report/running.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <unordered_map>
#include <utility>

#include "search/lookup.h"
#include "tools/coverage/corpus.h"
#include "tools/report/verdict.h"
#include "util/utf8.h"

namespace kvm::tools {

namespace {

// Every base Voikko gives the word, the readings with clitics included.
std::vector<std::string> all_bases(Analyser& voikko, const std::string& word) {
  std::vector<std::string> out;
  for (const tools::Analysis& a : voikko.analyse(word)) {
    if (!a.baseform.empty()) out.push_back(a.baseform);
    if (!a.participle_of.empty()) out.push_back(a.participle_of);
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// The bases without the readings that carry a clitic, which an entry of
// the word (not of its stem) cannot name.
std::vector<std::string> plain_bases(Analyser& voikko, const std::string& word) {
  std::vector<std::string> out;
  for (const tools::Analysis& a : voikko.analyse(word)) {
    if (a.clitic) continue;
    if (!a.baseform.empty()) out.push_back(a.baseform);
    if (!a.participle_of.empty()) out.push_back(a.participle_of);
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::string shown_of(const LookUp& l) {
  if (l.headword) return *l.headword;
  const kvm::Analysis& a = l.analysis;
  std::string out(analysis_kind_name(a.kind));
  for (const AnalysisPart& p : a.parts) out += " " + (p.target.empty() ? p.text : p.target);
  for (const std::string& s : a.spellings) out += " " + s;
  return out;
}

}  // namespace

void report_running_words(const Lexicon& lexicon, const EnglishIndex* english,
                          Analyser& voikko, const std::vector<std::string>& texts, size_t top,
                          bool quiet) {
  std::unordered_map<std::string, size_t> counts;
  std::vector<std::string> order;
  size_t running = 0;
  for (const std::string& text : texts) {
    for (std::string& w : text_words(text)) {
      ++running;
      auto [it, fresh] = counts.try_emplace(w, 0);
      if (fresh) order.push_back(w);
      ++it->second;
    }
  }

  Session session = make_session(lexicon, english);
  session.complete_words = true;
  std::map<Verdict, size_t> tally;
  std::vector<std::pair<size_t, std::string>> wrong;
  size_t known = 0, distinct = 0;
  for (const std::string& w : order) {
    // A lone letter is a variable or a list mark in these texts, not a word.
    if (char_count(w) < 2 || voikko.analyse(w).empty()) continue;
    const size_t n = counts[w];
    known += n;
    ++distinct;
    const LookUp l = look_up(session, w, true);
    Verdict v;
    if (l.found()) {
      const bool folded = searches_other_spelling(l.analysis.kind);
      const std::optional<Entry> entry = l.entry;
      v = judge(folded ? l.analysis.folded : w, plain_bases(voikko, w), l.headword, entry);
    } else {
      v = judge_analysis(l.analysis, all_bases(voikko, w));
    }
    tally[v] += n;
    if (!is_right(v))
      wrong.push_back({n, w + "\t" + std::string(verdict_name(v)) + "\t" + shown_of(l)});
  }

  if (!quiet) {
    std::stable_sort(wrong.begin(), wrong.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (size_t i = 0; i < wrong.size() && i < top; ++i)
      std::printf("%zu\t%s\n", wrong[i].first, wrong[i].second.c_str());
  }
  auto pct = [&](size_t k) { return known == 0 ? 0.0 : 100.0 * static_cast<double>(k) / static_cast<double>(known); };
  size_t right = 0;
  for (const auto& [v, k] : tally)
    if (is_right(v)) right += k;
  std::printf("# %zu running words, %zu of them Voikko-known (%zu distinct as typed)\n", running,
              known, distinct);
  std::printf("# right first answer: %.1f%% (base %.1f%%, form-of %.1f%%, compound or clitic "
              "head %.1f%%, English %.1f%%); other %.1f%%, nothing %.1f%%\n",
              pct(right), pct(tally[Verdict::Base]), pct(tally[Verdict::FormOf]),
              pct(tally[Verdict::Head]), pct(tally[Verdict::English]), pct(tally[Verdict::Other]),
              pct(tally[Verdict::Nothing]));
}

}  // namespace kvm::tools
