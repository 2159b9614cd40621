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
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/morphology.h"
#include "core/session.h"
#include "core/view.h"
#include "data/data_dir.h"
#include "search/analyse.h"
#include "search/search.h"
#include "tools/coverage/corpus.h"
#include "tools/lexicon/voikko.h"
#include "tui/styled_text.h"
#include "util/options.h"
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
// pane shows more than its one-line hint. One session serves every query,
// as in the program, so that its caches (the phrase table) are made once.
Outcome outcome_of(Session& session, const std::string& query) {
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

struct Args {
  std::string data_dir = "data";
  std::string misses_path, derived_path;
  bool show = false, help = false;
};

template <std::string Args::*field>
Status set_text(Args& a, std::string_view v) {
  a.*field = std::string(v);
  return Ok{};
}

template <bool Args::*flag>
Status set_flag(Args& a, std::string_view) {
  a.*flag = true;
  return Ok{};
}

constexpr Option<Args> kOptions[] = {
    {{"data", 0, "DIR", "the data files (default: data)"}, set_text<&Args::data_dir>},
    {{"misses", 0, "FILE", "write the known words left unanswered, commonest first"},
     set_text<&Args::misses_path>},
    {{"derived", 0, "FILE", "write the words only the analysis answers, with its kind"},
     set_text<&Args::derived_path>},
    {{"show", 0, "", "print the entry pane's text for each WORD instead"},
     set_flag<&Args::show>},
    {{"help", 'h', "", "show this help and exit"}, set_flag<&Args::help>},
};

std::string help_text() {
  return "usage: kvm-coverage [--data DIR] [--misses FILE] [--derived FILE] FILE...\n"
         "       kvm-coverage [--data DIR] --show WORD...\n" +
         options_help(names_of<Option<Args>>(kOptions)) +
         "FILE is a gettext .mo catalogue, an HTML page (.html, .htm) or plain text.\n";
}

int run(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  Args a;
  auto operands = parse_options<Args>(args, kOptions, a);
  if (!operands || (!a.help && operands->empty())) {
    const std::string message = operands ? (a.show ? "no WORD given" : "no FILE given")
                                         : operands.error().message;
    std::fputs(usage_error_text("kvm-coverage", message).c_str(), stderr);
    return 2;
  }
  if (a.help) {
    std::fputs(help_text().c_str(), stdout);
    return 0;
  }
  const std::vector<std::string> inputs(operands->begin(), operands->end());
  const std::string& data_dir = a.data_dir;
  const std::string& misses_path = a.misses_path;
  const std::string& derived_path = a.derived_path;
  const bool show = a.show;

  auto read = read_data_dir(data_dir, EnglishFile::Optional);
  if (!read) {
    std::fputs(format_report(read.error()).c_str(), stderr);
    return 1;
  }
  const DataFileBytes bytes = std::move(read).value();
  auto loaded = load_lexicon(bytes.files());
  if (!loaded) {
    std::fputs(format_report(loaded.error()).c_str(), stderr);
    return 1;
  }
  const Lexicon lexicon = std::move(loaded).value();
  // English words in the texts are analysed as the program analyses them.
  std::optional<EnglishIndex> english;
  if (auto opened = load_english_index(bytes.files())) english = *opened;
  Session session = make_session(lexicon, english ? &*english : nullptr);

  if (show) {
    for (const std::string& w : inputs) {
      session.query = w;
      run_query(session);
      std::printf("> %s\n", w.c_str());
      std::fputs(tui::styled_text(build_entry_view(session, 78).lines, false).c_str(), stdout);
      std::printf("\n");
    }
    return 0;
  }

  auto voikko = tools::VoikkoAnalyser::open();
  if (!voikko) {
    std::fputs(format_report(voikko.error()).c_str(), stderr);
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
    if (!(*voikko)->spells(w)) continue;
    ++distinct_known;
    known += n;
    frequent.push_back({n, w});
    const Outcome o = outcome_of(session, w);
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
    const Outcome o = outcome_of(session, plain);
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
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return run(argc, argv); }
