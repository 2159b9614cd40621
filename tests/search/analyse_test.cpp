// The analysis of queries the search does not answer as typed, on the
// fixture lexicon (tests/fixtures/analyse.tsv holds the words it needs):
// each step through its own function, the order of the steps through
// analyse_query, and what run_query does with the result, for a word being
// typed and for a complete word.
#include "search/analyse.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/analysis_view.h"
#include "core/session.h"
#include "search/search.h"
#include "tests/search/printers.h"
#include "tests/support/lexicon.h"

namespace kvm {

inline void PrintTo(const AnalysisPart& p, std::ostream* os) {
  *os << "part(" << p.text << (p.bound ? "-" : "") << " -> "
      << (p.target.empty() ? "-" : p.target) << ')';
}

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using testing::fixture_english_index;
using testing::fixture_lexicon;

// Every source the program gives the analysis; the phrase table is made on
// first use and kept, as a session keeps it.
AnalysisSources all_sources(bool complete = false) {
  static PhraseIndex phrases;
  return AnalysisSources{&fixture_english_index(), &phrases, complete};
}

TEST(AnalyseQuery, EachKindAndTheWordItIsOf) {
  struct Case {
    std::string query;
    AnalysisKind kind;
    std::string word;     // the spelling analysed
    std::string shown;    // Case, Trimmed: the folded query; else the summary line
  };
  const Case cases[] = {
      // Another case finds matches or rows.
      {"Talossa", AnalysisKind::Case, "Talossa", "talossa"},
      {"TALOSSA", AnalysisKind::Case, "TALOSSA", "talossa"},
      {"Kuusi", AnalysisKind::Case, "Kuusi", "kuusi"},
      {"html", AnalysisKind::Case, "html", "HTML"},
      // Punctuation copied along: the word without it, in any case.
      {"heti,", AnalysisKind::Trimmed, "heti,", "heti"},
      {"(talo)", AnalysisKind::Trimmed, "(talo)", "talo"},
      {"Heti.", AnalysisKind::Trimmed, "Heti.", "heti"},
      {"\"talossa\"", AnalysisKind::Trimmed, "\"talossa\"", "talossa"},
      // A spelling that is a key comes before one that begins keys: jos,
      // not Jos (Josefiina).
      {"Jos,", AnalysisKind::Trimmed, "Jos,", "jos"},
      // Clitics, stacked too; the stem is a form or a headword.
      {"onko", AnalysisKind::Clitic, "onko", "clitic: on + -ko"},
      {"onkohan", AnalysisKind::Clitic, "onkohan", "clitic: on + -kohan"},
      {"onkos", AnalysisKind::Clitic, "onkos", "clitic: on + -kos"},
      {"talossakin", AnalysisKind::Clitic, "talossakin", "clitic: talossa + -kin"},
      {"muitakin", AnalysisKind::Clitic, "muitakin", "clitic: muita + -kin"},
      {"Onko", AnalysisKind::Clitic, "onko", "clitic: on + -ko"},
      // Compounds, the last part maybe a form or carrying a clitic.
      {"kohdevalikko", AnalysisKind::Compound, "kohdevalikko", "compound: kohde + valikko"},
      {"Kohdevalikko", AnalysisKind::Compound, "kohdevalikko", "compound: kohde + valikko"},
      {"komentoikkunassa", AnalysisKind::Compound, "komentoikkunassa",
       "compound: komento + ikkunassa"},
      {"kakkospainikkeella", AnalysisKind::Compound, "kakkospainikkeella",
       "compound: kakkos + painikkeella"},
      {"kohdevalikkokin", AnalysisKind::Compound, "kohdevalikkokin",
       "compound: kohde + valikko + -kin"},
      {"HTML-valikko", AnalysisKind::Compound, "HTML-valikko", "compound: HTML + valikko"},
      // With punctuation around it, the word without it is analysed.
      {"kohdevalikko.", AnalysisKind::Compound, "kohdevalikko", "compound: kohde + valikko"},
      // Words that live only in phrases: fewer words, then shorter, first.
      {"muassa", AnalysisKind::Phrase, "muassa", "in phrases: muun muassa"},
      {"verran", AnalysisKind::Phrase, "verran", "in phrases: sen verran, jonkin verran"},
      // Missing ä/ö: whole words first, then what begins with them.
      {"paiva", AnalysisKind::Diacritics, "paiva", "did you mean: päivä, päiväys"},
      {"kayttaja", AnalysisKind::Diacritics, "kayttaja", "did you mean: käyttäjä"},
      {"tyossa", AnalysisKind::Diacritics, "tyossa", "did you mean: työssä"},
      {"TYO", AnalysisKind::Diacritics, "tyo", "did you mean: työ, työssä"},
      // An English word: the Finnish headwords of its key, before typos.
      {"position", AnalysisKind::English, "position", "English: position \u2192 asema"},
      {"positions", AnalysisKind::English, "positions", "English: positions \u2192 asema"},
      {"Station", AnalysisKind::English, "station",
       "English: station \u2192 asema, asemapaikka, farmari, rautatieasema"},
      // Typos, last: the nearest first, headwords before forms.
      {"taloisa", AnalysisKind::Typo, "taloisa", "did you mean: talossa, taloissa"},
      {"tlao", AnalysisKind::Typo, "tlao", "did you mean: talo"},
      {"talohistorikk", AnalysisKind::Typo, "talohistorikk", "did you mean: talohistoriikki"},
      // A lone -s is no clitic, so oli + -s is a typo of oli.
      {"olis", AnalysisKind::Typo, "olis", "did you mean: oli"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("query: " + c.query);
    const Analysis a = analyse_query(fixture_lexicon(), c.query, all_sources());
    const AnalysisText a_text = describe_analysis(fixture_lexicon(), a, c.query);
    EXPECT_EQ(a.kind, c.kind);
    EXPECT_EQ(a.word, c.word);
    if (searches_other_spelling(c.kind)) {
      EXPECT_EQ(a.folded, c.shown);
      EXPECT_THAT(a_text.lines, IsEmpty());
    } else {
      EXPECT_EQ(a_text.summary(), c.shown);
    }
    // The same query always gives the same analysis.
    EXPECT_EQ(analyse_query(fixture_lexicon(), c.query, all_sources()), a);
  }
}

TEST(AnalyseQuery, WithoutTheirSourcesThePhraseAndEnglishStepsAreSkipped) {
  EXPECT_EQ(analyse_query(fixture_lexicon(), "muassa").kind, AnalysisKind::None);
  EXPECT_EQ(analyse_query(fixture_lexicon(), "position").kind, AnalysisKind::None);
}

// A complete word: another spelling counts only when it is a whole key, and
// so do spellings with ä/ö.
TEST(AnalyseQuery, ACompleteWordTakesOnlyWholeKeys) {
  struct Case {
    std::string query;
    AnalysisKind kind;
    std::string folded_or_summary;
  };
  const Case cases[] = {
      {"Talossa", AnalysisKind::Case, "talossa"},
      {"Jos", AnalysisKind::Case, "jos"},
      {"ISO", AnalysisKind::Case, "iso"},
      {"heti,", AnalysisKind::Trimmed, "heti"},
      {"saapuu.", AnalysisKind::None, ""},
      // Talosaari begins with the capitalised spelling: no whole key.
      {"talosa", AnalysisKind::Typo, "did you mean: taloa, talossa, taloja, talona, talosta"},
      // paiv begins päivä, but is none.
      {"paiva", AnalysisKind::Diacritics, "did you mean: päivä"},
      {"paiv", AnalysisKind::None, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("query: " + c.query);
    const Analysis a = analyse_query(fixture_lexicon(), c.query, all_sources(true));
    EXPECT_EQ(a.kind, c.kind);
    if (searches_other_spelling(c.kind))
      EXPECT_EQ(a.folded, c.folded_or_summary);
    else
      EXPECT_EQ(describe_analysis(fixture_lexicon(), a, c.query).summary(), c.folded_or_summary);
  }
}

TEST(AnalyseQuery, NothingIsDerivedFromWhatIsNoWordNear) {
  for (std::string query : {"", "xyz", "q", "x", "12345", "talo9", "x-y", "-talo", "talo-",
                            "talo talo", "\xFF\xFE", "xyzqxyzqxyzqxyzqxyzqxyzqx", ".,;", "(", " ",
                            "(xyz)"}) {
    SCOPED_TRACE("query: " + query);
    const Analysis a = analyse_query(fixture_lexicon(), query, all_sources());
    const AnalysisText a_text = describe_analysis(fixture_lexicon(), a, query);
    EXPECT_EQ(a.kind, AnalysisKind::None);
    EXPECT_THAT(a_text.lines, IsEmpty());
    EXPECT_THAT(a_text.expansions, IsEmpty());
  }
}

TEST(AnalyseQuery, CompoundPartsAreLinkedToTheirHeadwordsAndTheHeadIsExpandedFirst) {
  const Analysis a = analyse_query(fixture_lexicon(), "kakkospainikkeella");
  const AnalysisText a_text = describe_analysis(fixture_lexicon(), a, "kakkospainikkeella");
  ASSERT_EQ(a.kind, AnalysisKind::Compound);
  EXPECT_THAT(a.parts, ElementsAre(AnalysisPart{"kakkos", "kakkonen", true},
                                   AnalysisPart{"painikkeella", "painike", false}));
  // "compound: kakkos + painikkeella": each part's span, its headword the
  // target; then a line per part with its headword and first gloss.
  ASSERT_EQ(a_text.lines.size(), 3u);
  EXPECT_THAT(a_text.lines[0].links,
              ElementsAre(GlossLink{"kakkonen", 10, 16}, GlossLink{"painike", 19, 31}));
  EXPECT_EQ(a_text.lines[1].text, "kakkos- \u2192 kakkonen: number two");
  // The arrow takes three bytes and a space each side.
  EXPECT_THAT(a_text.lines[1].links, ElementsAre(GlossLink{"kakkonen", 12, 20}));
  EXPECT_EQ(a_text.lines[2].text, "painikkeella \u2192 painike: button");
  EXPECT_THAT(a_text.lines[2].links, ElementsAre(GlossLink{"painike", 17, 24}));
  // The head, the compound's meaning, comes first among the entries.
  ASSERT_EQ(a_text.expansions.size(), 2u);
  EXPECT_EQ(a_text.expansions[0].phrase, "painikkeella");
  EXPECT_EQ(a_text.expansions[0].base, "painike");
  EXPECT_EQ(a_text.expansions[0].entry, fixture_lexicon().entry_of("painike"));
  // One list of nested expansions per group of the part's entry.
  EXPECT_EQ(a_text.expansions[0].children.size(), 1u);
  EXPECT_EQ(a_text.expansions[1].phrase, "kakkos");
  EXPECT_EQ(a_text.expansions[1].base, "kakkonen");

  // A part that is its own headword has no arrow.
  const AnalysisText k = describe_analysis(
      fixture_lexicon(), analyse_query(fixture_lexicon(), "kohdevalikko"), "kohdevalikko");
  ASSERT_EQ(k.lines.size(), 3u);
  EXPECT_EQ(k.lines[1].text, "kohde: target, object");
  EXPECT_THAT(k.lines[1].links, ElementsAre(GlossLink{"kohde", 0, 5}));
  EXPECT_EQ(k.lines[2].text, "valikko: menu");

  // Compact: the same entries without those their glosses mention.
  const AnalysisText compact =
      describe_analysis(fixture_lexicon(), a, "kakkospainikkeella", true);
  EXPECT_EQ(compact.lines, a_text.lines);
  ASSERT_EQ(compact.expansions.size(), 2u);
  EXPECT_EQ(compact.expansions[0].entry, a_text.expansions[0].entry);
  EXPECT_THAT(compact.expansions[0].children, IsEmpty());
}

TEST(AnalyseQuery, ACliticStemThatIsAFormOfEntryLinksToTheBaseItNames) {
  // onko -> on -> olla: on is a headword whose entry opens with a form-of
  // gloss naming olla, of which it is a form.
  const Analysis a = analyse_query(fixture_lexicon(), "onko");
  const AnalysisText a_text = describe_analysis(fixture_lexicon(), a, "onko");
  ASSERT_EQ(a.kind, AnalysisKind::Clitic);
  EXPECT_THAT(a.parts, ElementsAre(AnalysisPart{"on", "olla", false}, AnalysisPart{"-ko", "", false}));
  ASSERT_EQ(a_text.lines.size(), 2u);
  EXPECT_THAT(a_text.lines[0].links, ElementsAre(GlossLink{"olla", 8, 10}));
  EXPECT_EQ(a_text.lines[1].text, "on \u2192 olla: to be");
  ASSERT_EQ(a_text.expansions.size(), 1u);
  const Expansion& olla = a_text.expansions[0];
  EXPECT_EQ(olla.phrase, "on");
  EXPECT_EQ(olla.base, "olla");
  EXPECT_EQ(olla.entry, fixture_lexicon().entry_of("olla"));
}

TEST(PartTarget, AFormLinksToItsBaseBeforeAHomographWhoseEntryIsSmallOrAFormOf) {
  const Lexicon& lex = fixture_lexicon();
  // merkin: a one-gloss loan beside merkki's four glosses.
  EXPECT_EQ(part_target(lex, "merkin", true), "merkki");
  // on: its entry opens with "third-person singular ... of olla".
  EXPECT_EQ(part_target(lex, "on", false), "olla");
  // kuusi: an entry of its own as large as kuu's, so it stays.
  EXPECT_EQ(part_target(lex, "kuusi", true), "kuusi");
  // A form that is no headword stands for its base; a headword that is no
  // form for itself.
  EXPECT_EQ(part_target(lex, "ikkunassa", true), "ikkuna");
  EXPECT_EQ(part_target(lex, "valikko", true), "valikko");
  const Analysis a = analyse_query(lex, "paikkamerkin");
  EXPECT_THAT(a.parts, ElementsAre(AnalysisPart{"paikka", "paikka", false},
                                   AnalysisPart{"merkin", "merkki", false}));
  // arvon opens with a form of the verb arpoa; in a compound it is the
  // genitive of the noun arvo, elsewhere what its entry opens with.
  EXPECT_EQ(part_target(lex, "arvon", true), "arvo");
  EXPECT_EQ(part_target(lex, "arvon", false), "arpoa");
  EXPECT_THAT(analyse_query(lex, "oletusarvon").parts,
              ElementsAre(AnalysisPart{"oletus", "oletus", false},
                          AnalysisPart{"arvon", "arvo", false}));
}

TEST(AnalyseQuery, PhrasesAndEnglishWordsListTheirHeadwordsAndExpandTheFirst) {
  const Analysis p = analyse_query(fixture_lexicon(), "muassa", all_sources());
  const AnalysisText p_text = describe_analysis(fixture_lexicon(), p, "muassa");
  EXPECT_THAT(p.parts, ElementsAre(AnalysisPart{"muun muassa", "muun muassa", false}));
  ASSERT_EQ(p_text.lines.size(), 1u);
  EXPECT_THAT(p_text.lines[0].links, ElementsAre(GlossLink{"muun muassa", 12, 23}));
  ASSERT_EQ(p_text.expansions.size(), 1u);
  EXPECT_EQ(p_text.expansions[0].phrase, "muun muassa");
  EXPECT_EQ(p_text.expansions[0].entry, fixture_lexicon().entry_of("muun muassa"));

  const Analysis e = analyse_query(fixture_lexicon(), "station", all_sources());
  const AnalysisText e_text = describe_analysis(fixture_lexicon(), e, "station");
  ASSERT_EQ(e.kind, AnalysisKind::English);
  EXPECT_EQ(e.parts.front(), (AnalysisPart{"asema", "asema", false}));
  ASSERT_EQ(e_text.lines.size(), 1u);
  // "English: station → " is 21 bytes.
  EXPECT_EQ(e_text.lines[0].links.front(), (GlossLink{"asema", 21, 26}));
  EXPECT_EQ(e_text.lines[0].links.size(), e.parts.size());
  ASSERT_EQ(e_text.expansions.size(), 1u);
  EXPECT_EQ(e_text.expansions[0].phrase, "asema");
}

TEST(AnalyseQuery, RepeatedPartIsExpandedOnceButLinkedTwice) {
  const Analysis a = analyse_query(fixture_lexicon(), "valikkovalikko");
  const AnalysisText a_text = describe_analysis(fixture_lexicon(), a, "valikkovalikko");
  ASSERT_EQ(a.kind, AnalysisKind::Compound);
  EXPECT_EQ(a_text.summary(), "compound: valikko + valikko");
  EXPECT_EQ(a_text.lines[0].links.size(), 2u);
  EXPECT_EQ(a_text.expansions.size(), 1u);
}

TEST(AnalyseQuery, SpellingsAreLinksAndTheFirstDiacriticSpellingIsExpanded) {
  const Analysis d = analyse_query(fixture_lexicon(), "paiva");
  const AnalysisText d_text = describe_analysis(fixture_lexicon(), d, "paiva");
  EXPECT_THAT(d.spellings, ElementsAre("päivä", "päiväys"));
  // "did you mean: päivä, päiväys": ä takes two bytes.
  EXPECT_THAT(d_text.lines[0].links,
              ElementsAre(GlossLink{"päivä", 14, 21}, GlossLink{"päiväys", 23, 32}));
  ASSERT_EQ(d_text.expansions.size(), 1u);
  EXPECT_EQ(d_text.expansions[0].phrase, "päivä");

  // A form's expansion shows its base, as a gloss mention would.
  const Analysis f = analyse_query(fixture_lexicon(), "tyossa");
  const AnalysisText f_text = describe_analysis(fixture_lexicon(), f, "tyossa");
  ASSERT_EQ(f_text.expansions.size(), 1u);
  EXPECT_EQ(f_text.expansions[0].phrase, "työssä");
  EXPECT_EQ(f_text.expansions[0].base, "työ");

  // Typos are only offered: the nearest might not be the word meant.
  const Analysis t = analyse_query(fixture_lexicon(), "taloisa");
  const AnalysisText t_text = describe_analysis(fixture_lexicon(), t, "taloisa");
  EXPECT_EQ(t_text.lines[0].links.size(), t.spellings.size());
  EXPECT_THAT(t_text.expansions, IsEmpty());
}

TEST(SplitCompound, FewestPartsThenLongestLastPartThenByteOrder) {
  struct Case {
    std::string word;
    std::vector<AnalysisPart> parts;  // empty: no split
  };
  const Case cases[] = {
      {"kohdevalikko", {{"kohde", "kohde"}, {"valikko", "valikko"}}},
      // The last part may be a form; it stands for its base.
      {"komentoikkunassa", {{"komento", "komento"}, {"ikkunassa", "ikkuna"}}},
      // A genitive before the last part; the -s stem of a -nen headword; a
      // prefix headword without its hyphen (both bound).
      {"kaupungintalo", {{"kaupungin", "kaupunki"}, {"talo", "talo"}}},
      {"kakkospainike", {{"kakkos", "kakkonen", true}, {"painike", "painike"}}},
      {"ulkoasu", {{"ulko", "ulko-", true}, {"asu", "asu"}}},
      // per + uskoko has the longer last part, but per is a preposition of
      // one syllable and uskoko a form of a verb.
      {"peruskoko", {{"perus", "perus"}, {"koko", "koko"}}},
      // olki + päähattu and olkipää + hattu: the longer last part wins.
      {"olkipäähattu", {{"olki", "olki"}, {"päähattu", "päähattu"}}},
      // kvo + rrim + elatuna and kvor + rim + elatuna: byte order.
      {"kvorrimelatuna", {{"kvo", "kvo"}, {"rrim", "rrim"}, {"elatuna", "elatuna"}}},
      // Three parts when two will not do.
      {"kohdekomentovalikko",
       {{"kohde", "kohde"}, {"komento", "komento"}, {"valikko", "valikko"}}},
      // At a hyphen anything may stand first; what the lexicon lacks gets no target.
      {"HTML-valikko", {{"HTML", "HTML"}, {"valikko", "valikko"}}},
      {"Gauss-valikko", {{"Gauss", ""}, {"valikko", "valikko"}}},
      // No split: a part shorter than 3 letters, a non-final part that is a
      // form not ending in -n, a last part the lexicon lacks, one word only.
      {"onvalikko", {}},
      {"talojavalikko", {}},
      {"kohdexyz", {}},
      {"valikko", {}},
      {"valikko-", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("word: " + c.word);
    auto parts = split_compound(fixture_lexicon(), c.word);
    if (c.parts.empty()) {
      EXPECT_FALSE(parts.has_value());
    } else {
      ASSERT_TRUE(parts.has_value());
      EXPECT_THAT(*parts, ElementsAreArray(c.parts));
    }
  }
}

TEST(StripClitics, FewestCliticsWhoseStemTheLexiconHolds) {
  struct Case {
    std::string word;
    std::optional<CliticSplit> split;
  };
  const Case cases[] = {
      {"onko", CliticSplit{"on", "ko"}},
      {"onkohan", CliticSplit{"on", "kohan"}},
      {"olikin", CliticSplit{"oli", "kin"}},
      {"talokaan", CliticSplit{"talo", "kaan"}},
      {"talokin", CliticSplit{"talo", "kin"}},
      {"talokinko", CliticSplit{"talo", "kinko"}},
      {"voipa", CliticSplit{"voi", "pa"}},
      {"onhan", CliticSplit{"on", "han"}},
      {"onkos", CliticSplit{"on", "kos"}},
      {"olis", std::nullopt},     // a lone -s
      {"onkoko", std::nullopt},   // one clitic twice
      {"talokokin", std::nullopt},  // -kin goes before -ko, not after
      {"ko", std::nullopt},       // no stem left
      {"xyzkin", std::nullopt},   // a stem the lexicon lacks
      {"talo", std::nullopt},     // no clitic at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("word: " + c.word);
    EXPECT_EQ(strip_clitics(fixture_lexicon(), c.word), c.split);
  }
}

TEST(CaseVariants, FirstLetterThenAllLowerThenFirstThenAllUpper) {
  EXPECT_THAT(case_variants("Talossa"), ElementsAre("talossa", "TALOSSA"));
  EXPECT_THAT(case_variants("TALOSSA"), ElementsAre("tALOSSA", "talossa"));
  EXPECT_THAT(case_variants("html"), ElementsAre("Html", "HTML"));
  EXPECT_THAT(case_variants("Äiti"), ElementsAre("äiti", "ÄITI"));
  EXPECT_THAT(case_variants("123"), IsEmpty());
}

TEST(DiacriticSpellings, WholeKeysFirstThenWhatBeginsWithThem) {
  const Lexicon& lex = fixture_lexicon();
  EXPECT_THAT(diacritic_spellings(lex, "paiva", 5), ElementsAre("päivä", "päiväys"));
  EXPECT_THAT(diacritic_spellings(lex, "paiva", 1), ElementsAre("päivä"));
  // A prefix is enough, as in the search: paiv begins päivä and päiväys.
  EXPECT_THAT(diacritic_spellings(lex, "paiv", 5), ElementsAre("päivä", "päiväys"));
  // And back: ä read as a.
  EXPECT_THAT(diacritic_spellings(lex, "tälo", 5),
              ElementsAre("talo", "talo elää tavallaan, vieras tulee ajallaan", "taloa",
                          "talohistoriikki", "taloihin"));
  EXPECT_THAT(diacritic_spellings(lex, "xyz", 5), IsEmpty());
  EXPECT_THAT(diacritic_spellings(lex, "kuusi", 5), IsEmpty());  // no a or o
}

TEST(NearSpellings, NearestFirstHeadwordsBeforeFormsThenByteOrder) {
  const Lexicon& lex = fixture_lexicon();
  // (As a query, talosa would begin Talosaari once capitalised: a Case.)
  EXPECT_THAT(near_spellings(lex, "talosa", 5),
              ElementsAre("taloa", "talossa", "taloja", "talona", "talosta"));
  EXPECT_THAT(near_spellings(lex, "talosa", 2), ElementsAre("taloa", "talossa"));
  // Neighbours swapped count as one edit.
  EXPECT_THAT(near_spellings(lex, "tlao", 5), ElementsAre("talo"));
  // An edit in the first letter: swapped, dropped, replaced, put in front.
  EXPECT_THAT(near_spellings(lex, "atlo", 5), ElementsAre("talo"));
  EXPECT_THAT(near_spellings(lex, "xtalo", 5), ElementsAre("talo"));
  EXPECT_THAT(near_spellings(lex, "dalon", 5), ElementsAre("talon"));
  EXPECT_THAT(near_spellings(lex, "aloa", 5), ElementsAre("ala", "alla", "alta", "taloa"));
  EXPECT_THAT(near_spellings(lex, "ätalo", 5), ElementsAre("talo"));
  EXPECT_THAT(near_spellings(lex, "päivo", 5), ElementsAre("päivä"));
  // Two edits only from 8 letters on, and not in the first letter.
  EXPECT_THAT(near_spellings(lex, "talohistorikk", 5), ElementsAre("talohistoriikki"));
  EXPECT_THAT(near_spellings(lex, "tlaosa", 5), IsEmpty());
  EXPECT_THAT(near_spellings(lex, "dalohistorikk", 5), IsEmpty());
  // Fewer than 4 letters: nothing.
  EXPECT_THAT(near_spellings(lex, "tal", 5), IsEmpty());
  EXPECT_THAT(near_spellings(lex, "", 5), IsEmpty());
}

// --- run_query with the analysis -------------------------------------------

Session after(std::string_view query, bool complete = false) {
  Session session = make_session(fixture_lexicon(), &fixture_english_index());
  session.complete_words = complete;
  session.query = query;
  run_query(session);
  return session;
}

TEST(RunQueryAnalysis, ACaseAnalysisShowsTheFoldedSearchAsIfTyped) {
  const Session typed = after("talossa");
  const Session folded = after("Talossa");
  EXPECT_EQ(folded.query, "Talossa");
  EXPECT_EQ(folded.analysis.kind, AnalysisKind::Case);
  EXPECT_EQ(folded.matches, typed.matches);
  EXPECT_EQ(folded.inflection_rows, typed.inflection_rows);
  EXPECT_EQ(folded.shown_headword, typed.shown_headword);
  EXPECT_EQ(folded.shown_entry, typed.shown_entry);
  EXPECT_FALSE(folded.no_results);
  EXPECT_FALSE(folded.analysis.folded_first);

  // Punctuation: the same, for the word without it.
  const Session trimmed = after("talossa.");
  EXPECT_EQ(trimmed.analysis.kind, AnalysisKind::Trimmed);
  EXPECT_EQ(trimmed.matches, typed.matches);
  EXPECT_EQ(trimmed.shown_entry, typed.shown_entry);

  // The base of an exact form that begins no headword, through the folded
  // spelling too.
  const Session form = after("Taloani");
  EXPECT_THAT(form.matches, IsEmpty());
  EXPECT_EQ(form.shown_headword, "talo");
}

TEST(RunQueryAnalysis, OtherKindsLeaveTheListsEmptyAndTheSearchBoxRed) {
  for (std::string query : {"kohdevalikko", "onko", "paiva", "taloisa", "xyz"}) {
    SCOPED_TRACE(query);
    const Session session = after(query);
    EXPECT_THAT(session.matches, IsEmpty());
    EXPECT_THAT(session.inflection_rows, IsEmpty());
    EXPECT_TRUE(session.no_results);
    EXPECT_FALSE(session.shown_entry.has_value());
  }
  EXPECT_EQ(after("kohdevalikko").analysis.kind, AnalysisKind::Compound);
  EXPECT_EQ(after("xyz").analysis.kind, AnalysisKind::None);
}

TEST(RunQueryAnalysis, FoundQueriesAreNotAnalysed) {
  for (std::string query : {"talo", "taloani", "kuu", "Talonen", "rivin", "jos"}) {
    SCOPED_TRACE(query);
    EXPECT_EQ(after(query).analysis.kind, AnalysisKind::None);
  }
}

// A capitalised word that begins other headwords but is none itself, while
// its lower-case spelling is: that spelling's row first, selected.
TEST(RunQueryAnalysis, ACapitalisedWordPutsItsLowerCaseKeyFirst) {
  const Session jos = after("Jos");
  EXPECT_EQ(jos.analysis.kind, AnalysisKind::Case);
  EXPECT_TRUE(jos.analysis.folded_first);
  EXPECT_EQ(jos.analysis.folded, "jos");
  EXPECT_THAT(jos.matches, ElementsAre("jos", "Josefiina"));
  EXPECT_EQ(jos.shown_headword, "jos");
  EXPECT_FALSE(jos.no_results);

  // A form only: its rows first, focused, so its base is shown.
  const Session oli = after("Oli");
  EXPECT_THAT(oli.matches, ElementsAre("Oliver"));
  ASSERT_FALSE(oli.inflection_rows.empty());
  EXPECT_EQ(oli.inflection_rows.front().form, "oli");
  EXPECT_EQ(oli.inflection_rows.front().base, "olla");
  EXPECT_EQ(oli.focus, Pane::Inflections);
  EXPECT_EQ(oli.shown_headword, "olla");

  // In capitals: the lower-case spelling.
  const Session iso = after("ISO");
  EXPECT_THAT(iso.matches, ElementsAre("iso", "ISO 9000"));
  EXPECT_EQ(iso.shown_headword, "iso");

  // The word itself a headword (Talonen), or lower case: untouched.
  EXPECT_THAT(after("Talonen").matches, ElementsAre("Talonen"));
  EXPECT_EQ(after("jo").analysis.kind, AnalysisKind::None);
}

// A complete word (the command line): an entry only for a headword or form,
// or another spelling that is one; else the analysis and no entry, never a
// longer headword.
TEST(RunQueryAnalysis, ACompleteWordGetsAnEntryOnlyWhenItIsAKey) {
  struct Case {
    std::string query;
    std::optional<std::string> shown;
    AnalysisKind kind;
  };
  const Case cases[] = {
      {"talo", "talo", AnalysisKind::None},
      // A form that begins a headword (talon etu): its base.
      {"talon", "talo", AnalysisKind::None},
      {"taloani", "talo", AnalysisKind::None},
      {"Jos", "jos", AnalysisKind::Case},
      {"Oli", "olla", AnalysisKind::Case},
      {"heti,", "heti", AnalysisKind::Trimmed},
      {"(talon)", "talo", AnalysisKind::Trimmed},
      // Begins talohistoriikki, and is nothing the analysis knows.
      {"talohisto", std::nullopt, AnalysisKind::None},
      {"kohdevalikko", std::nullopt, AnalysisKind::Compound},
      {"muassa", std::nullopt, AnalysisKind::Phrase},
      {"position", std::nullopt, AnalysisKind::English},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    const Session s = after(c.query, true);
    EXPECT_EQ(s.shown_headword, c.shown);
    EXPECT_EQ(s.shown_entry.has_value(), c.shown.has_value());
    EXPECT_EQ(s.analysis.kind, c.kind);
    EXPECT_FALSE(s.analysis.folded_first);
  }
  // What a complete word merely begins is named.
  EXPECT_THAT(after("talohisto", true).analysis.nearest, ElementsAre("talohistoriikki"));
  EXPECT_TRUE(shows_derived_analysis(after("talohisto", true).analysis, "talohisto"));
  EXPECT_THAT(after("talo", true).analysis.nearest, IsEmpty());
}

}  // namespace
}  // namespace kvm
