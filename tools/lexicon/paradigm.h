// Candidate inflected forms for headwords, learnt from (base, form) pairs that
// the morphology has already analysed: each pair becomes an ending
// transformation ("talo" -> "talossa" strips "" and adds "ssa"; "käsi" ->
// "kädessä" strips "si" and adds "dessä"), filed under the word class and the
// last letters of the base. Applying the transformations of a headword's
// class and ending gives candidates only; which of them are real forms is
// decided by the morphology (forms.h).
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kvm::tools {

struct FormRule {
  std::string strip;  // taken off the end of the base
  std::string add;    // put in its place
  auto operator<=>(const FormRule&) const = default;
};

// The transformation from `base` to `form` around their longest common
// prefix (cut at a character boundary).
FormRule rule_between(std::string_view base, std::string_view form);

struct RuleOptions {
  size_t max_ending = 3;    // letters of the base that file a rule
  size_t min_bases = 3;     // bases an ending needs before its own rules are used
  size_t min_support = 2;   // bases a rule needs to be kept
  size_t max_rules = 4000;  // per (class, ending), the best supported first
};

// Rules by (word class, ending), each list ordered by support (descending),
// then by the rule itself, so that the same pairs give the same rules.
struct RuleSet {
  struct Bucket {
    size_t bases = 0;  // distinct bases seen with this class and ending
    std::vector<FormRule> rules;
  };
  std::map<std::string, Bucket, std::less<>> buckets;  // key: class '\t' ending
  RuleOptions options;
};

// Collects pairs and turns them into a RuleSet. Pairs may come in any order
// and repeat; the result depends only on the set of distinct pairs.
class RuleLearner {
 public:
  void add(std::string_view base, std::string_view word_class, std::string_view form);
  RuleSet finish(const RuleOptions& options = {}) const;

 private:
  struct Key {
    std::string word_class, base, form;
    auto operator<=>(const Key&) const = default;
  };
  std::vector<Key> pairs_;
};

// The last `n` characters of `word` (all of it when shorter).
std::string_view last_chars(std::string_view word, size_t n);

// Candidates for `headword` as a word of `word_class`: the rules of the
// longest ending that has enough bases, applied where the headword ends in
// the rule's strip text and keeps at least one character of stem. Sorted,
// without repeats; the headword itself is not among them unless a rule makes
// it.
std::vector<std::string> candidate_forms(const RuleSet& rules, std::string_view headword,
                                         std::string_view word_class);

}  // namespace kvm::tools
