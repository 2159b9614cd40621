// The analysis of queries the search finds nothing for, on the fixture
// lexicon (tests/fixtures/analyse.tsv holds the words it needs): each step
// through its own function, the order of the steps through analyse_query,
// and what run_query does with the result.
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
  *os << "part(" << p.text << " -> " << (p.target.empty() ? "-" : p.target) << ')';
}

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using testing::fixture_lexicon;

TEST(AnalyseQuery, EachKindAndTheWordItIsOf) {
  struct Case {
    std::string query;
    AnalysisKind kind;
    std::string word;     // the spelling analysed
    std::string shown;    // Case: the folded query; else the summary line
  };
  const Case cases[] = {
      // Another case finds matches or rows.
      {"Talossa", AnalysisKind::Case, "Talossa", "talossa"},
      {"TALOSSA", AnalysisKind::Case, "TALOSSA", "talossa"},
      {"Kuusi", AnalysisKind::Case, "Kuusi", "kuusi"},
      {"html", AnalysisKind::Case, "html", "HTML"},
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
      // Missing ä/ö: whole words first, then what begins with them.
      {"paiva", AnalysisKind::Diacritics, "paiva", "did you mean: päivä, päiväys"},
      {"kayttaja", AnalysisKind::Diacritics, "kayttaja", "did you mean: käyttäjä"},
      {"tyossa", AnalysisKind::Diacritics, "tyossa", "did you mean: työssä"},
      {"TYO", AnalysisKind::Diacritics, "tyo", "did you mean: työ, työssä"},
      // Typos, last: the nearest first, headwords before forms.
      {"taloisa", AnalysisKind::Typo, "taloisa", "did you mean: talossa, taloissa"},
      {"tlao", AnalysisKind::Typo, "tlao", "did you mean: talo"},
      {"talohistorikk", AnalysisKind::Typo, "talohistorikk", "did you mean: talohistoriikki"},
      // A lone -s is no clitic, so oli + -s is a typo of oli.
      {"olis", AnalysisKind::Typo, "olis", "did you mean: oli"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("query: " + c.query);
    const Analysis a = analyse_query(fixture_lexicon(), c.query);
    const AnalysisText a_text = describe_analysis(fixture_lexicon(), a, c.query);
    EXPECT_EQ(a.kind, c.kind);
    EXPECT_EQ(a.word, c.word);
    if (c.kind == AnalysisKind::Case) {
      EXPECT_EQ(a.folded, c.shown);
      EXPECT_THAT(a_text.summary, IsEmpty());
    } else {
      EXPECT_EQ(a_text.summary, c.shown);
    }
    // The same query always gives the same analysis.
    EXPECT_EQ(analyse_query(fixture_lexicon(), c.query), a);
  }
}

TEST(AnalyseQuery, NothingIsDerivedFromWhatIsNoWordNear) {
  for (std::string query : {"", "xyz", "q", "x", "12345", "talo9", "x-y", "-talo", "talo-",
                            "talo talo", "\xFF\xFE", "xyzqxyzqxyzqxyzqxyzqxyzqx"}) {
    SCOPED_TRACE("query: " + query);
    const Analysis a = analyse_query(fixture_lexicon(), query);
    const AnalysisText a_text = describe_analysis(fixture_lexicon(), a, query);
    EXPECT_EQ(a.kind, AnalysisKind::None);
    EXPECT_THAT(a_text.summary, IsEmpty());
    EXPECT_THAT(a_text.links, IsEmpty());
    EXPECT_THAT(a_text.expansions, IsEmpty());
  }
}

TEST(AnalyseQuery, CompoundPartsAreLinkedToTheirHeadwordsAndExpanded) {
  const Analysis a = analyse_query(fixture_lexicon(), "kakkospainikkeella");
  const AnalysisText a_text = describe_analysis(fixture_lexicon(), a, "kakkospainikkeella");
  ASSERT_EQ(a.kind, AnalysisKind::Compound);
  EXPECT_THAT(a.parts, ElementsAre(AnalysisPart{"kakkos", "kakkonen"},
                                   AnalysisPart{"painikkeella", "painike"}));
  // "compound: kakkos + painikkeella": each part's span, its headword the target.
  EXPECT_THAT(a_text.links, ElementsAre(GlossLink{"kakkonen", 10, 16}, GlossLink{"painike", 19, 31}));
  ASSERT_EQ(a_text.expansions.size(), 2u);
  EXPECT_EQ(a_text.expansions[0].phrase, "kakkos");
  EXPECT_EQ(a_text.expansions[0].base, "kakkonen");
  EXPECT_EQ(a_text.expansions[0].entry, fixture_lexicon().entry_of("kakkonen"));
  EXPECT_EQ(a_text.expansions[1].phrase, "painikkeella");
  EXPECT_EQ(a_text.expansions[1].base, "painike");
  // One list of nested expansions per group of the part's entry.
  EXPECT_EQ(a_text.expansions[1].children.size(), 1u);
}

TEST(AnalyseQuery, ACliticStemShowsItsEntryAndThroughItTheBase) {
  // onko -> on -> olla: on is a headword whose gloss names olla.
  const Analysis a = analyse_query(fixture_lexicon(), "onko");
  const AnalysisText a_text = describe_analysis(fixture_lexicon(), a, "onko");
  ASSERT_EQ(a.kind, AnalysisKind::Clitic);
  EXPECT_THAT(a.parts, ElementsAre(AnalysisPart{"on", "on"}, AnalysisPart{"-ko", ""}));
  EXPECT_THAT(a_text.links, ElementsAre(GlossLink{"on", 8, 10}));
  ASSERT_EQ(a_text.expansions.size(), 1u);
  const Expansion& on = a_text.expansions[0];
  EXPECT_EQ(on.phrase, "on");
  EXPECT_EQ(on.base, std::nullopt);
  ASSERT_EQ(on.children.size(), 1u);
  ASSERT_EQ(on.children[0].size(), 1u);
  EXPECT_EQ(on.children[0][0].phrase, "olla");
  EXPECT_THAT(on.children[0][0].children, IsEmpty());
}

TEST(AnalyseQuery, RepeatedPartIsExpandedOnceButLinkedTwice) {
  const Analysis a = analyse_query(fixture_lexicon(), "valikkovalikko");
  const AnalysisText a_text = describe_analysis(fixture_lexicon(), a, "valikkovalikko");
  ASSERT_EQ(a.kind, AnalysisKind::Compound);
  EXPECT_EQ(a_text.summary, "compound: valikko + valikko");
  EXPECT_EQ(a_text.links.size(), 2u);
  EXPECT_EQ(a_text.expansions.size(), 1u);
}

TEST(AnalyseQuery, SpellingsAreLinksAndTheFirstDiacriticSpellingIsExpanded) {
  const Analysis d = analyse_query(fixture_lexicon(), "paiva");
  const AnalysisText d_text = describe_analysis(fixture_lexicon(), d, "paiva");
  EXPECT_THAT(d.spellings, ElementsAre("päivä", "päiväys"));
  // "did you mean: päivä, päiväys": ä takes two bytes.
  EXPECT_THAT(d_text.links, ElementsAre(GlossLink{"päivä", 14, 21}, GlossLink{"päiväys", 23, 32}));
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
  EXPECT_EQ(t_text.links.size(), t.spellings.size());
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
      // prefix headword without its hyphen.
      {"kaupungintalo", {{"kaupungin", "kaupunki"}, {"talo", "talo"}}},
      {"kakkospainike", {{"kakkos", "kakkonen"}, {"painike", "painike"}}},
      {"ulkoasu", {{"ulko", "ulko-"}, {"asu", "asu"}}},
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

Session after(std::string_view query) {
  Session session = make_session(fixture_lexicon());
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
  for (std::string query : {"talo", "taloani", "kuu", "Talo", "rivin"}) {
    SCOPED_TRACE(query);
    EXPECT_EQ(after(query).analysis.kind, AnalysisKind::None);
  }
}

}  // namespace
}  // namespace kvm
