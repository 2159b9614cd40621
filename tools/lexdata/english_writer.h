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
// Ranking of the headwords under one key, each by its best sense: the key
// is a whole gloss head (Exact) before the key is only a word of one
// (Contains); then Finnish-English senses before English-Finnish ones;
// then shorter headwords (in characters); then byte order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "util/error.h"

namespace kvm::lexdata {

inline constexpr size_t kEnglishListLimit = 100;  // headwords kept per key

enum class EnglishMatch : uint8_t { Exact = 0, Contains = 1 };
enum class EnglishSource : uint8_t { FinEng = 0, EngFin = 1 };

// The heads of one English gloss, lower-case, each once, in gloss order: the
// gloss up to the " — " that opens the Finnish definitions, split at the
// commas and semicolons outside brackets into its translations, each without
// a leading bracketed label ("(colloquial) flat"), cut before its
// parenthesised sense ("railway station (…)"), without a closing . ! or ?,
// and for a verb (`verb`) without the infinitive's "to ". Heads without a
// letter are left out.
std::vector<std::string> english_gloss_heads(std::string_view gloss, bool verb);

// The content words of a head of two or more words, lower-case, each once:
// its words without the punctuation around them, leaving out function words
// ("the", "of", "to", "someone", ...), words without a letter and single
// characters. Empty for a one-word head, whose only word is the head itself.
std::vector<std::string> english_content_words(std::string_view head);

// The key of an English headword as given: trimmed and lower-case.
std::string english_key(std::string_view english);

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
  // and each content word of it (Contains).
  void add_gloss(uint32_t headword, std::string_view gloss, bool verb);
  // An English headword that an English-Finnish dictionary translates with
  // `headword`: its key (Exact) and its content words (Contains).
  void add_translation(std::string_view english, uint32_t headword);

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
    uint8_t rank;  // match * 2 + source: lower is better
  };
  void add(std::string key, uint32_t headword, EnglishMatch match, EnglishSource source);

  std::unordered_map<std::string, std::vector<Posting>> postings_;
};

}  // namespace kvm::lexdata
