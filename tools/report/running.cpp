/*
 * Measures how often the first answer for a running word is right, weighted by how often the word
 * occurs. report_running_words counts the words as typed, keeps those Voikko analyses, and gets
 * one look-up for each, either from this build's session or from another program through
 * program_look_ups. Both ways give the same LookUp type in the order of the words, so the judging
 * that follows does not care where the answers came from. Found entries go to judge and the rest
 * to judge_analysis, and the verdicts are then summed into percentages.
 */
#include "tools/report/running.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unordered_map>
#include <utility>

#include "search/lookup.h"
#include "tools/coverage/corpus.h"
#include "tools/report/verdict.h"
#include "util/utf8.h"

namespace kvm::tools {

// One reading can add two bases, its base form and the verb of a participle, and several readings
// often repeat them. Sorting comes first because unique removes only neighbouring repeats.
std::vector<std::string> voikko_bases(Analyser& voikko, const std::string& word,
                                      bool clitic_readings) {
  std::vector<std::string> out;
  for (const Analysis& a : voikko.analyse(word)) {
    if (a.clitic && !clitic_readings) continue;
    if (!a.baseform.empty()) out.push_back(a.baseform);
    if (!a.participle_of.empty()) out.push_back(a.participle_of);
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

namespace {

// A look-up read back from the program's JSON Lines, as far as the verdicts
// need it. Absent for a line that is no such object.
std::optional<LookUp> look_up_of_json(const std::string& line) {
  // Malformed text gives a discarded value instead of throwing; that is not an object, so the next
  // test rejects it too.
  const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
  if (!j.is_object() || !j.contains("query")) return std::nullopt;
  LookUp l;
  l.query = j.value("query", "");
  if (j.contains("headword") && j["headword"].is_string()) l.headword = j["headword"].get<std::string>();
  if (j.contains("groups") && j["groups"].is_array())
    for (const auto& g : j["groups"]) {
      PosGroup group{g.value("pos", ""), {}};
      if (g.contains("glosses") && g["glosses"].is_array())
        for (const auto& gloss : g["glosses"])
          if (gloss.is_string()) group.glosses.push_back(gloss.get<std::string>());
      l.entry.groups.push_back(std::move(group));
    }
  if (j.contains("analysis") && j["analysis"].is_object()) {
    const auto& a = j["analysis"];
    const std::string kind = a.value("kind", "none");
    // Compares names made by analysis_kind_name, so no second table of names is kept here. A name
    // outside this list, "none" included, leaves the kind at its default; a new kind must be added
    // to the list to be recognised.
    for (AnalysisKind k : {AnalysisKind::Case, AnalysisKind::Trimmed, AnalysisKind::Clitic,
                           AnalysisKind::Compound, AnalysisKind::Phrase, AnalysisKind::Diacritics,
                           AnalysisKind::English, AnalysisKind::Typo})
      if (analysis_kind_name(k) == kind) l.analysis.kind = k;
    if (a.contains("folded") && a["folded"].is_string()) l.analysis.folded = a["folded"].get<std::string>();
    if (a.contains("parts") && a["parts"].is_array())
      for (const auto& p : a["parts"])
        l.analysis.parts.push_back(AnalysisPart{
            p.value("text", ""), p.contains("target") && p["target"].is_string()
                                     ? p["target"].get<std::string>()
                                     : std::string(),
            false});
    if (a.contains("nearest") && a["nearest"].is_array())
      for (const auto& n : a["nearest"])
        if (n.is_string()) l.analysis.nearest.push_back(n.get<std::string>());
  }
  return l;
}

// The answers of `program` for `words`, in their order: every word on a
// line of standard input, the JSON Lines read back.
std::optional<std::vector<LookUp>> program_look_ups(const std::string& program,
                                                    const std::vector<std::string>& words) {
  // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
  // pointer to a literal.
  char dir_template[] = "/tmp/kvm-report-XXXXXX";
  if (::mkdtemp(dir_template) == nullptr) return std::nullopt;
  const std::filesystem::path dir = dir_template;
  const std::filesystem::path in = dir / "words", out = dir / "answers";
  {
    // The inner scope closes and flushes the file before the command reads it.
    std::ofstream f(in, std::ios::binary);
    for (const std::string& w : words) f << w << '\n';
  }
  // Makes one shell word of any path. A quote inside closes the string, adds an escaped quote and
  // opens it again: it's becomes 'it'\''s'.
  auto quoted = [](const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
  };
  const std::string command = quoted(program) + " --json - <" + quoted(in.string()) + " >" +
                              quoted(out.string()) + " 2>/dev/null";
  const int status = std::system(command.c_str());
  std::vector<LookUp> answers;
  std::ifstream f(out, std::ios::binary);
  // Reading stops at the first line that is no look-up. If answers were still due, the count check
  // below rejects the whole run, since answers are matched to words by position alone.
  for (std::string line; std::getline(f, line);) {
    std::optional<LookUp> l = look_up_of_json(line);
    if (!l) break;
    answers.push_back(std::move(*l));
  }
  std::error_code ec;
  // The answers are in memory by now, and the error code overload keeps a failed removal from
  // throwing.
  std::filesystem::remove_all(dir, ec);
  // The exit status is 1 when a word got no entry; 2 or a signal is a failure.
  if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) > 1 ||
      answers.size() != words.size())
    return std::nullopt;
  return answers;
}

// The text for the wrong-answer list: the headword, or else the analysis spelled out. Parts with
// the target "talo" and with only the text "kin" give the kind's name followed by "talo kin".
std::string shown_of(const LookUp& l) {
  if (l.headword) return *l.headword;
  const kvm::Analysis& a = l.analysis;
  std::string out(analysis_kind_name(a.kind));
  for (const AnalysisPart& p : a.parts) out += " " + (p.target.empty() ? p.text : p.target);
  for (const std::string& s : a.spellings) out += " " + s;
  return out;
}

}  // namespace

bool report_running_words(const Lexicon& lexicon, const EnglishIndex* english,
                          Analyser& voikko, const std::vector<std::string>& texts, size_t top,
                          bool quiet, const std::string& program) {
  std::unordered_map<std::string, size_t> counts;
  // The hash map has no useful order, so first appearances are recorded here; they decide the
  // order of the look-ups and of ties in the output.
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

  // A lone letter is a variable or a list mark in these texts, not a word.
  std::vector<std::string> known_words;
  for (const std::string& w : order)
    if (char_count(w) >= 2 && !voikko.analyse(w).empty()) known_words.push_back(w);
  std::vector<LookUp> answers;
  if (!program.empty()) {
    std::optional<std::vector<LookUp>> got = program_look_ups(program, known_words);
    if (!got) {
      std::fprintf(stderr, "kvm-report: no answers from %s\n", program.c_str());
      return false;
    }
    answers = std::move(*got);
  } else {
    Session session = make_session(lexicon, english);
    // Set once for the session, before the first look-up, so that it holds for all of them.
    session.complete_words = true;
    for (const std::string& w : known_words) answers.push_back(look_up(session, w, true));
  }

  std::map<Verdict, size_t> tally;
  std::vector<std::pair<size_t, std::string>> wrong;
  size_t known = 0, distinct = 0;
  for (size_t i = 0; i < known_words.size(); ++i) {
    const std::string& w = known_words[i];
    const size_t n = counts[w];
    known += n;
    ++distinct;
    const LookUp& l = answers[i];
    Verdict v;
    if (l.found()) {
      // When the search went by another spelling, the headword can equal only that spelling and
      // not the typed one, so judge has to compare with the folded form to recognise a form-of
      // entry.
      const bool folded = searches_other_spelling(l.analysis.kind);
      const std::optional<Entry> entry = l.entry;
      v = judge(folded ? l.analysis.folded : w, voikko_bases(voikko, w, false), l.headword,
                entry);
    } else {
      // Clitic readings count here, unlike above, because an analysis can name the stem that
      // carries the clitic.
      v = judge_analysis(l.analysis, voikko_bases(voikko, w, true));
    }
    // Adds occurrences, not words: a word seen 40 times weighs 40 in the percentages.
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
  // With no known words, the shares print as 0.0 instead of dividing by zero.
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
  return true;
}

}  // namespace kvm::tools
