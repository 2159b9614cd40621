// Derived-word senses from Voikko's readings: which readings name a
// derivation this builder describes, and the words of the sense.
#include "tools/lexicon/derived.h"

#include <gtest/gtest.h>

namespace kvm::tools {

// Kept outside the unnamed namespace because gtest finds PrintTo by argument-dependent lookup,
// which would not see it in there. A value prints like "tulostus <- tulostaa (action noun of
// tulostaa)".
void PrintTo(const DerivedWord& d, std::ostream* os) {
  *os << d.word << " <- " << d.base << " (" << derived_gloss(d) << ")";
}

namespace {

// Sets only the three fields these tests vary; the rest, the clitic flag included, keep the
// defaults of Analysis.
Analysis reading(const char* lemma, const char* word_class, const char* wordbases) {
  Analysis a;
  a.baseform = lemma;
  a.word_class = word_class;
  a.wordbases = wordbases;
  return a;
}

TEST(DerivationOf, ReadingsThatNameADescribedDerivation) {
  struct Case {
    Analysis reading;
    std::optional<std::string> gloss;  // absent: no derived sense
  };
  // In the third string each part is a surface piece, with its lemma in brackets, and a suffix has
  // a plus inside the brackets. The gloss must name the lemma, not the piece: "+rivit(rivittää)"
  // gives rivittää. kohdistua is listed twice, once split into base and suffix and once whole, and
  // both readings must lead to kohdistaa. muistiosoitus ends in the same "+us(+us)" as tulostus
  // but has two bases, so it must give nothing, as must the string whose bracket never closes.
  const Case cases[] = {
      {reading("tulostus", "nimisana", "+tulost(tulostaa)+us(+us)"), "action noun of tulostaa"},
      {reading("rivitys", "nimisana", "+rivit(rivittää)+ys(+ys)"), "action noun of rivittää"},
      {reading("kursivointi", "nimisana", "+kursivoi(kursivoida)+n+ti(+ti)"),
       "action noun of kursivoida"},
      {reading("hallinta", "nimisana", "+halli(hallita)+n+ta(+ta)"), "action noun of hallita"},
      {reading("kirjoittaja", "nimisana", "+kirjoitta(kirjoittaa)+ja(+ja)"),
       "agent noun of kirjoittaa"},
      {reading("rahaton", "laatusana", "+raha(raha)+ton(+ton)"), "caritive adjective of raha"},
      {reading("taloudellinen", "laatusana", "+taloude(talous)+lli+nen(+nen)"),
       "adjective of talous"},
      {reading("kohdistua", "teonsana", "+kohdist(kohdistaa)+ua(+ua)"),
       "automative of kohdistaa"},
      {reading("tallentua", "teonsana", "+tallen(tallentaa)+tua(+tua)"),
       "automative of tallentaa"},
      // Verbs Voikko gives as lemmas of their own: the ending rules.
      {reading("päivittyä", "teonsana", "+päivittyä(päivittyä)"), "automative of päivittää"},
      {reading("kohdistua", "teonsana", "+kohdistua(kohdistua)"), "automative of kohdistaa"},
      {reading("avautua", "teonsana", "+avautua(avautua)"), "reflexive of avata"},
      {reading("tehoste", "nimisana", "+tehoste(tehoste)"), "result noun of tehostaa"},
      // Compounds, plain words, other suffixes and readings with clitics.
      {reading("muistiosoitus", "nimisana", "+muisti(muisti)+osoit(osoittaa)+us(+us)"),
       std::nullopt},
      {reading("syötetiedosto", "nimisana", "+syöte(syöte)+tiedosto(tiedosto)"), std::nullopt},
      {reading("talo", "nimisana", "+talo(talo)"), std::nullopt},
      {reading("juosta", "teonsana", "+juosta(juosta)"), std::nullopt},
      {reading("ei-tuettu", "laatusana", "+ei+-+tue(tukea)+t+tu(+tu)"), std::nullopt},
      {reading("x", "nimisana", "broken(+us"), std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<DerivedWord> d = derivation_of(c.reading);
    if (!c.gloss) {
      // Dereferencing d in the message is fine, because gtest evaluates the streamed part only on
      // failure, which here means d holds a value.
      EXPECT_FALSE(d) << c.reading.baseform << ": " << derived_gloss(*d);
      continue;
    }
    // Stops the whole test, not just this case, since the lines below dereference d.
    ASSERT_TRUE(d) << c.reading.baseform;
    EXPECT_EQ(d->word, c.reading.baseform);
    EXPECT_EQ(derived_gloss(*d), *c.gloss) << c.reading.baseform;
  }
  // The same reading as the first case, which does give a sense, so the refusal can only come from
  // the clitic flag.
  Analysis with_clitic = reading("tulostus", "nimisana", "+tulost(tulostaa)+us(+us)");
  with_clitic.clitic = true;
  EXPECT_FALSE(derivation_of(with_clitic));
}

TEST(DerivationOf, AnUsNounOfAnAdjectiveIsAQualityNoun) {
  // The suffix is the same "+us" that verbs take, so derivation_of alone reports a verb base even
  // for kaunis. The quality noun appears only once with_adjective_base is applied to the result,
  // so a caller who knows the base is an adjective has to make that second call.
  auto d = derivation_of(reading("kauneus", "nimisana", "+kaune(kaunis)+us(+us)"));
  ASSERT_TRUE(d);
  EXPECT_EQ(d->base_class, BaseClass::Verb);
  EXPECT_EQ(derived_gloss(with_adjective_base(*d)), "quality noun of kaunis");
  // Only the action noun changes its kind.
  auto agent = derivation_of(reading("lukija", "nimisana", "+luki(lukea)+ja(+ja)"));
  // lukija goes through the same second call and must keep its agent gloss.
  ASSERT_TRUE(agent);
  EXPECT_EQ(derived_gloss(with_adjective_base(*agent)), "agent noun of lukea");
}

}  // namespace
}  // namespace kvm::tools
