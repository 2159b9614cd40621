// Against the installed Finnish morphology (voikko-fi).
#include "tools/lexicon/voikko.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "tools/lexicon/forms.h"

namespace kvm::tools {
namespace {

std::vector<std::string> bases_of(Analyser& a, const char* word) {
  std::vector<std::string> out;
  for (const Analysis& x : a.analyse(word)) {
    if (x.clitic) continue;
    out.push_back(x.baseform);
    if (!x.participle_of.empty()) out.push_back(x.participle_of);
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

TEST(Voikko, AnalysesBaseFormsClassesAndClitics) {
  auto voikko = VoikkoAnalyser::open();
  ASSERT_TRUE(voikko) << voikko.error().message;
  Analyser& a = **voikko;
  EXPECT_EQ(bases_of(a, "talossa"), std::vector<std::string>{"talo"});
  EXPECT_EQ(bases_of(a, "on"), std::vector<std::string>{"olla"});
  EXPECT_EQ(bases_of(a, "kuusi"), (std::vector<std::string>{"kuu", "kuusi"}));
  EXPECT_EQ(bases_of(a, "Helsingissä"), std::vector<std::string>{"Helsinki"});
  EXPECT_EQ(bases_of(a, "juoksevan"), (std::vector<std::string>{"juokseva", "juosta"}));
  EXPECT_TRUE(bases_of(a, "taloxyz").empty());
  EXPECT_TRUE(a.analyse("").empty());
  EXPECT_TRUE(a.analyse(std::string_view("talo\0x", 6)).empty());
  for (const char* clitic : {"talohan", "talopa", "taloko", "talokin", "onpas"})
    EXPECT_TRUE(bases_of(a, clitic).empty()) << clitic;
  auto talo = a.analyse("talo");
  ASSERT_FALSE(talo.empty());
  EXPECT_EQ(talo[0].word_class, "nimisana");
}

TEST(Voikko, ParticipleVerbOnlyStraightFromASimpleVerb) {
  struct Case {
    const char* raw;
    const char* verb;
  };
  const Case cases[] = {
      {"[Lt][Xp]juosta[X]juokse[Ll][Rv]v[Xj]a[X][Sn][Ny]a", "juosta"},
      {"[Lt][Xp]kirjoittaa[X]kirjoitta[Ln]m[Xj]a[X]a[Re][Ll][Xj]ton[X]to[Sn][Ny]n",
       "kirjoittaa"},
      {"[Lt][Xp]soseuttaa[X]soseutel[Xj]la[X][Ll][Rt][Xj]tu[X]lu[Sade][Nm]illa", ""},
      {"[Lp]uudelleen[Bh][Bc][Lt][Xp]kirjoittaa[X]kirjoite[Ll][Rt]t[Xj]tu[X]tu[Sn][Ny]", ""},
      {"[Ln][Xp]talo[X]talo[Sn][Ny]", ""},
      {"[Lt][Xp]juosta", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(participle_verb(c.raw), c.verb) << c.raw;
}

TEST(Voikko, ConfirmationWithTheRealMorphology) {
  auto voikko = VoikkoAnalyser::open();
  ASSERT_TRUE(voikko);
  std::vector<std::string> heads = {"juosta", "kuu", "kuusi", "talo"};
  HeadwordIds ids;
  for (uint32_t i = 0; i < heads.size(); ++i) ids.emplace(heads[i], i);
  std::vector<FormPair> out;
  confirm_forms(**voikko, {"talossa", "talossi", "taloissamme", "talohan", "kuusi", "juoksin",
                           "juoksevan", "juostiin", "juoksta"},
                ids, out);
  normalise_pairs(out);
  EXPECT_EQ(out, (std::vector<FormPair>{{"juoksevan", 0},
                                        {"juoksin", 0},
                                        {"juostiin", 0},
                                        {"kuusi", 1},
                                        {"kuusi", 2},
                                        {"taloissamme", 3},
                                        {"talossa", 3}}));
}

}  // namespace
}  // namespace kvm::tools
