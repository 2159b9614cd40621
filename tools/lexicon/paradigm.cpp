#include "tools/lexicon/paradigm.h"

#include <algorithm>
#include <tuple>

#include "util/utf8.h"

namespace kvm::tools {

namespace {

std::string bucket_key(std::string_view word_class, std::string_view ending) {
  std::string key(word_class);
  key += '\t';
  key += ending;
  return key;
}

bool is_continuation(char c) { return (static_cast<uint8_t>(c) & 0xC0) == 0x80; }

}  // namespace

FormRule rule_between(std::string_view base, std::string_view form) {
  size_t p = 0;
  while (p < base.size() && p < form.size() && base[p] == form[p]) ++p;
  // Back off into the last whole character both share.
  while (p > 0 && ((p < base.size() && is_continuation(base[p])) ||
                   (p < form.size() && is_continuation(form[p]))))
    --p;
  return {std::string(base.substr(p)), std::string(form.substr(p))};
}

std::string_view last_chars(std::string_view word, size_t n) {
  size_t start = word.size();
  while (n > 0 && start > 0) {
    --start;
    while (start > 0 && is_continuation(word[start])) --start;
    --n;
  }
  return word.substr(start);
}

void RuleLearner::add(std::string_view base, std::string_view word_class,
                      std::string_view form) {
  pairs_.push_back({std::string(word_class), std::string(base), std::string(form)});
}

RuleSet RuleLearner::finish(const RuleOptions& options) const {
  std::vector<const Key*> pairs;
  pairs.reserve(pairs_.size());
  for (const Key& k : pairs_) pairs.push_back(&k);
  std::sort(pairs.begin(), pairs.end(), [](const Key* a, const Key* b) { return *a < *b; });
  pairs.erase(std::unique(pairs.begin(), pairs.end(),
                          [](const Key* a, const Key* b) { return *a == *b; }),
              pairs.end());

  // Per bucket: distinct bases, and per rule the number of distinct bases
  // showing it (pairs are distinct, and one base gives a rule once per form,
  // so counting pairs counts bases).
  struct Tally {
    size_t bases = 0;
    std::string last_base;
    std::map<FormRule, size_t> support;
  };
  std::map<std::string, Tally, std::less<>> tallies;
  for (const Key* k : pairs) {
    FormRule rule = rule_between(k->base, k->form);
    for (size_t n = 1; n <= options.max_ending; ++n) {
      std::string_view ending = last_chars(k->base, n);
      Tally& t = tallies[bucket_key(k->word_class, ending)];
      if (t.last_base != k->base) {
        ++t.bases;
        t.last_base = k->base;
      }
      ++t.support[rule];
      if (ending.size() == k->base.size()) break;
    }
  }

  RuleSet set;
  set.options = options;
  for (auto& [key, tally] : tallies) {
    std::vector<std::pair<size_t, const FormRule*>> ranked;
    for (const auto& [rule, n] : tally.support)
      if (n >= options.min_support) ranked.push_back({n, &rule});
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
      return std::tie(b.first, *a.second) < std::tie(a.first, *b.second);
    });
    if (ranked.size() > options.max_rules) ranked.resize(options.max_rules);
    RuleSet::Bucket bucket;
    bucket.bases = tally.bases;
    for (const auto& [n, rule] : ranked) bucket.rules.push_back(*rule);
    set.buckets.emplace(key, std::move(bucket));
  }
  return set;
}

std::vector<std::string> candidate_forms(const RuleSet& rules, std::string_view headword,
                                         std::string_view word_class) {
  // Every ending length contributes: the longest ending knows the stem
  // changes of this kind of word, the shorter ones know the endings that the
  // word list happened to show for only a few of its kind.
  std::vector<std::string> out;
  for (size_t n = 1; n <= rules.options.max_ending; ++n) {
    std::string_view ending = last_chars(headword, n);
    if (n > 1 && char_count(headword) < n) break;
    auto it = rules.buckets.find(bucket_key(word_class, ending));
    if (it == rules.buckets.end() || it->second.bases < rules.options.min_bases) continue;
    for (const FormRule& rule : it->second.rules) {
      if (headword.size() <= rule.strip.size() || !headword.ends_with(rule.strip)) continue;
      std::string form(headword.substr(0, headword.size() - rule.strip.size()));
      form += rule.add;
      out.push_back(std::move(form));
    }
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace kvm::tools
