/*
 * Checks how raw dictionary text for a translation turns into clean terms. A Finnish line is split
 * at its commas, each piece is cleaned or refused, and the whole side is then judged together with
 * the English headword and its part of speech, since the same words can be a term under one
 * headword and an explanation under another. The English side has its own clean-up, which cuts
 * wiki anchors and merges repeats. The inputs are tables of literal strings, so a changed rule
 * shows up as the one case that moved.
 */
#include "tools/lexicon/terms.h"

#include <gtest/gtest.h>

#include "tools/lexicon/pos.h"

namespace kvm::tools {
namespace {

TEST(Terms, CleansOrRejectsFinnishItems) {
  struct Case {
    const char* item;
    const char* term;  // nullptr: rejected
  };
  // A link gives the text after its bar, or its target when it has none. A parenthesis set off by
  // spaces is dropped, but one inside a word stays, as in "rauta(III)sulfaatti". A bracket without
  // its partner refuses the whole item, and so does a stress mark, even in mid-word; a slash alone
  // does not, as "sisään/ulostulo" shows.
  const Case cases[] = {
      {"talo", "talo"},
      {"suora kulma", "suora kulma"},
      {"todistus-", "todistus-"},
      {"[[esi-isä|esi-isien]] palvonta", "esi-isien palvonta"},
      {"[[valo-ohjattu]] suojatie", "valo-ohjattu suojatie"},
      {"heittää (maahan)", "heittää"},
      {"(siinä on) paraskin puhuja", "paraskin puhuja"},
      {"ottaa (+ elative) sisälmykset (pois)", "ottaa sisälmykset"},
      {"rauta(III)sulfaatti", "rauta(III)sulfaatti"},
      {"mitä kello on?", "mitä kello on?"},
      {"sisään/ulostulo", "sisään/ulostulo"},
      {"5.", nullptr},
      {"23", nullptr},
      {"mitä + superlative", nullptr},
      {"painaa + genitive + mieltä", nullptr},
      {"...[[-n]] sisälle", nullptr},
      {"ettei }} voi rakastaa", nullptr},
      {"sitä luulisi(", nullptr},
      {"apokriininen rauhanen[", nullptr},
      {"/ˈtalo/", nullptr},
      {"tˈalo", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    auto term = clean_finnish_term(c.item);
    if (c.term) {
      // ASSERT rather than EXPECT, because the next line dereferences the term.
      ASSERT_TRUE(term) << c.item;
      EXPECT_EQ(*term, c.term) << c.item;
    } else {
      EXPECT_FALSE(term) << c.item << " -> " << term.value_or("");
    }
  }
}

TEST(Terms, SplitsLinesAtTopLevelCommas) {
  // Three commas make four pieces, but the last is blank and gives no item. The space before a
  // comma is trimmed too.
  EXPECT_EQ(split_items("sepite, tekaistu juttu,valhe ,  "),
            (std::vector<std::string_view>{"sepite", "tekaistu juttu", "valhe"}));
  // Only the middle one of the three commas splits: the others lie inside a parenthesis and a
  // link. The items keep their markup, since cleaning is a separate step.
  EXPECT_EQ(split_items("ottaa (esim., kiinni), [[a|b, c]]"),
            (std::vector<std::string_view>{"ottaa (esim., kiinni)", "[[a|b, c]]"}));
  // Four items give two terms: "5." is refused, and "talo (iso)" cleans to "talo", which is
  // already in the list. Repeats are therefore found after cleaning, not before.
  EXPECT_EQ(finnish_terms("talo, 5., talo (iso), koti"),
            (std::vector<std::string>{"talo", "koti"}));
}

TEST(Terms, ExplanationsAndFragmentsGiveNoTerms) {
  using T = std::vector<std::string>;
  struct Case {
    const char* english;
    const char* pos;
    const char* side;
    T terms;
  };
  // One explaining part can sink the whole side: "erehtymätön" is lost because relative clauses
  // follow it. A comma in the English headword lets the Finnish side stay whole, as in "kaksi
  // olutta, kiitos", but does not force it: "jokapaikan höylä, jokapaikanhöylä" still splits in
  // two.
  const Case cases[] = {
      // Definition sentences: no term at all, least of all "se" or "että".
      {"reinducibility", "noun", "se, että on uudelleen indusoituva", {}},
      {"unlovableness", "noun", "se, ettei }} voi rakastaa", {}},
      {"premature ejaculator", "noun", "henkilö, joka saa ennenaikaisia siemensyöksyjä", {}},
      {"fartee", "noun", "henkilö, jota päin on pierty, henkilö, jota päin pierrään", {}},
      {"uninducible", "adj", "joka ei ole indusoitavissa", {}},
      {"undeceivable", "adj", "erehtymätön, joka ei ole huijattavissa, jota ei voi huijata", {}},
      {"out of business", "adj", "jonka toiminta on lopetettu, lakkautettu", {}},
      {"go so far as", "verb", "mennä niin pitkälle, että", {}},
      {"sacrament of reconciliation", "noun", "mennä niin pitkälle, että", {}},
      {"love", "verb", "mennä sänkyyn jnk kanssa, rakastella jnk kanssa", {}},
      {"put on", "verb", "asettaa ...[[-n]] päälle, laittaa päälle", {}},
      {"IAEA", "name", "IAEA, }}", {}},
      // Proverbs: one sentence, sentences of their own, or nothing.
      {"what doesn't kill you makes you stronger", "proverb", "se, mikä ei tapa, vahvistaa", {}},
      {"the chickens come home to roost", "proverb",
       "minkä taakseen jättää, sen edestään löytää", {}},
      {"seeing is believing", "proverb", "uskoo, ken näkee", {}},
      {"tomorrow is another day", "proverb", "huomenna on uusi päivä, on se päivä huomennakin",
       {"huomenna on uusi päivä", "on se päivä huomennakin"}},
      {"speech is silver, silence is golden", "proverb", "puhuminen on hopeaa, vaikeneminen kultaa",
       {"puhuminen on hopeaa, vaikeneminen kultaa"}},
      // The English headword's own comma.
      {"blood, sweat and tears", "noun", "verta, hikeä ja kyyneleitä",
       {"verta, hikeä ja kyyneleitä"}},
      {"two beers, please", "phrase", "kaksi olutta, kiitos", {"kaksi olutta, kiitos"}},
      {"jack of all trades, master of none", "noun", "jokapaikan höylä, jokapaikanhöylä",
       {"jokapaikan höylä", "jokapaikanhöylä"}},
      // Lists of terms, function words among them where they translate.
      {"cancel", "verb", "kumota, peruuttaa, mitätöidä", {"kumota", "peruuttaa", "mitätöidä"}},
      {"that", "conj", "että, jotta", {"että", "jotta"}},
      {"as soon as", "conj", "heti kun, kun, kunhan", {"heti kun", "kun", "kunhan"}},
      {"since", "conj", "jälkeen, siitä lähtien, kun", {"jälkeen", "siitä lähtien", "kun"}},
      {"there is", "verb", "[[-lla]] on, [[-ssa]] on, on", {"-lla on", "-ssa on", "on"}},
      {"every time", "adv", "aina, joka kerta", {"aina", "joka kerta"}},
      {"biennially", "adv", "joka toinen vuosi", {"joka toinen vuosi"}},
      {"what for", "adv", "miksi, minkä takia, mitä varten", {"miksi", "minkä takia", "mitä varten"}},
      {"until further notice", "adv", "kunnes toisin ilmoitetaan", {"kunnes toisin ilmoitetaan"}},
      // A part far longer than the English explains and is dropped alone.
      {"circumscribe", "verb", "piirtää ympyrä monikulmion kärkien kautta, piirtää ympäri",
       {"piirtää ympäri"}},
      {"gut", "verb", "ottaa (+ elative) sisälmykset (pois), perata",
       {"ottaa sisälmykset", "perata"}},
      // A function word beside other terms under a longer English phrase.
      {"what is it", "phrase", "mikä se on, se", {"mikä se on"}},
      {"and so on and so forth", "phrase", "ja niin edelleen, ja", {}},
  };
  for (const Case& c : cases) {
    // The part of speech is dereferenced unchecked, so a new case must use a name that pos_index
    // knows.
    FinnishSide side = finnish_side(c.side, c.english, *pos_index(c.pos));
    EXPECT_EQ(side.terms, c.terms) << c.english << " -> " << c.side;
    // A side counts as rejected exactly when no term is left; losing some of its parts, as
    // "circumscribe" does, is not a rejection.
    EXPECT_EQ(side.rejected, c.terms.empty()) << c.english << " -> " << c.side;
  }
}

TEST(Terms, RepeatedEnglishItemsMerge) {
  // The two items become equal only once the anchor is cut, so merging has to come after that
  // step. The next check shows that the first of the repeats keeps its place.
  EXPECT_EQ(clean_english_translation("cage#Englanti, cage"), "cage");
  EXPECT_EQ(clean_english_translation("cage, birdcage, cage"), "cage, birdcage");
}

TEST(Terms, DropsWikiAnchorsFromEnglish) {
  EXPECT_EQ(clean_english_translation("albuminuria#Englanti"), "albuminuria");
  // An item that is nothing but an anchor goes together with its comma, so the result does not
  // start with a separator.
  EXPECT_EQ(clean_english_translation("#Englanti, Cornish hurling, hurling the ball"),
            "Cornish hurling, hurling the ball");
  EXPECT_EQ(clean_english_translation("minute# Idiomit"), "minute");
  // When nothing is left the result is an empty string.
  EXPECT_EQ(clean_english_translation("#Suomi"), "");
  // Unlike on the Finnish side, parentheses stay, and the comma inside one does not separate
  // items.
  EXPECT_EQ(clean_english_translation("to suck (transitive, liquid), to draw"),
            "to suck (transitive, liquid), to draw");
}

}  // namespace
}  // namespace kvm::tools
