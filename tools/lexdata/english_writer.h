// The English index of a lexicon (english.bin): lower-case English search
// keys, each with a ranked list of Finnish headword ids. Owns what a key is
// (the heads of the English glosses, their content words, the English
// headwords of an English-Finnish dictionary), the ranking, and the file
// layout that index/english_index.h reads. Build-time only.
//
// The file (integers little-endian):
//   0  4  magic "KVME"
//   4  1  version, 1
//   5  4  L, the length of the list area
//   9  L  the list area: lists back to back, each a LEB128 count n (1 or
//         more) and n LEB128 headword ids, best first
//   9+L   to the end: an index file (FST map format) from each key to the
//         offset of its list in the list area; keys with equal lists share one
//
// Ranking of the headwords under one key. First by tier: the key is a whole
// head of a Finnish-English sense; a word of a head of the headword's first
// Finnish-English sense, its main meaning ("station" of rautatieasema's
// "railway station"), which says more than an English-Finnish translation
// alone; a whole English headword of the English-Finnish side only; a word
// of any other head.
// Then headwords that both sides give the key (a Finnish-English gloss and
// an English-Finnish translation) before those that one side gives; then
// the commoner headword (its weight, set_weight); then Finnish-English
// before English-Finnish; then shorter headwords (in characters); then byte
// order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "index/english_keys.h"
#include "util/error.h"

namespace kvm::lexdata {

inline constexpr size_t kEnglishListLimit = 100;  // headwords kept per key

enum class EnglishMatch : uint8_t { Exact = 0, Contains = 1 };
enum class EnglishSource : uint8_t { FinEng = 0, EngFin = 1 };

// What a key of a gloss is (index/english_keys.h), as the writer names it.
using kvm::english_content_words;
using kvm::english_function_words_only;
using kvm::english_gloss_heads;
using kvm::english_has_letter;
using kvm::english_key;

struct EnglishIndexStats {
  size_t keys = 0;
  size_t postings = 0;  // (key, headword) pairs after merging, before the limit
  size_t lists = 0;     // distinct lists stored
  double seconds = 0;   // time build() took
};

// Collects the senses, then writes the file. Headwords are numbers that the
// caller gives meaning to (LexiconWriter passes its slots).
class EnglishIndexBuilder {
 public:
  // The keys of one Finnish-English gloss of `headword`: each head (Exact)
  // and each content word of it (Contains). `first_gloss`: the headword's
  // first Finnish-English sense, its main meaning.
  void add_gloss(uint32_t headword, std::string_view gloss, bool verb, bool first_gloss = false);
  // An English headword that an English-Finnish dictionary translates with
  // `headword`: its key (Exact) and its content words (Contains).
  void add_translation(std::string_view english, uint32_t headword);
  // How common `headword` is (0 when never set): a larger weight ranks
  // first among the headwords of the same match.
  void set_weight(uint32_t headword, uint64_t weight);

  // The file. `id_of` maps a headword number to its id in the lexicon, or
  // to kNoHeadword when it is none, which fails the build with the error
  // "{name} of English key \"{key}\" is not a headword" (`name_of` names the
  // number); `text_of_id` gives each id's text for the ranking. At most
  // `limit` ids per key.
  static constexpr uint32_t kNoHeadword = UINT32_MAX;
  Result<std::vector<uint8_t>> build(std::span<const uint32_t> id_of,
                                     std::span<const std::string_view> text_of_id,
                                     const std::function<std::string(uint32_t)>& name_of,
                                     size_t limit = kEnglishListLimit,
                                     EnglishIndexStats* stats = nullptr) const;

  size_t key_count() const { return postings_.size(); }

 private:
  struct Posting {
    uint32_t headword;
    uint8_t rank;  // match * 2 + source: lower is better; kFirstGloss added
  };
  static constexpr uint8_t kFirstGloss = 0x80;
  void add(std::string key, uint32_t headword, EnglishMatch match, EnglishSource source,
           bool first_gloss = false);

  std::unordered_map<std::string, std::vector<Posting>> postings_;
  std::unordered_map<uint32_t, uint64_t> weights_;  // by headword number
};

}  // namespace kvm::lexdata
