// Against the installed Finnish morphology (voikko-fi).
#include "tools/lexicon/voikko.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "tools/lexicon/forms.h"

namespace kvm::tools {

// googletest finds this printer by argument-dependent lookup, so it has to stand in the namespace
// of ParticipleVerb and outside the unnamed one below. Failures then show the verb and whether it
// was derived.
void PrintTo(const ParticipleVerb& v, std::ostream* os) {
  *os << '"' << v.verb << '"' << (v.derived ? " derived" : "");
}

namespace {

// Gathers every base the analyser offers for a word: the base form of each reading and, for a
// participle, its verb as well. Readings with a clitic are left out whole, so a word that has no
// others gives an empty list.
std::vector<std::string> bases_of(Analyser& a, const char* word) {
  std::vector<std::string> out;
  for (const Analysis& x : a.analyse(word)) {
    if (x.clitic) continue;
    out.push_back(x.baseform);
    // Readings that are not participles leave this empty, and an empty string must not end up
    // among the bases.
    if (!x.participle_of.empty()) out.push_back(x.participle_of);
  }
  // std::unique removes only neighbouring repeats, so the sort must come first. It also fixes the
  // order, so expected lists have to be written in sorted order.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

TEST(Voikko, AnalysesBaseFormsClassesAndClitics) {
  auto voikko = VoikkoAnalyser::open();
  ASSERT_TRUE(voikko) << voikko.error().message;
  // This refers to an object that voikko holds, so voikko must stay in scope as long as it is
  // used.
  Analyser& a = **voikko;
  EXPECT_EQ(bases_of(a, "talossa"), std::vector<std::string>{"talo"});
  EXPECT_EQ(bases_of(a, "on"), std::vector<std::string>{"olla"});
  // Two readings: an inflected form of "kuu", and a base form in its own right.
  EXPECT_EQ(bases_of(a, "kuusi"), (std::vector<std::string>{"kuu", "kuusi"}));
  EXPECT_EQ(bases_of(a, "Helsingissä"), std::vector<std::string>{"Helsinki"});
  EXPECT_EQ(bases_of(a, "juoksevan"), (std::vector<std::string>{"juokseva", "juosta"}));
  EXPECT_TRUE(bases_of(a, "taloxyz").empty());
  EXPECT_TRUE(a.analyse("").empty());
  // The length is given because a view made from the bare literal would end at the NUL and test
  // plain "talo" instead.
  EXPECT_TRUE(a.analyse(std::string_view("talo\0x", 6)).empty());
  // An empty list here means that no reading without a clitic is left.
  for (const char* clitic : {"talohan", "talopa", "taloko", "talokin", "onpas"})
    EXPECT_TRUE(bases_of(a, clitic).empty()) << clitic;
  auto talo = a.analyse("talo");
  ASSERT_FALSE(talo.empty());
  EXPECT_EQ(talo[0].word_class, "nimisana");
}

TEST(Voikko, ParticipleVerbFromAVerbOrThroughOneDerivation) {
  struct Case {
    const char* raw;
    ParticipleVerb verb;
  };
  // The verb stands between [Xp] and the next [X]. If [Xj] follows before any [Ll] or [Ln], the
  // stem and the text after [Xj] are joined instead: "määritel" + "lä" and "määrit" + "ellä" both
  // give "määritellä". A later [Xj], as in the "juosta" case, changes nothing. Nouns, the prefixed
  // verb and strings that break off early give the default value, not an error.
  const Case cases[] = {
      {"[Lt][Xp]juosta[X]juokse[Ll][Rv]v[Xj]a[X][Sn][Ny]a", {"juosta", false}},
      {"[Lt][Xp]kirjoittaa[X]kirjoitta[Ln]m[Xj]a[X]a[Re][Ll][Xj]ton[X]to[Sn][Ny]n",
       {"kirjoittaa", false}},
      // Verbs that take an infinitive carry inner tags before the verb.
      {"[Lt][Ira][Xp]voida[X]voi[Ll][Rt][Xj]tu[X]tu[Sn][Ny]", {"voida", false}},
      {"[Lt][Irm][Xp]pystyä[X]pysty[Ll][Rt]t[Xj]ty[X]ty[Sn][Ny]", {"pystyä", false}},
      // A derived verb: the stem and the derivation make the verb.
      {"[Lt][Xp]määrittää[X]määritel[Xj]lä[X][Ll][Rt][Xj]ty[X]ty[Sn][Ny]",
       {"määritellä", true}},
      {"[Lt][Xp]määrittää[X]määrit[Xj]ellä[X]tele[Ll][Rv]v[Xj]ä[X][Sn][Ny]ä",
       {"määritellä", true}},
      {"[Lt][Xp]kiinnostaa[X]kiinnost[Xj]ua[X]u[Ll][Ru]n[Xj]ut[X][Sn][Ny]ut",
       {"kiinnostua", true}},
      {"[Lp]uudelleen[Bh][Bc][Lt][Xp]kirjoittaa[X]kirjoite[Ll][Rt]t[Xj]tu[X]tu[Sn][Ny]", {}},
      {"[Ln][Xp]talo[X]talo[Sn][Ny]", {}},
      {"[Lt][Xp]juosta", {}},
      {"[Lt][I", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(participle_verb(c.raw), c.verb) << c.raw;
}

TEST(Voikko, ParticiplesOfVerbsTakingInfinitivesAndOfDerivedVerbsNameTheirVerb) {
  auto voikko = VoikkoAnalyser::open();
  ASSERT_TRUE(voikko);
  Analyser& a = **voikko;
  struct Case {
    const char* form;
    const char* verb;
  };
  const Case cases[] = {
      {"voitu", "voida"},         {"voinut", "voida"},         {"haluttu", "haluta"},
      {"aiottu", "aikoa"},        {"pitänyt", "pitää"},        {"pystytty", "pystyä"},
      {"onnistuttu", "onnistua"}, {"määritelty", "määritellä"}, {"eroteltu", "erotella"},
      {"lueteltu", "luetella"},   {"esitelty", "esitellä"},    {"määritellyn", "määritellä"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> bases = bases_of(a, c.form);
    // Looks for the verb among the bases instead of comparing the list, because a participle may
    // also have a base form of its own, as "juoksevan" has "juokseva".
    EXPECT_NE(std::find(bases.begin(), bases.end(), c.verb), bases.end()) << c.form;
  }
  // A derivation the analyser does not know as a verb names none.
  for (const Analysis& x : a.analyse("tekijä")) EXPECT_EQ(x.participle_of, "");
}

TEST(Voikko, ConfirmationWithTheRealMorphology) {
  auto voikko = VoikkoAnalyser::open();
  ASSERT_TRUE(voikko);
  std::vector<std::string> heads = {"juosta", "kuu", "kuusi", "talo"};
  HeadwordIds ids;
  // The id of a headword is its position in heads: juosta 0, kuu 1, kuusi 2, talo 3. The expected
  // pairs below use these numbers.
  for (uint32_t i = 0; i < heads.size(); ++i) ids.emplace(heads[i], i);
  std::vector<FormPair> out;
  confirm_forms(**voikko, {"talossa", "talossi", "taloissamme", "talohan", "kuusi", "juoksin",
                           "juoksevan", "juostiin", "juoksta"},
                ids, out);
  // Puts the pairs in order of form and then id, whatever the order of the candidates. "kuusi"
  // gives two pairs, one for each headword it can belong to, and "juoksevan" reaches id 0 through
  // its verb, since "juokseva" is not a headword here.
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
