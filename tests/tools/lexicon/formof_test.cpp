// Form-of senses from the installed Finnish morphology (voikko-fi).
#include "tools/lexicon/formof.h"

#include <gtest/gtest.h>

#include "tools/lexicon/pos.h"

namespace kvm::tools {
namespace {

uint8_t pos(std::string_view name) { return static_cast<uint8_t>(*pos_index(name)); }

class FormOf : public ::testing::Test {
 protected:
  void SetUp() override {
    auto v = VoikkoAnalyser::open();
    ASSERT_TRUE(v) << v.error().message;
    voikko_ = std::move(*v);
  }
  std::vector<FormOfSense> senses(const char* form, const char* base,
                                  std::vector<uint8_t> base_pos = {}) {
    return form_of_senses(base, voikko_->analyse(form), base_pos);
  }
  std::vector<std::string> glosses(const char* form, const char* base) {
    std::vector<std::string> out;
    for (const FormOfSense& s : senses(form, base)) out.push_back(s.gloss);
    return out;
  }
  std::unique_ptr<VoikkoAnalyser> voikko_;
};

TEST_F(FormOf, NamesFormsInWiktionarysTerms) {
  using G = std::vector<std::string>;
  struct Case {
    const char* form;
    const char* base;
    G glosses;
  };
  const Case cases[] = {
      {"taloa", "talo", {"partitive singular of talo"}},
      {"talot", "talo", {"nominative plural of talo"}},
      {"taloissa", "talo", {"inessive plural of talo"}},
      {"tiedoston", "tiedosto", {"genitive singular of tiedosto"}},
      {"minut", "minä", {"accusative singular of minä"}},
      {"on", "olla", {"third-person singular present indicative of olla"}},
      {"olemme", "olla", {"first-person plural present indicative of olla"}},
      {"oli", "olla", {"third-person singular past indicative of olla"}},
      {"olisi", "olla",
       {"third-person singular present conditional of olla",
        "present conditional connegative of olla"}},
      {"lienee", "olla", {"third-person singular present potential of olla"}},
      {"ole", "olla",
       {"second-person singular imperative of olla", "present indicative connegative of olla"}},
      {"saa", "saada",
       {"third-person singular present indicative of saada",
        "second-person singular imperative of saada", "present indicative connegative of saada"}},
      {"voit", "voida",
       {"second-person singular present indicative of voida",
        "second-person singular past indicative of voida"}},
      {"tulee", "tulla", {"third-person singular present indicative of tulla"}},
      {"tulko", "tulla", {"imperative connegative of tulla"}},
      {"tehtiin", "tehdä", {"passive past indicative of tehdä"}},
      {"tehtäköön", "tehdä", {"passive imperative of tehdä"}},
      {"eivät", "ei", {"third-person plural indicative of ei"}},
      {"älä", "ei", {"second-person singular imperative of ei"}},
      {"tehdessä", "tehdä", {"inessive of the second infinitive of tehdä"}},
      {"tekemään", "tehdä",
       {"illative of the third infinitive of tehdä",
        "illative singular of the agent participle of tehdä"}},
      {"tekeminen", "tehdä", {"fourth infinitive of tehdä"}},
      {"voitu", "voida", {"past passive participle of voida"}},
      {"juoksevan", "juosta", {"genitive singular of the present active participle of juosta"}},
      {"juoksevan", "juokseva", {"genitive singular of juokseva"}},
      {"olleet", "olla", {"nominative plural of the past active participle of olla"}},
      {"määritelty", "määritellä", {"past passive participle of määritellä"}},
      {"suurempi", "suuri", {"comparative degree of suuri"}},
      {"aktiivisesti", "aktiivinen", {"adverb of aktiivinen"}},
      // No sense for a reading with a possessive suffix or a clitic, nor for
      // the readings of another base.
      {"taloni", "talo", {}},
      {"talossakin", "talo", {}},
      {"onko", "olla", {}},
      {"talossa", "olla", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(glosses(c.form, c.base), c.glosses) << c.form;
}

TEST_F(FormOf, PartOfSpeechIsTheBases) {
  // "kuusi" is a noun (spruce) and a numeral: the numeral's genitive is a
  // numeral's, whatever the entry's first group.
  auto kuuden = senses("kuuden", "kuusi", {pos("noun"), pos("num")});
  ASSERT_EQ(kuuden.size(), 1u);
  EXPECT_EQ(kuuden[0].pos, pos("num"));
  // "suuri" is noun and adjective to Voikko; the entry has the adjective.
  for (const FormOfSense& s : senses("suurin", "suuri", {pos("adj")})) EXPECT_EQ(s.pos, pos("adj"));
  // A participle's sense belongs to its verb; "-sti" makes adverbs.
  EXPECT_EQ(senses("voitu", "voida", {pos("verb")}).at(0).pos, pos("verb"));
  EXPECT_EQ(senses("aktiivisesti", "aktiivinen", {pos("adj")}).at(0).pos, pos("adv"));
}

TEST(FormOfNeeds, FormsThatAreHeadwordsOrThatAHeadwordBeginsWith) {
  std::vector<std::string> heads = {"ole hiljaa", "olla", "on", "talo", "talossa", "voi"};
  // Base ids index `heads`.
  std::vector<FormPair> pairs = {
      {"ole", 1},      // "ole hiljaa" begins with it
      {"on", 1},       // a headword already
      {"talo", 3},     // its own base only
      {"taloa", 3},    // nothing begins with it: the pane falls back to its base
      {"talossa", 3},  // a headword
      {"voi", 5},      // its own base only
  };
  std::vector<FormNeed> needs = forms_needing_entries(pairs, heads);
  ASSERT_EQ(needs.size(), 3u);
  EXPECT_EQ(needs[0].form, "ole");
  EXPECT_FALSE(needs[0].headword);
  EXPECT_EQ(needs[1].form, "on");
  EXPECT_TRUE(needs[1].headword);
  EXPECT_EQ(needs[1].bases, std::vector<uint32_t>{1});
  EXPECT_EQ(needs[2].form, "talossa");
}

}  // namespace
}  // namespace kvm::tools
