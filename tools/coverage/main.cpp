// kvm-coverage: how many words of a Finnish text the program answers. For
// every word of the given files that Voikko knows, typed as it stands, the
// program's own search and analysis run as they do for a keystroke, and the
// word counts as answered when the entry pane shows more than a hint. The
// same counts are given for the program without its analysis (the search
// alone), and for the most frequent words typed without ä/ö/å.
//
//   kvm-coverage [--data DIR] [--misses FILE] [--derived FILE] FILE...
//   kvm-coverage [--data DIR] --show WORD...
//
// FILE is a gettext .mo catalogue, an HTML page (.html, .htm) or plain text.
// --misses writes the known words left unanswered, the most frequent first;
// --derived the words answered only by the analysis, with its kind;
// --show prints the entry pane's text for each WORD instead.
#include <libvoikko/voikko.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/morphology.h"
#include "core/session.h"
#include "core/view.h"
#include "search/analyse.h"
#include "search/search.h"
#include "tools/coverage/corpus.h"
#include "tui/styled_text.h"
#include "util/utf8.h"

namespace {

using namespace kvm;

std::vector<uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

struct Outcome {
  bool before = false;  // answered by the search alone
  bool after = false;   // answered with the analysis
  AnalysisKind kind = AnalysisKind::None;
};

// What a keystroke leaves on screen for the query: answered when the entry
// pane shows more than its one-line hint.
Outcome outcome_of(const Lexicon& lexicon, const std::string& query) {
  Session session = make_session(lexicon);
  session.query = query;
  run_query(session);
  const EntryView view = build_entry_view(session, 60);
  Outcome o;
  o.kind = session.analysis.kind;
  o.after = !(view.lines.size() == 1 && view.links.empty());
  // Without an analysis the screen is the search's own; with one, the search
  // alone found nothing and showed "(no matches)".
  o.before = o.after && o.kind == AnalysisKind::None;
  return o;
}

std::string strip_diacritics(std::string_view w) {
  std::string out;
  size_t pos = 0;
  while (pos < w.size()) {
    char32_t c = next_char(w, pos);
    switch (c) {
      case U'ä': case U'å': c = U'a'; break;
      case U'Ä': case U'Å': c = U'A'; break;
      case U'ö': c = U'o'; break;
      case U'Ö': c = U'O'; break;
      default: break;
    }
    append_utf8(out, c);
  }
  return out;
}

// What answered a word: the search itself ("search"), or the analysis kind.
std::string kind_name(AnalysisKind k) {
  return k == AnalysisKind::None ? "search" : std::string(analysis_kind_name(k));
}

double pct(uint64_t a, uint64_t b) { return b == 0 ? 0.0 : 100.0 * static_cast<double>(a) / static_cast<double>(b); }

int run(int argc, char** argv) {
  std::string data_dir = "data";
  std::string misses_path, derived_path;
  std::vector<std::string> inputs;
  bool show = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--show") {
      show = true;
    } else if (arg == "--data" && i + 1 < argc) {
      data_dir = argv[++i];
    } else if (arg == "--misses" && i + 1 < argc) {
      misses_path = argv[++i];
    } else if (arg == "--derived" && i + 1 < argc) {
      derived_path = argv[++i];
    } else if (arg == "-h" || arg == "--help") {
      std::fputs("usage: kvm-coverage [--data DIR] [--misses FILE] [--derived FILE] FILE...\n"
      "       kvm-coverage [--data DIR] --show WORD...\n", stdout);
      return 0;
    } else {
      inputs.push_back(arg);
    }
  }
  if (inputs.empty()) {
    std::fputs("usage: kvm-coverage [--data DIR] [--misses FILE] [--derived FILE] FILE...\n"
      "       kvm-coverage [--data DIR] --show WORD...\n", stderr);
    return 2;
  }

  const auto gfst = read_file(data_dir + "/glosses.fst");
  const auto gbin = read_file(data_dir + "/glosses.bin");
  const auto ifst = read_file(data_dir + "/inflections.fst");
  const auto imulti = read_file(data_dir + "/inflections-multi.bin");
  auto loaded = load_lexicon(DataFiles{gfst, gbin, ifst, imulti});
  if (!loaded) {
    std::fputs(format_report(loaded.error()).c_str(), stderr);
    return 1;
  }
  const Lexicon lexicon = std::move(loaded).value();

  if (show) {
    for (const std::string& w : inputs) {
      Session session = make_session(lexicon);
      session.query = w;
      run_query(session);
      std::printf("> %s\n", w.c_str());
      std::fputs(tui::styled_text(build_entry_view(session, 78).lines, false).c_str(), stdout);
      std::printf("\n");
    }
    return 0;
  }

  const char* error = nullptr;
  VoikkoHandle* voikko = voikkoInit(&error, "fi", nullptr);
  if (!voikko) {
    std::fprintf(stderr, "voikko: %s\n", error ? error : "cannot start");
    return 1;
  }

  // Word counts over all inputs, in first-seen order for a stable report.
  std::unordered_map<std::string, uint64_t> counts;
  std::vector<std::string> order;
  uint64_t tokens = 0;
  auto add_text = [&](std::string_view text) {
    for (std::string& w : tools::text_words(text)) {
      ++tokens;
      auto [it, fresh] = counts.try_emplace(w, 0);
      if (fresh) order.push_back(w);
      ++it->second;
    }
  };
  for (const std::string& path : inputs) {
    auto texts = tools::corpus_texts(path, read_file(path), {".html", ".htm"});
    if (!texts) {
      std::fprintf(stderr, "%s: %s\n", path.c_str(), texts.error().message.c_str());
      continue;
    }
    for (const std::string& t : *texts) add_text(t);
  }

  uint64_t known = 0, before = 0, after = 0, distinct_known = 0;
  std::map<AnalysisKind, uint64_t> by_kind;
  std::vector<std::pair<uint64_t, std::string>> misses, frequent, derived;
  for (const std::string& w : order) {
    const uint64_t n = counts[w];
    if (voikkoSpellCstr(voikko, w.c_str()) != VOIKKO_SPELL_OK) continue;
    ++distinct_known;
    known += n;
    frequent.push_back({n, w});
    const Outcome o = outcome_of(lexicon, w);
    if (o.before) before += n;
    if (o.after) {
      after += n;
      by_kind[o.kind] += n;
      if (o.kind != AnalysisKind::None)
        derived.push_back({n, kind_name(o.kind) + "\t" + w});
    } else {
      misses.push_back({n, w});
    }
  }

  // The most frequent known words, typed without their ä/ö/å.
  std::stable_sort(frequent.begin(), frequent.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  if (frequent.size() > 1000) frequent.resize(1000);
  uint64_t with_marks = 0, plain_before = 0, plain_after = 0;
  for (const auto& [n, w] : frequent) {
    const std::string plain = strip_diacritics(w);
    if (plain == w) continue;
    ++with_marks;
    const Outcome o = outcome_of(lexicon, plain);
    plain_before += o.before;
    plain_after += o.after;
  }

  std::printf("data: %s (%llu headwords, %llu forms)\n", data_dir.c_str(),
              static_cast<unsigned long long>(lexicon.headword_count()),
              static_cast<unsigned long long>(lexicon.form_count()));
  std::printf("words in the text: %llu\n", static_cast<unsigned long long>(tokens));
  std::printf("Voikko-known words: %llu (%llu distinct)\n", static_cast<unsigned long long>(known),
              static_cast<unsigned long long>(distinct_known));
  std::printf("answered, search alone:   %llu (%.1f%%)\n", static_cast<unsigned long long>(before),
              pct(before, known));
  std::printf("answered, with analysis:  %llu (%.1f%%)\n", static_cast<unsigned long long>(after),
              pct(after, known));
  for (const auto& [kind, n] : by_kind)
    std::printf("  by %-10s %llu (%.1f%%)\n", kind_name(kind).c_str(),
                static_cast<unsigned long long>(n), pct(n, known));
  std::printf("of the %zu most frequent known words, %llu have ä/ö/å; typed without them:\n",
              frequent.size(), static_cast<unsigned long long>(with_marks));
  std::printf("  answered, search alone:  %llu\n", static_cast<unsigned long long>(plain_before));
  std::printf("  answered, with analysis: %llu\n", static_cast<unsigned long long>(plain_after));

  auto write = [](const std::string& path, std::vector<std::pair<uint64_t, std::string>>& rows) {
    if (path.empty()) return;
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    if (FILE* f = std::fopen(path.c_str(), "w")) {
      for (const auto& [n, w] : rows)
        std::fprintf(f, "%llu\t%s\n", static_cast<unsigned long long>(n), w.c_str());
      std::fclose(f);
    }
  };
  write(misses_path, misses);
  write(derived_path, derived);
  voikkoTerminate(voikko);
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return run(argc, argv); }
