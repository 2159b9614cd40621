// Gloss expansion and links: finds, inside the glosses of the shown entry,
// words and word sequences that are headwords or inflected forms of
// headwords. Expansions show the referenced entry under the gloss (two levels
// deep); links make the mentioning span clickable. Purely lexical; computed
// only when the shown headword changes.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/morphology.h"

namespace kvm {

struct Expansion {
  std::string phrase;                            // matched words, trimmed
  Entry entry;                                   // entry of the headword
  std::vector<std::vector<Expansion>> children;  // level 1: one list per group
  std::optional<std::string> base;               // set when phrase is a form of base
  bool operator==(const Expansion&) const = default;
};

struct GlossLink {
  std::string target;  // headword searched for on a click
  uint32_t start = 0;  // byte offsets in the gloss, half-open, start < end
  uint32_t end = 0;
  bool operator==(const GlossLink&) const = default;
};

// A word of a gloss: a maximal run of non-white-space characters.
struct GlossWord {
  std::string_view text;
  uint32_t start = 0;  // byte offsets in the gloss
  uint32_t end = 0;
};

// Texts compared byte for byte.
using SeenSet = std::set<std::string, std::less<>>;

// The words of a gloss, split at Unicode White_Space.
std::vector<GlossWord> gloss_words(std::string_view gloss);
// The words of a window joined by single spaces, with the outer punctuation
// (. , ; : ! ? " ' ( ) [ ]) trimmed from the start of the first word and the
// end of the last; hyphen and slash stay.
std::string gloss_phrase(std::span<const GlossWord> window);

// Whether `c` is one of the twelve punctuation characters that gloss_phrase
// trims: . , ; : ! ? " ' ( ) [ ]
bool is_trimmed_punctuation(char c);
// `text` without those characters at either end.
std::string_view trim_punctuation(std::string_view text);

// A gloss up to the " — " after which the Finnish-English side gives the
// sense's Finnish definitions.
std::string_view english_part(std::string_view gloss);

// The word a form-of gloss names ("talo" of "inessive singular of talo"):
// what follows its last " of ", without the punctuation after it, when
// that is at least one letter and no parenthesis; absent for other glosses.
// The caller checks that it names a base of the headword.
std::optional<std::string_view> form_of_word(std::string_view gloss);

// A headword that a phrase refers to: the phrase itself (no base) or one of
// the headwords it is an inflected form of.
struct Candidate {
  std::optional<std::string> base;
  Entry entry;
  bool operator==(const Candidate&) const = default;
};
// The phrase as a headword (when it has an entry), then each of its bases
// other than itself that has an entry, in the index's order.
std::vector<Candidate> phrase_candidates(const Lexicon& lexicon,
                                         std::string_view phrase);

// What the scans of one shown entry have learnt about phrases and headwords,
// so that the expansion and the link scan, and every level and gloss of
// them, look each phrase up once and check each headword's record once. A
// record is checked (as decode_entry would, copying nothing) when a
// candidate's emptiness must be known, and decoded only when an expansion
// takes its entry. Lives for one computation over a read-only lexicon.
class GlossLookup {
 public:
  // A candidate of phrase_candidates without its entry.
  struct Found {
    std::optional<std::string_view> base;  // into the lexicon
    uint32_t record = 0;                   // offset of the entry's record
    bool non_empty = false;                // the entry has a group
  };

  explicit GlossLookup(const Lexicon& lexicon) : lexicon_(&lexicon) {}

  // Buffers a scan of one gloss reuses, one set per nesting level (0 for
  // the link scan), so that scanning hundreds of glosses allocates once.
  struct Scratch {
    std::vector<GlossWord> words;
    std::string phrase;
  };
  Scratch& scratch(int depth) { return scratch_[depth < 0 ? 0 : depth > 2 ? 2 : depth]; }

  const Lexicon& lexicon() const { return *lexicon_; }
  // The candidates of `phrase`, in the order of phrase_candidates; valid
  // until the next call.
  std::span<const Found> candidates(std::string_view phrase);
  // The same, given what the headword index and the form index hold for
  // the phrase (looked up by the caller); nothing is kept for a phrase that
  // is in neither.
  std::span<const Found> candidates(std::string_view phrase, std::optional<uint64_t> headword,
                                    std::optional<uint64_t> form);
  // The decoded entry of a candidate's record.
  Entry take_entry(uint32_t record);

 private:
  struct Decoded {
    bool decodes = false;
    bool non_empty = false;
  };
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  Decoded& decoded(uint32_t record);

