#include "tools/lexicon/paradigm.h"

#include <algorithm>
#include <random>

#include <gtest/gtest.h>

namespace kvm::tools {
namespace {

TEST(Paradigm, RuleIsTheChangeAroundTheCommonPrefix) {
  struct Case {
    const char* base;
    const char* form;
    FormRule rule;
  };
  const Case cases[] = {
      {"talo", "talossa", {"", "ssa"}},
      {"käsi", "kädessä", {"si", "dessä"}},
      {"olla", "on", {"lla", "n"}},
      {"talo", "talo", {"", ""}},
      // "ä" and "ö" share their first byte: the cut must not split a character.
      {"pää", "pöllö", {"ää", "öllö"}},
      {"yö", "öitä", {"yö", "öitä"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(rule_between(c.base, c.form), c.rule) << c.base << " -> " << c.form;
}

TEST(Paradigm, LastCharsCountsCharacters) {
  EXPECT_EQ(last_chars("kädessä", 3), "ssä");
  EXPECT_EQ(last_chars("yö", 3), "yö");
  EXPECT_EQ(last_chars("talo", 0), "");
}

std::vector<std::array<const char*, 3>> noun_pairs() {
  return {
      {"talo", "nimisana", "talossa"}, {"talo", "nimisana", "talon"},
      {"palo", "nimisana", "palossa"}, {"palo", "nimisana", "palon"},
      {"valo", "nimisana", "valossa"}, {"valo", "nimisana", "valot"},
      {"halo", "nimisana", "haloja"},  // one base only: below the support
      {"katu", "nimisana", "kadulla"}, {"satu", "nimisana", "sadulla"},
      {"katu", "nimisana", "katu"},    {"satu", "nimisana", "satu"},
      {"kaatu", "nimisana", "kaatu"},
  };
}

TEST(Paradigm, AppliesSupportedRulesOfTheHeadwordsEndings) {
  RuleLearner learner;
  for (const auto& [base, cls, form] : noun_pairs()) learner.add(base, cls, form);
  RuleOptions options;
  options.min_bases = 2;
  options.min_support = 2;
  RuleSet rules = learner.finish(options);

  // "salo" ends like talo, palo and valo: their shared endings, not "-ja".
  EXPECT_EQ(candidate_forms(rules, "salo", "nimisana"),
            (std::vector<std::string>{"salon", "salossa"}));
  // Another class files its rules apart.
  EXPECT_EQ(candidate_forms(rules, "salo", "teonsana"), std::vector<std::string>{});
  // "tu" -> "dulla" from katu and satu applies to any "-atu" word.
  EXPECT_EQ(candidate_forms(rules, "patu", "nimisana"),
            (std::vector<std::string>{"padulla", "patu"}));
}

TEST(Paradigm, RulesDependOnlyOnTheSetOfPairs) {
  auto pairs = noun_pairs();
  RuleLearner a, b;
  for (const auto& [base, cls, form] : pairs) a.add(base, cls, form);
  std::shuffle(pairs.begin(), pairs.end(), std::mt19937(7));
  for (const auto& [base, cls, form] : pairs) {
    b.add(base, cls, form);
    b.add(base, cls, form);
  }
  RuleSet ra = a.finish(), rb = b.finish();
  ASSERT_EQ(ra.buckets.size(), rb.buckets.size());
  for (const auto& [key, bucket] : ra.buckets) {
    ASSERT_TRUE(rb.buckets.contains(key)) << key;
    EXPECT_EQ(bucket.bases, rb.buckets.at(key).bases) << key;
    EXPECT_EQ(bucket.rules, rb.buckets.at(key).rules) << key;
  }
}

}  // namespace
}  // namespace kvm::tools
