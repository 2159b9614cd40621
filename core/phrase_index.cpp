/*
 * Turns the multi-word headwords into a sorted table of (word, headword id) pairs, then answers a
 * query by binary search and ranks the headwords found. The first real query builds the table, and
 * one with a lexicon at another address rebuilds it. The table's words are views, so that lexicon
 * must outlive them.
 */
#include "core/phrase_index.h"

#include <algorithm>
#include <tuple>

#include "core/expand.h"

namespace kvm {

void PhraseIndex::build(const Lexicon& lexicon) {
  auto table = std::make_shared<Table>();
  const WordTable& headwords = lexicon.inflections.base_words;
  for (size_t id = 0; id < headwords.size(); ++id) {
    const std::string_view h = headwords[id];
    if (h.find(' ') == std::string_view::npos) continue;
    size_t pos = 0;
    while (pos <= h.size()) {
      size_t end = h.find(' ', pos);
      if (end == std::string_view::npos) end = h.size();
      const std::string_view word = trim_punctuation(h.substr(pos, end - pos));
      if (!word.empty()) table->emplace_back(word, static_cast<uint32_t>(id));
      // Steps over the space; after the last word this passes h.size() and ends the loop: "muun
      // muassa" (11 bytes) gives pos 5, then 12.
      pos = end + 1;
    }
  }
  // Sorting serves the binary search and puts a word repeated within one headword side by side for
  // unique.
  std::sort(table->begin(), table->end());
  table->erase(std::unique(table->begin(), table->end()), table->end());
  lexicon_ = &lexicon;
  words_ = std::move(table);
}

std::vector<std::string_view> PhraseIndex::phrases_of(const Lexicon& lexicon,
                                                      std::string_view word, size_t limit) {
  std::vector<std::string_view> out;
  if (word.empty() || limit == 0) return out;
  if (!words_ || lexicon_ != &lexicon) build(lexicon);
  const WordTable& headwords = lexicon.inflections.base_words;
  auto it = std::lower_bound(words_->begin(), words_->end(), word,
                             [](const auto& entry, std::string_view w) { return entry.first < w; });
  for (; it != words_->end() && it->first == word; ++it) out.push_back(headwords[it->second]);
  auto words_in = [](std::string_view p) { return std::count(p.begin(), p.end(), ' '); };
  std::sort(out.begin(), out.end(), [&](std::string_view a, std::string_view b) {
    return std::make_tuple(words_in(a), a.size(), a) < std::make_tuple(words_in(b), b.size(), b);
  });
  out.erase(std::unique(out.begin(), out.end()), out.end());
  // Cut only after ranking, so the limit drops the lowest-ranked phrases.
  if (out.size() > limit) out.resize(limit);
  return out;
}

}  // namespace kvm
