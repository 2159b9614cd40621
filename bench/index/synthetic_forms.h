// Synthetic Finnish-like inflected forms, generated lazily in ascending byte
// order: five-letter stems (some with ä, ö, y) times about a thousand endings
// (case, number, possessive suffix, clitic) in vowel harmony with the stem,
// the illative copying the stem's last vowel, a few paradigm classes lacking
// some endings, and most stems missing up to three forms of their own (so
// that, as with real words, the minimal transducer grows with the stems). The value of a form is the number of its stem, as a
// form index maps forms to base words. Used by the index benchmarks.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace kvm::bench {

class SyntheticForms {
 public:
  // About `target` forms: stems are picked evenly from all possible ones.
  explicit SyntheticForms(uint64_t target) {
    const uint64_t all_stems = std::size(kC1) * std::size(kV1) * std::size(kC2) *
                               std::size(kC3) * std::size(kV2);
    // Endings per stem, on average over the classes.
    uint64_t per_stem = 0;
    for (int c = 0; c < kClasses; ++c) per_stem += endings(c).size();
    per_stem /= kClasses;
    keep_per_mille_ = std::min<uint64_t>(1000, target * 1000 / (all_stems * per_stem) + 1);
    advance_stem();
  }

  // The next form; false when all are given.
  bool next(std::string& key, uint64_t& value) {
    while (!done_) {
      const std::vector<std::string>& list = endings(class_);
      while (ending_ < list.size() &&
             std::find(missing_.begin(), missing_.end(), ending_) != missing_.end())
        ++ending_;
      if (ending_ < list.size()) {
        key = stem_ + list[ending_++];
        value = stem_number_;
        return true;
      }
      advance_stem();
    }
    return false;
  }

 private:
  static constexpr const char* kC1[] = {"h", "j", "k", "l", "m", "n", "p", "r", "s", "t", "v"};
  static constexpr const char* kV1[] = {"a", "e", "i", "o", "u", "y", "ä", "ö"};
  static constexpr const char* kC2[] = {"h", "k", "l", "m", "n", "p", "r", "s", "t"};
  static constexpr const char* kC3[] = {"k", "l", "m", "n", "p", "r", "s", "t", "v"};
  static constexpr const char* kV2[] = {"a", "e", "i", "o", "u", "ä"};
  static constexpr int kClasses = 2 * 6 * 4;  // harmony, last vowel, paradigm

  static uint64_t mix(uint64_t x) {
    x ^= x >> 33;
    x *= 0xFF51AFD7ED558CCDull;
    x ^= x >> 33;
    return x;
  }

  void advance_stem() {
    for (;;) {
      if (started_ && !step_digits()) {
        done_ = true;
        return;
      }
      started_ = true;
      const uint64_t id = ((((d_[0] * 8 + d_[1]) * 9 + d_[2]) * 9 + d_[3]) * 6 + d_[4]);
      const uint64_t h = mix(id + 1);
      if (h % 1000 >= keep_per_mille_) continue;
      stem_ = std::string(kC1[d_[0]]) + kV1[d_[1]] + kC2[d_[2]] + kC3[d_[3]] + kV2[d_[4]];
      const bool front = d_[1] >= 5 || d_[4] == 5;
      class_ = (front ? 1 : 0) * 24 + static_cast<int>(d_[4]) * 4 + static_cast<int>(h >> 40) % 4;
      ending_ = 0;
      const size_t n = endings(class_).size();
      for (size_t i = 0; i < missing_.size(); ++i)
        missing_[i] = i < (h >> 20) % 4 ? mix(h + i) % n : n;
      ++stem_number_;
      return;
    }
  }

  // Odometer over the stem letters, last position fastest: byte order,
  // since each position's letters are listed in byte order.
  bool step_digits() {
    const std::array<size_t, 5> sizes = {std::size(kC1), std::size(kV1), std::size(kC2),
                                         std::size(kC3), std::size(kV2)};
    for (int i = 4; i >= 0; --i) {
      if (++d_[i] < sizes[i]) return true;
      d_[i] = 0;
    }
    return false;
  }

  static const std::vector<std::string>& endings(int cls) {
    static const std::vector<std::vector<std::string>> table = [] {
      std::vector<std::vector<std::string>> t(kClasses);
      for (int c = 0; c < kClasses; ++c) t[c] = make_endings(c);
      return t;
    }();
    return table[cls];
  }

  static std::string harmonise(std::string s, bool front) {
    if (!front) return s;
    std::string out;
    for (char ch : s) {
      if (ch == 'a') out += "ä";
      else if (ch == 'o') out += "ö";
      else if (ch == 'u') out += "y";
      else out += ch;
    }
    return out;
  }

  static std::vector<std::string> make_endings(int cls) {
    const bool front = cls >= 24;
    const std::string last_vowel = kV2[(cls % 24) / 4];
    const int paradigm = cls % 4;
    std::vector<std::string> cases = {"",    "n",   "a",   "na",  "ksi", "ssa", "sta",
                                      "lla", "lta", "lle", "tta", "t",   "jen", "ja",
                                      "ina", "iksi", "issa", "ista", "ihin", "illa",
                                      "ilta", "ille", "itta", "ine", "in"};
    cases.push_back(last_vowel == "ä" ? "än" : last_vowel + "n");  // illative
    if (paradigm == 1) cases.push_back("tten");
    std::vector<std::string> possessives = {"", "ni", "si", "mme", "nne", "nsa"};
    if (paradigm == 2) possessives.resize(1);
    std::vector<std::string> clitics = {"", "kin", "kaan", "ko", "pa", "han"};
    if (paradigm == 3) clitics.resize(3);
    std::set<std::string> out;
    for (const auto& c : cases)
      for (const auto& p : possessives)
        for (const auto& k : clitics) {
          std::string e = c;
          // A possessive suffix replaces the genitive's and plural's final n/t.
          if (!p.empty() && (e == "n" || e == "t")) e.clear();
          out.insert(harmonise(e + p + k, front));
        }
    return {out.begin(), out.end()};
  }

  uint64_t keep_per_mille_ = 1000;
  std::array<size_t, 5> d_{};
  bool started_ = false;
  bool done_ = false;
  std::string stem_;
  int class_ = 0;
  size_t ending_ = 0;
  std::array<size_t, 3> missing_{};  // endings this stem lacks
  uint64_t stem_number_ = 0;
};

}  // namespace kvm::bench