  const Lexicon* lexicon_;
  std::unordered_map<std::string, std::vector<Found>, TextHash, std::equal_to<>> phrases_;
  std::unordered_map<uint32_t, Decoded> records_;
  std::vector<std::string_view> bases_;  // scratch
  Scratch scratch_[3];
};

// At most 3 expansions of one gloss text; level 1 expansions get children
// (level 2), level 2 ones none. Adds what it expands to `seen`.
std::vector<Expansion> expand_gloss(std::string_view gloss, int depth,
                                    SeenSet& seen, const Lexicon& lexicon);
std::vector<Expansion> expand_gloss(std::string_view gloss, int depth,
                                    SeenSet& seen, GlossLookup& lookup);
// Every linkable mention in the gloss, in text order; `seen` is only read.
std::vector<GlossLink> link_gloss(std::string_view gloss, const SeenSet& seen,
                                  const Lexicon& lexicon);
std::vector<GlossLink> link_gloss(std::string_view gloss, const SeenSet& seen,
                                  GlossLookup& lookup);

// The expansions and links of one shown entry, computed gloss by gloss as
// far as they are asked for, with exactly the results of expand_entry and
// link_entry: the expansions of gloss k depend on what the glosses before it
// expanded (the entry's one seen set), so asking for them computes every
// gloss up to k; the links of a gloss depend on nothing else. What is
// computed stays, at stable addresses, until the object is dropped. Tied to
// one read-only lexicon that outlives it. Shared (std::shared_ptr) between
// the session that shows the entry and the views that draw it, and filled by
// whichever asks first: computing is not a change of what it stands for.
class EntryExpansions {
 public:
  // Computed as asked, for `headword` shown with `entry` (copied).
  EntryExpansions(const Lexicon& lexicon, std::string_view headword, const Entry& entry);
  // Given whole, as a view lays them out without a lexicon (an analysis'
  // text, tests); lists shorter than the glosses count as empty.
  EntryExpansions(std::vector<std::vector<Expansion>> expansions,
                  std::vector<std::vector<GlossLink>> links);

  ~EntryExpansions();
  EntryExpansions(const EntryExpansions&) = delete;
  EntryExpansions& operator=(const EntryExpansions&) = delete;

  // The glosses it covers, in entry order across all groups.
  size_t gloss_count() const { return expansions_.size(); }
  // The expansions of gloss k, and its links (both empty past the end).
  const std::vector<Expansion>& expansions_of(size_t k);
  const std::vector<GlossLink>& links_of(size_t k);
  // How many glosses have their expansions computed, from the first on.
  size_t expanded() const { return expanded_; }
  // Everything, computing what is not yet: one list per gloss.
  const std::vector<std::vector<Expansion>>& all_expansions();
  const std::vector<std::vector<GlossLink>>& all_links();

 private:
  struct Scan;  // what computing needs: the glosses, the lookup, the seen sets

  std::unique_ptr<Scan> scan_;  // null when given whole or when all is computed
  std::vector<std::vector<Expansion>> expansions_;  // one per gloss, from the start
  std::vector<std::vector<GlossLink>> links_;       // one per gloss, from the start
  std::vector<bool> linked_;                        // links_[k] computed
  size_t expanded_ = 0;
};

// The expansions and links of the last few shown headwords, so that a
// headword shown again (typing on past a word, rubbing letters out, moving
// back to a row) goes on with what was computed for it instead of starting
// again. They depend only on the headword and the read-only lexicon; a cache
// is tied to one lexicon and forgets everything when asked about another.
class ExpansionCache {
 public:
  using Kept = std::shared_ptr<EntryExpansions>;

  // What is kept for `headword` of `lexicon`; null when nothing is.
  Kept find(const Lexicon& lexicon, std::string_view headword);
  // Keeps `kept`, dropping the least recently used beyond kCapacity.
  void put(const Lexicon& lexicon, std::string_view headword, Kept kept);

  static constexpr size_t kCapacity = 4;

  ExpansionCache() = default;
  ExpansionCache(ExpansionCache&&) = default;
  ExpansionCache& operator=(ExpansionCache&&) = default;
  // A copy starts empty: the cache is a help, not part of what it belongs to.
  ExpansionCache(const ExpansionCache&) {}
  ExpansionCache& operator=(const ExpansionCache&) {
    lexicon_ = nullptr;
    entries_.clear();
    return *this;
  }

 private:
  const Lexicon* lexicon_ = nullptr;
  std::vector<std::pair<std::string, Kept>> entries_;  // most recent last
};

// One list per gloss, glosses in entry order across all groups. The shown
// entry's expansions and links are best computed over one GlossLookup.
std::vector<std::vector<Expansion>> expand_entry(
    std::string_view headword, std::span<const std::string_view> glosses,
    const Lexicon& lexicon);
std::vector<std::vector<Expansion>> expand_entry(
    std::string_view headword, std::span<const std::string_view> glosses,
    GlossLookup& lookup);
std::vector<std::vector<GlossLink>> link_entry(std::string_view headword,
                                               const Entry& entry,
                                               const Lexicon& lexicon);
std::vector<std::vector<GlossLink>> link_entry(std::string_view headword,
                                               const Entry& entry,
                                               GlossLookup& lookup);

// The compact form of an entry's expansions, one list per gloss: under each
// form-of gloss, the expansion of the word it names ("olla" under "second-
// person singular imperative of olla"), taken from wherever the scan put it
// in the tree and without children; each word once, nothing else.
std::vector<std::vector<Expansion>> compact_expansions(
    const Entry& entry, std::span<const std::vector<Expansion>> expansions);
// The same from an entry's tree computed as asked. The tree only ever holds
// a named word as a headword of `lexicon`, so an entry whose form-of glosses
// name no headword has an empty compact form whatever its tree holds, and
// its tree is not computed at all.
std::vector<std::vector<Expansion>> compact_expansions(const Lexicon& lexicon, const Entry& entry,
                                                       EntryExpansions& tree);


}  // namespace kvm
