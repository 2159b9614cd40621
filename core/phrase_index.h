// The words of the lexicon's multi-word headwords, for finding the phrases
// a word lives in ("muassa" stands only in muun muassa). The table is made
// from the headword table on first use (a few milliseconds over the shipped
// lexicon), because only the analysis of a word that nothing else explains
// needs it; whoever holds the index keeps it for the next word. It owns no
// search logic: search/analyse.h decides when to ask.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "core/morphology.h"

namespace kvm {

class PhraseIndex {
 public:
  // The multi-word headwords of `lexicon` that have `word` as one of their
  // words (punctuation around a word of the headword left out): fewer words
  // first, then shorter, then byte order; at most `limit`. The views point
  // into the lexicon.
  std::vector<std::string_view> phrases_of(const Lexicon& lexicon, std::string_view word,
                                           size_t limit);

  // Whether the table has been made (for the benchmarks and tests).
  bool built() const { return words_ != nullptr; }

 private:
  // (word, headword id), sorted by word then id; the words view into the
  // lexicon's headword table.
  using Table = std::vector<std::pair<std::string_view, uint32_t>>;
  void build(const Lexicon& lexicon);

  const Lexicon* lexicon_ = nullptr;
  // Shared by copies: once made it never changes.
  std::shared_ptr<const Table> words_;
};

}  // namespace kvm
