// What the benchmarks share: the data files of a lexicon directory read into
// memory (data/data_dir.h), the lexicon loaded from them, the keystroke script typed in
// the replays (real words and forms of that lexicon, with Backspace, Tab and
// Enter), the queries of typing words, and percentiles. Benchmark-only.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "core/morphology.h"
#include "data/data_dir.h"

namespace kvm::bench {

// The files of DIR, english.bin only when there (read_data_dir); aborts with
// the error report when one of the four others cannot be read.
DataFileBytes read_lexicon_dir(const std::string& dir);
// Both loaders over the bytes (which must outlive it); aborts on error.
Lexicon load_lexicon(const DataFileBytes& bytes);

// The `n` most frequent words of the texts at `paths` (files, or
// directories standing for the .html, .txt and .mo files below them), read
// as the coverage tool reads a corpus and lower-cased as a reader types
// them; most frequent first, ties in byte order. Aborts when no path can be
// read.
std::vector<std::string> frequent_words(const std::vector<std::string>& paths, size_t n);

// One key of the script, as the main loop would turn it into an Action, and
// as a terminal would send it.
struct Key {
  Action action;
  std::string bytes;  // what a terminal sends for it
  std::string label;  // for reports: the character, or <BS>, <Tab>, <Enter>
};

// The replay: `words` words of the lexicon (two thirds headwords, one third
// inflected forms that are no headword, picked evenly through the indexes),
// each typed letter by letter; every third word is followed by Tab and Tab
// back, every fourth has its last two letters rubbed out and retyped, and
// Enter ends each word (keeping its entry, clearing the query).
std::vector<Key> keystroke_script(const Lexicon& lexicon, size_t words);
// The same keys around the given words, in their order.
std::vector<Key> keystroke_script(const std::vector<std::string>& words);

// The query after each keystroke of typing every word, letter by letter,
// from an empty query.
std::vector<std::string> prefix_queries(const std::vector<std::string>& words);

// The q-quantile (0..1) of `v`, which it sorts.
double quantile(std::vector<double>& v, double q);
double median(std::vector<double> v);

// Times of single operations in microseconds, for percentiles beside Google
// Benchmark's mean. at() truncates its index where quantile() rounds, so
// that these counters stay comparable with earlier runs.
class Samples {
 public:
  explicit Samples(size_t reserve = 0) { us_.reserve(reserve); }
  // Runs `f` and records how long it took; returns that time.
  template <class F>
  double time(F&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    us_.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    return us_.back();
  }
  void add(double us) { us_.push_back(us); }
  bool empty() const { return us_.empty(); }
  // The sample at q * (count - 1), rounded down, in sorted order (q = 1: the
  // largest); 0 when there is none.
  double at(double q) {
    if (us_.empty()) return 0;
    std::sort(us_.begin(), us_.end());
    return us_[static_cast<size_t>(q * static_cast<double>(us_.size() - 1))];
  }

 private:
  std::vector<double> us_;
};

// The peak and current resident set of a process, in bytes (0 when unknown).
struct Rss {
  uint64_t peak = 0, current = 0;
  uint64_t anon = 0, file = 0;  // of the current: heap and stacks, mapped files and code
};
Rss rss_of(int pid);  // 0: this process

}  // namespace kvm::bench
