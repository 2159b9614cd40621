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
#include "data/data_dir.h"
#include "index/english_index.h"
#include "search/lookup.h"
#include "tools/lexicon/voikko.h"
#include "tools/coverage/corpus.h"
#include "tools/report/running.h"
#include "tools/report/verdict.h"
#include "util/lower_case.h"
#include "util/options.h"
#include "util/utf8.h"

namespace {

// The settings of one run, with the defaults that hold when an option is not given. An empty
// words_path or texts means that source was not asked for, which main relies on when it checks the
// combination.
struct Args {
  std::filesystem::path data = "data";
  std::string words_path;
  std::string program;
  std::vector<std::filesystem::path> texts;
  size_t top = 300;
  bool quiet = false, startup = false, running = false, help = false;
};

// Taking the member as a template argument gives each flag a plain function of its own, with the
// same signature as the setters written as lambdas below, so one table can hold both.
template <bool Args::*flag>
kvm::Status set_flag(Args& a, std::string_view) {
  a.*flag = true;
  return kvm::Ok{};
}

// Each row joins an option's name and help line to the function that stores its value. Both
// parse_options and help_text read this table, so a new row is parsed and listed without further
// changes.
constexpr kvm::Option<Args> kOptions[] = {
    {{"data", 0, "DIR", "the data files (default: data)"},
     [](Args& a, std::string_view v) -> kvm::Status {
       a.data = v;
       return kvm::Ok{};
     }},
    {{"words", 0, "FILE", "one word a line"},
     [](Args& a, std::string_view v) -> kvm::Status {
       a.words_path = v;
       return kvm::Ok{};
     }},
    {{"text", 0, "FILE", "texts whose most frequent words are reported (repeatable)"},
     [](Args& a, std::string_view v) -> kvm::Status {
       a.texts.emplace_back(v);
       return kvm::Ok{};
     }},
    {{"top", 0, "N", "how many of the most frequent words (default 300)"},
     [](Args& a, std::string_view v) { return kvm::set_number(a.top, v, size_t{1}); }},
    {{"running", 0, "", "every running word of the texts as typed (see below)"},
     set_flag<&Args::running>},
    {{"program", 0, "EXE", "--running: the answers of that build, through --json -"},
     [](Args& a, std::string_view v) -> kvm::Status {
       a.program = v;
       return kvm::Ok{};
     }},
    {{"quiet", 0, "", "only the summary"}, set_flag<&Args::quiet>},
    {{"startup", 0, "", "the start-up figures only (see below)"}, set_flag<&Args::startup>},
    {{"help", 'h', "", "show this help and exit"}, set_flag<&Args::help>},
};

// The option list is generated from kOptions and set between the usage lines and the notes; the
// "see below" in some rows points to those notes, so they must stay after the list.
std::string help_text() {
  return "usage: kvm-report [--data DIR] [--top N] (--words FILE | --text FILE... [--running])\n"
         "       (one line a word: the word, the headword shown, the verdict, the first\n"
         "       gloss, and for texts the word's occurrences; then a summary)\n"
         "       kvm-report [--data DIR] --startup\n" +
         kvm::options_help(kvm::names_of<kvm::Option<Args>>(kOptions)) +
         "A text is HTML when its name ends in .html, the translations of a gettext\n"
         "catalogue when in .mo, else plain; a directory stands for the .html, .txt\n"
         "and .mo files below it. Only Voikko-known words are counted. --startup\n"
         "prints the size of the record area, the time both loaders take and the\n"
         "time opening english.bin takes (medians of 9 runs), and nothing else.\n"
         "--running looks every running word of the texts up as it stands (capitals\n"
         "kept), as a complete word the way the command line does, and prints the\n"
         "wrong first answers, the most frequent first (at most --top), and the\n"
         "share of the Voikko-known running words whose first answer is right.\n";
}

// Returns the exit status so that main can print and leave in one statement. Status 2 marks a
// wrong command line; failures to load or run give 1.
int usage_error(std::string_view message) {
  std::fputs(kvm::usage_error_text("kvm-report", message).c_str(), stderr);
  return 2;
}

// Built from the string's own pointer and length, so callers keep the string in a named variable
// while the result is in use.
kvm::Bytes bytes_of(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// Binary mode keeps the bytes as they are on disk, which the binary .mo catalogues need. A file
// that cannot be opened gives an empty string, just like an empty file.
std::string read_file(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

}  // namespace

int main(int argc, char** argv) {
  // Skips the program name; when argc is 0 both ends are argv and the list is empty.
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  Args a;
  auto operands = kvm::parse_options<Args>(args, kOptions, a);
  if (!operands) return usage_error(operands.error().message);
  if (a.help) {
    std::fputs(help_text().c_str(), stdout);
    return 0;
  }
  if (!operands->empty())
    return usage_error("unexpected argument '" + std::string(operands->front()) + "'");
  // The two tests are equal when both sources are given or both are missing, and either case is
  // refused. With --words alone they are false and true, which passes. --startup needs neither
  // source.
  if (!a.startup && a.words_path.empty() == a.texts.empty())
    return usage_error("give either --words or --text");
  const std::filesystem::path& data = a.data;
  const std::string& words_path = a.words_path;
  const std::vector<std::filesystem::path>& texts = a.texts;
  const size_t top = a.top;
  const bool quiet = a.quiet, startup = a.startup;

  // The start-up figures include the English index, so its file must be there; the other reports
  // can do without it.
  auto read = kvm::read_data_dir(
      data, startup ? kvm::EnglishFile::Required : kvm::EnglishFile::Optional);
  if (!read) {
    std::fputs(kvm::format_report(read.error()).c_str(), stderr);
    return 1;
  }
  const kvm::DataFileBytes data_bytes = std::move(read).value();
  const kvm::DataFiles files = data_bytes.files();
  if (startup) {
    std::vector<double> ms;
    size_t records = 0;
    // Nine runs leave index 4 as the median once sorted, with four times on either side. A
    // different number of runs needs a different index in the printing below.
    for (int run = 0; run < 9; ++run) {
      auto t0 = std::chrono::steady_clock::now();
      auto lexicon = kvm::load_lexicon(files);
      if (!lexicon) {
        std::fputs(kvm::format_report(lexicon.error()).c_str(), stderr);
        return 1;
      }
      // The clock is read while the lexicon is still alive, so the time to free it is not counted.
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                       .count());
      records = lexicon->glosses.records.size();
    }
    std::sort(ms.begin(), ms.end());
    std::printf("record area: %zu bytes\nstart-up (both loaders): %.0f ms\n", records, ms[4]);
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
      // An absent index is not an error here and reports 0 keys.
      keys = *e ? (*e)->key_count() : 0;
    }
    std::sort(english_us.begin(), english_us.end());
    std::printf("english index: %llu keys, opened in %.1f us\n",
                static_cast<unsigned long long>(keys), english_us[4]);
    // Leaves before Voikko is opened, so the start-up figures do not depend on it.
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
  // Runs parallel to words: when it is filled, occurrences[i] belongs to words[i], so both must be
  // appended together.
  std::vector<size_t> occurrences;  // of each word in the texts; empty for a word list
  if (!words_path.empty()) {
    std::istringstream in(read_file(words_path));
    // A word list keeps its order and its repeats; empty lines and lines that are not UTF-8 are
    // left out.
    for (std::string w; std::getline(in, w);)
      if (!w.empty() && kvm::is_utf8(w)) words.push_back(w);
  } else {
    // Hides the outer `files` of data files for the rest of this branch, which is why the English
    // index below asks data_bytes again.
    std::vector<std::filesystem::path> files;
    for (const auto& t : texts) {
      if (std::filesystem::is_directory(t)) {
        for (const auto& e : std::filesystem::recursive_directory_iterator(t))
          if (e.is_regular_file() && (e.path().extension() == ".html" ||
                                      e.path().extension() == ".txt" ||
                                      e.path().extension() == ".mo"))
            files.push_back(e.path());
      } else {
        // A path named directly is taken whatever its extension; the extension test applies only
        // to what is found below a directory.
        files.push_back(t);
      }
    }
    // Directory iteration has no fixed order. Sorting makes runs repeatable, and the running-word
    // report needs that because it settles ties by first appearance.
    std::sort(files.begin(), files.end());
    // This report prints its own lines and summary and returns, so nothing after this block runs
    // for it.
    if (a.running) {
      std::vector<std::string> all;
      for (const auto& f : files) {
        const std::string bytes = read_file(f);
        if (auto texts = kvm::tools::corpus_texts(f, bytes_of(bytes), {".html"}))
          for (std::string& t : *texts) all.push_back(std::move(t));
      }
      std::optional<kvm::EnglishIndex> english;
      // A failed load is treated like a missing index: the pointer passed on is null and the
      // report continues.
      if (auto opened = kvm::load_english_index(data_bytes.files())) english = *opened;
      std::printf("# %zu files\n", files.size());
      return kvm::tools::report_running_words(lexicon, english ? &*english : nullptr, **voikko,
                                              all, top, quiet, a.program)
                 ? 0
                 : 1;
    }
    // The ordered map matters for ties: with ja 9, kala 5 and talo 5, the stable sort below puts
    // ja first and keeps kala before talo.
    std::map<std::string, size_t> counts;
    for (const auto& f : files) {
      const std::string bytes = read_file(f);
      std::string text;
      if (auto texts = kvm::tools::corpus_texts(f, bytes_of(bytes), {".html"}))
        for (const std::string& t : *texts) text += t + "\n";
      // Lower-casing merges spellings, so "Talo" and "talo" count as one word seen twice. The
      // running-word report keeps them apart.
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
    // These totals cover all known words, before the list is cut to `top`; the summary at the end
    // covers only the words kept.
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
    // The entry is moved out only when something was found; otherwise it stays absent and judge
    // returns Nothing. After this, only the headword of `shown` is read.
    if (shown.found()) entry = std::move(shown.entry);
    std::vector<std::string> bases = kvm::tools::voikko_bases(**voikko, w, false);
    kvm::tools::Verdict v = kvm::tools::judge(w, bases, shown.headword, entry);
    // Counted before the quiet test, so the summary is the same with and without --quiet.
    ++tally[v];
    if (!occurrences.empty()) {
      token_tally[v] += occurrences[i];
      tokens_reported += occurrences[i];
    }
    if (quiet) continue;
    std::string first;
    if (entry && !entry->groups.empty() && !entry->groups[0].glosses.empty())
      first = entry->groups[0].pos + ": " + entry->groups[0].glosses[0];
    // At most 100 bytes cannot be more than 100 characters, so only longer glosses need the cut.
    // It is measured in characters so that a multi-byte letter such as ä is not split.
    if (first.size() > 100) first = first.substr(0, kvm::byte_offset_of_chars(first, 100));
    std::printf("%s\t%s\t%s\t%s", w.c_str(), shown.headword.value_or("-").c_str(),
                std::string(kvm::tools::verdict_name(v)).c_str(), first.c_str());
    if (!occurrences.empty()) std::printf("\t%zu", occurrences[i]);
    std::printf("\n");
  }
  // Adding two verdicts is enough because judge never returns Head or English. Looking up a
  // verdict that did not occur gives 0.
  size_t right = tally[kvm::tools::Verdict::Base] + tally[kvm::tools::Verdict::FormOf];
  std::printf("# %zu words: %zu show the word or its base first (%zu base, %zu form-of), "
              "%zu another headword, %zu nothing\n",
              words.size(), right, tally[kvm::tools::Verdict::Base],
              tally[kvm::tools::Verdict::FormOf], tally[kvm::tools::Verdict::Other],
              tally[kvm::tools::Verdict::Nothing]);
  // Stays 0 for a word list, and also when the texts held no known word, so the divisions below
  // are never by zero.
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
