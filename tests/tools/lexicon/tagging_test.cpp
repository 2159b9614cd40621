// The tags of (form, base) pairs, against the installed Finnish morphology.
#include "tools/lexicon/tagging.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "tools/lexicon/formof.h"

namespace kvm::tools {
namespace {

// Each test opens the morphology anew. If that fails, the assertion in SetUp keeps the test body
// from running, so voikko_ is not null inside the tests.
class Tagging : public ::testing::Test {
 protected:
  void SetUp() override {
    auto v = VoikkoAnalyser::open();
    ASSERT_TRUE(v) << v.error().message;
    voikko_ = std::move(*v);
  }
  // Passes all readings of the form on and leaves it to pair_tags to pick those that belong to the
  // base. The texts keep the order of the tags, and the expected lists depend on that order.
  std::vector<std::string> texts(const char* form, const char* base) {
    std::vector<std::string> out;
    for (const InflectionTag& t : pair_tags(base, voikko_->analyse(form))) out.push_back(tag_text(t));
    return out;
  }
  std::unique_ptr<VoikkoAnalyser> voikko_;
  // Opens a new analyser on each call instead of handing out voikko_, and returns it under the
  // Analyser interface, which tag_pairs works with. A failure to open is passed on as the
  // factory's own error.
  AnalyserFactory factory_ = []() -> Result<std::unique_ptr<Analyser>> {
    auto a = VoikkoAnalyser::open();
    if (!a) return std::move(a).error();
    return std::unique_ptr<Analyser>(std::move(*a));
  };
};

using Texts = std::vector<std::string>;

TEST_F(Tagging, PairsNamedInWiktionarysTerms) {
  struct Case {
    const char* form;
    const char* base;
    Texts texts;
  };
  // The base decides which readings count. "olkaa" is an imperative under olla but a partitive
  // under olka, and "olevien" is named as a participle under olla but as a plain genitive plural
  // under oleva. An empty list means that no reading fits the base; a list with one empty text, as
  // for "ja", means that a reading fits but has nothing to name.
  const Case cases[] = {
      {"taloissa", "talo", {"inessive plural"}},
      {"taloihin", "talo", {"illative plural"}},
      {"talo", "talo", {"nominative singular"}},
      {"taloissamme", "talo", {"inessive plural with first-person plural possessive suffix"}},
      {"taloineen", "talo", {"comitative plural with third-person possessive suffix"}},
      {"käsin", "käsi", {"instructive plural"}},
      {"olemme", "olla", {"first-person plural present indicative"}},
      {"olisimme", "olla", {"first-person plural present conditional"}},
      {"ollaan", "olla", {"passive present indicative"}},
      {"olkaa", "olla", {"second-person plural imperative"}},
      {"ole", "olla", {"second-person singular imperative", "present indicative connegative"}},
      {"olko", "olla", {"imperative connegative"}},
      {"olla", "olla", {"first infinitive"}},
      {"olemaan", "olla", {"illative of the third infinitive", "illative singular of the agent participle"}},
      {"ollessa", "olla", {"inessive of the second infinitive"}},
      {"tehden", "tehdä", {"instructive of the second infinitive"}},
      {"tehdessään", "tehdä", {"inessive of the second infinitive with third-person possessive suffix"}},
      {"oleminen", "olla", {"fourth infinitive"}},
      {"olemiset", "olla", {"nominative plural of the fourth infinitive"}},
      {"olevien", "olla", {"genitive plural of the present active participle"}},
      {"olevien", "oleva", {"genitive plural"}},  // the participle's own headword
      {"kauniimpi", "kaunis", {"comparative degree"}},
      {"kauneimmillaan", "kaunis",
       {"adessive plural of the superlative with third-person possessive suffix"}},
      {"nopeasti", "nopea", {"adverb"}},
      {"aakkostetusti", "aakkostaa", {"adverb of the past passive participle"}},
      {"minut", "minä", {"accusative singular"}},
      {"ja", "ja", {""}},  // the word itself, nothing to name
      // Readings of other bases and with clitics name nothing.
      {"olkaa", "olka", {"partitive singular"}},
      {"talohan", "talo", {}},
      {"talossa", "kuu", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(texts(c.form, c.base), c.texts) << c.form << " of " << c.base;
}

// The tags speak the form-of entries' language: for every reading without
// a possessive suffix, the tag texts are the descriptions a form-of sense
// is made of.
TEST_F(Tagging, TextsAreTheFormOfDescriptions) {
  const std::pair<const char*, const char*> pairs[] = {
      {"taloissa", "talo"},   {"talon", "talo"},         {"talot", "talo"},    {"kädessä", "käsi"},
      {"on", "olla"},         {"ole", "olla"},           {"olkoon", "olla"},   {"olisi", "olla"},
      {"ollaan", "olla"},     {"oltiin", "olla"},        {"ollut", "olla"},    {"olleet", "olla"},
      {"olemassa", "olla"},   {"olematta", "olla"},      {"oleminen", "olla"},
      {"juoksevan", "juosta"}, {"juoksin", "juosta"},    {"juostiin", "juosta"}, {"voitu", "voida"},
      {"määritelty", "määritellä"}, {"kauniimpi", "kaunis"}, {"kauneimmat", "kaunis"},
      {"aktiivisesti", "aktiivinen"}, {"hänet", "hän"},  {"kuusi", "kuusi"},
      {"voi", "voida"},       {"älä", "ei"},             {"tehtyjen", "tehdä"}, {"tekemättä", "tehdä"},
  };
  for (const auto& [form, base] : pairs) {
    // Sets, because only the texts themselves have to agree, not their order or how often several
    // readings produce the same one.
    std::set<std::string> descriptions, tags;
    for (const Analysis& a : voikko_->analyse(form)) {
      if (a.possessive) continue;
      // A reading belongs to the base either directly or as a participle of it, and the direct
      // match wins if both hold. describe_reading is told which of the two applies, while
      // reading_tags gets the base and works it out from there.
      const bool direct = a.baseform == base;
      if (!direct && a.participle_of != base) continue;
      for (std::string& d : describe_reading(a, !direct)) descriptions.insert(std::move(d));
      // A tag equal to a default one names nothing, so it is kept out of the comparison.
      for (const InflectionTag& t : reading_tags(a, base))
        if (!(t == InflectionTag{})) tags.insert(tag_text(t));
    }
    // Without this check, a form with no fitting reading would compare two empty sets and pass
    // without testing anything.
    EXPECT_FALSE(tags.empty()) << form;
    EXPECT_EQ(tags, descriptions) << form << " of " << base;
  }
}

TEST_F(Tagging, TagPairsKeepsThePairsOrderAndFillsInTheAccusative) {
  const std::vector<std::string> heads = {"hän", "minä", "olla", "talo"};
  std::vector<FormPair> pairs = {{"hänen", 0}, {"hänet", 0}, {"minun", 1}, {"minut", 1}, {"on", 2},
                                 {"talo", 3},  {"talon", 3}, {"talot", 3}};
  // Has to come before the tagging: tags are matched to pairs by position, so reordering the pairs
  // afterwards would give forms the tags of others.
  normalise_pairs(pairs);
  auto tags = tag_pairs(pairs, heads, 3, factory_);
  ASSERT_TRUE(tags) << tags.error().message;
  ASSERT_EQ(tags->size(), pairs.size());
  std::vector<std::pair<std::string, Texts>> got;
  for (size_t i = 0; i < pairs.size(); ++i) {
    Texts t;
    for (const InflectionTag& x : (*tags)[i]) t.push_back(tag_text(x));
    got.emplace_back(pairs[i].form, t);
  }
  // For talo the genitive singular "talon" and the nominative plural "talot" each gain an
  // accusative of the same number, placed after the original tag. The nominative singular "talo"
  // gains none. "minun" stays a plain genitive, as "hänen" does, because "minut" is already the
  // accusative of its base.
  EXPECT_EQ(got, (std::vector<std::pair<std::string, Texts>>{
                     {"hänen", {"genitive singular"}},  // hän has an accusative of its own
                     {"hänet", {"accusative singular"}},
                     {"minun", {"genitive singular"}},
                     {"minut", {"accusative singular"}},
                     {"on", {"third-person singular present indicative"}},
                     {"talo", {"nominative singular"}},
                     {"talon", {"genitive singular", "accusative singular"}},
                     {"talot", {"nominative plural", "accusative plural"}},
                 }));
}

TEST_F(Tagging, AccusativesLeavePossessivesAndVerbFormsAlone) {
  // Sets case and number and leaves the rest at its defaults. A genitive singular or nominative
  // plural like this is what gains an accusative in the test above, so the one field added to each
  // tag below is what must hold it back.
  auto tag = [](Case c, Number n) {
    InflectionTag t;
    t.grammatical_case = c;
    t.number = n;
    return t;
  };
  InflectionTag possessed = tag(Case::Genitive, Number::Singular);
  possessed.possessive = Possessive::FirstSingular;
  InflectionTag participle = tag(Case::Genitive, Number::Singular);
  participle.participle = Participle::PastPassive;
  // Case and number match those of "talot"; only the infinitive marks it as a verb form.
  InflectionTag infinitive = tag(Case::Nominative, Number::Plural);
  infinitive.infinitive = Infinitive::Fourth;
  const std::vector<FormPair> pairs = {{"a", 0}, {"b", 0}, {"c", 0}};
  // One list of tags for each pair, in the same order as pairs.
  PairTags tags = {{possessed}, {participle}, {infinitive}};
  // add_accusatives changes the tags in place, so a copy is needed to compare with afterwards.
  const PairTags before = tags;
  add_accusatives(pairs, tags);
  EXPECT_EQ(tags, before);
}

}  // namespace
}  // namespace kvm::tools
