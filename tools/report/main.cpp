// kvm-report: for a list of words (or the most frequent words of texts),
// prints the entry the program's entry pane shows first for each, judged
// against the Voikko morphology: the word's base, the word itself as a
// form-of entry, another headword, or nothing.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/morphology.h"
#include "index/english_index.h"
#include "search/lookup.h"
#include "tools/lexicon/voikko.h"
#include "tools/coverage/corpus.h"
#include "tools/report/verdict.h"
#include "util/lower_case.h"
#include "util/utf8.h"

namespace {

constexpr const char* kUsage =
    "usage: kvm-report [--data DIR] [--top N] (--words FILE | --text FILE...)\n"
    "  --data DIR    the four data files (default: data)\n"
    "  --words FILE  one word a line\n"
    "  --text FILE   texts (HTML when the name ends in .html, the translations\n"
    "                of a gettext catalogue when in .mo) whose most\n"
    "                frequent Voikko-known words are reported (repeatable;\n"
    "                a directory stands for the .html, .txt and .mo files below it)\n"
    "  --top N       how many of the most frequent words (default 300)\n"
    "  --quiet       only the summary\n"
    "  --startup     print the size of the record area, the time both\n"
    "                loaders take and the time opening english.bin takes\n"
    "                (medians of 9 runs), and nothing else\n";

kvm::Bytes bytes_of(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

std::string read_file(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}



// The bases Voikko gives a word, without clitic or possessive readings.
std::vector<std::string> bases_of(kvm::tools::Analyser& voikko, const std::string& word) {
  std::vector<std::string> out;
  for (const kvm::tools::Analysis& a : voikko.analyse(word)) {
    if (a.clitic) continue;
    if (!a.baseform.empty()) out.push_back(a.baseform);
    if (!a.participle_of.empty()) out.push_back(a.participle_of);
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path data = "data";
  std::string words_path;
  std::vector<std::filesystem::path> texts;
  size_t top = 300;
  bool quiet = false, startup = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    bool has_value = i + 1 < argc;
    if (arg == "--data" && has_value) data = argv[++i];
    else if (arg == "--words" && has_value) words_path = argv[++i];
    else if (arg == "--text" && has_value) texts.emplace_back(argv[++i]);
    else if (arg == "--top" && has_value) top = std::strtoul(argv[++i], nullptr, 10);
    else if (arg == "--quiet") quiet = true;
    else if (arg == "--startup") startup = true;
    else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  if (!startup && words_path.empty() == texts.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }

  const std::string gfst = read_file(data / "glosses.fst"), gbin = read_file(data / "glosses.bin"),
                    ifst = read_file(data / "inflections.fst"),
                    imul = read_file(data / "inflections-multi.bin");
  kvm::DataFiles files{bytes_of(gfst), bytes_of(gbin), bytes_of(ifst), bytes_of(imul)};
  if (startup) {
    std::vector<double> ms;
    size_t records = 0;
    for (int run = 0; run < 9; ++run) {
      auto t0 = std::chrono::steady_clock::now();
      auto lexicon = kvm::load_lexicon(files);
      if (!lexicon) {
        std::fputs(kvm::format_report(lexicon.error()).c_str(), stderr);
        return 1;
      }
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                       .count());
      records = lexicon->glosses.records.size();
    }
    std::sort(ms.begin(), ms.end());
    std::printf("record area: %zu bytes\nstart-up (both loaders): %.0f ms\n", records, ms[4]);
    const std::string english = read_file(data / "english.bin");
    files.english_bin = bytes_of(english);
    std::vector<double> english_us;
    uint64_t keys = 0;
    for (int run = 0; run < 9; ++run) {
      auto t0 = std::chrono::steady_clock::now();
      auto e = kvm::load_english_index(files);
      if (!e) {
        std::fputs(kvm::format_report(e.error()).c_str(), stderr);
        return 1;
      }
      english_us.push_back(
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
              .count());
      keys = e->key_count();
    }
    std::sort(english_us.begin(), english_us.end());
    std::printf("english index: %llu keys, opened in %.1f us\n",
                static_cast<unsigned long long>(keys), english_us[4]);
    return 0;
  }
  auto loaded = kvm::load_lexicon(files);
  if (!loaded) {
    std::fputs(kvm::format_report(loaded.error()).c_str(), stderr);
    return 1;
  }
  const kvm::Lexicon lexicon = std::move(loaded).value();

  auto voikko = kvm::tools::VoikkoAnalyser::open();
  if (!voikko) {
    std::fputs(kvm::format_report(voikko.error()).c_str(), stderr);
    return 1;
  }

  std::vector<std::string> words;
  std::vector<size_t> occurrences;  // of each word in the texts; empty for a word list
  if (!words_path.empty()) {
    std::istringstream in(read_file(words_path));
    for (std::string w; std::getline(in, w);)
      if (!w.empty() && kvm::is_utf8(w)) words.push_back(w);
  } else {
    std::vector<std::filesystem::path> files;
    for (const auto& t : texts) {
      if (std::filesystem::is_directory(t)) {
        for (const auto& e : std::filesystem::recursive_directory_iterator(t))
          if (e.is_regular_file() && (e.path().extension() == ".html" ||
                                      e.path().extension() == ".txt" ||
                                      e.path().extension() == ".mo"))
            files.push_back(e.path());
      } else {
        files.push_back(t);
      }
    }
    std::sort(files.begin(), files.end());
    std::map<std::string, size_t> counts;
    for (const auto& f : files) {
      const std::string bytes = read_file(f);
      std::string text;
      if (auto texts = kvm::tools::corpus_texts(f, bytes_of(bytes), {".html"}))
        for (const std::string& t : *texts) text += t + "\n";
      for (const std::string& w : kvm::tools::text_words(text)) ++counts[kvm::lower_case(w)];
    }
    std::vector<std::pair<size_t, std::string>> known;
    size_t tokens = 0;
    for (const auto& [w, n] : counts) {
      // A lone letter is a variable or a list mark in these texts, not a word.
      if (kvm::char_count(w) < 2 || (*voikko)->analyse(w).empty()) continue;
      known.push_back({n, w});
      tokens += n;
    }
    std::stable_sort(known.begin(), known.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::printf("# %zu files, %zu Voikko-known tokens, %zu distinct words\n", files.size(),
                tokens, known.size());
    for (size_t i = 0; i < known.size() && i < top; ++i) {
      words.push_back(known[i].second);
      occurrences.push_back(known[i].first);
    }
  }

  std::map<kvm::tools::Verdict, size_t> tally, token_tally;
  size_t tokens_reported = 0;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    kvm::LookUp shown = kvm::look_up(lexicon, w);
    std::optional<kvm::Entry> entry;
    if (shown.found()) entry = std::move(shown.entry);
    std::vector<std::string> bases = bases_of(**voikko, w);
    kvm::tools::Verdict v = kvm::tools::judge(w, bases, shown.headword, entry);
    ++tally[v];
    if (!occurrences.empty()) {
      token_tally[v] += occurrences[i];
      tokens_reported += occurrences[i];
    }
    if (quiet) continue;
    std::string first;
    if (entry && !entry->groups.empty() && !entry->groups[0].glosses.empty())
      first = entry->groups[0].pos + ": " + entry->groups[0].glosses[0];
    if (first.size() > 100) first = first.substr(0, kvm::byte_offset_of_chars(first, 100));
    std::printf("%s\t%s\t%s\t%s\n", w.c_str(), shown.headword.value_or("-").c_str(),
                std::string(kvm::tools::verdict_name(v)).c_str(), first.c_str());
  }
  size_t right = tally[kvm::tools::Verdict::Base] + tally[kvm::tools::Verdict::FormOf];
  std::printf("# %zu words: %zu show the word or its base first (%zu base, %zu form-of), "
              "%zu another headword, %zu nothing\n",
              words.size(), right, tally[kvm::tools::Verdict::Base],
              tally[kvm::tools::Verdict::FormOf], tally[kvm::tools::Verdict::Other],
              tally[kvm::tools::Verdict::Nothing]);
  if (tokens_reported > 0) {
    size_t right_tokens =
        token_tally[kvm::tools::Verdict::Base] + token_tally[kvm::tools::Verdict::FormOf];
    std::printf("# their %zu occurrences: %.1f%% show the word or its base first, %.1f%% "
                "another headword, %.1f%% nothing\n",
                tokens_reported, 100.0 * right_tokens / tokens_reported,
                100.0 * token_tally[kvm::tools::Verdict::Other] / tokens_reported,
                100.0 * token_tally[kvm::tools::Verdict::Nothing] / tokens_reported);
  }
  return 0;
}
