#include "core/expand.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/search/hand_lexicon.h"
#include "tests/search/printers.h"
#include "tests/support/lexicon.h"

namespace kvm {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using testing::fixture_lexicon;

struct Word {
  std::string text;
  uint32_t start;
  uint32_t end;
  bool operator==(const Word&) const = default;
};

std::vector<Word> words_of(std::string_view gloss) {
  std::vector<Word> out;
  for (const GlossWord& w : gloss_words(gloss))
    out.push_back({std::string(w.text), w.start, w.end});
  return out;
}

void PrintTo(const Word& w, std::ostream* os) {
  *os << '"' << w.text << "\"@" << w.start << ".." << w.end;
}

TEST(GlossWordsTest, SplitsOnUnicodeWhiteSpaceWithByteOffsets) {
  struct Case {
    std::string gloss;
    std::vector<Word> expected;
  };
  const Case cases[] = {
      {"", {}},
      {"   ", {}},
      {"talo", {{"talo", 0, 4}}},
      {"partitive singular of talo",
       {{"partitive", 0, 9}, {"singular", 10, 18}, {"of", 19, 21}, {"talo", 22, 26}}},
      // Runs of white space, leading and trailing, tabs and newlines.
      {"  a \t\nb  ", {{"a", 2, 3}, {"b", 6, 7}}},
      // No-break space (U+00A0, 2 bytes) and ideographic space (U+3000, 3
      // bytes) separate words; offsets stay in bytes.
      {"\xC3\xA4iti\xC2\xA0isä\xE3\x80\x80x",
       {{"\xC3\xA4iti", 0, 5}, {"isä", 7, 11}, {"x", 14, 15}}},
      // Punctuation, hyphen and slash are part of words.
      {"(genitive/accusative) -maan.",
       {{"(genitive/accusative)", 0, 21}, {"-maan.", 22, 28}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(words_of(c.gloss), c.expected) << "gloss: " << c.gloss;
}

TEST(GlossPhraseTest, TrimsOnlyTheOuterEndsOfTheWindow) {
  struct Case {
    std::string gloss;  // split into words; the whole gloss is the window
    std::string expected;
  };
  const Case cases[] = {
      {"talo", "talo"},
      {"talo.", "talo"},
      {"(talo),", "talo"},
      {"\"'[talo]'\"", "talo"},
      {"ks.", "ks"},
      {"esim.!?;:", "esim"},
      // Hyphen and slash are not trimmed.
      {"-maan", "-maan"},
      {"genitive/accusative", "genitive/accusative"},
      {"(-maan)", "-maan"},
      // A word of punctuation only trims to nothing.
      {"...", ""},
      {"(", ""},
      // Several words: the first is trimmed at its start, the last at its
      // end, the inner ones not at all.
      {"(400 metrin juoksu.)", "400 metrin juoksu"},
      {"talo. (on) iso,", "talo. (on) iso"},
      {"talo, iso", "talo, iso"},
      {"(a) b", "a) b"},
      // Words that trim to nothing keep their place.
      {"( talo", " talo"},
      {"talo .", "talo "},
      {"( )", " "},
      // Words are joined by one space whatever separated them.
      {"talo \t\n iso", "talo iso"},
  };
  for (const Case& c : cases) {
    std::vector<GlossWord> words = gloss_words(c.gloss);
    EXPECT_EQ(gloss_phrase(words), c.expected) << "gloss: " << c.gloss;
  }
}


// --- candidates ----------------------------------------------------------------

// Builds expected values: the entry is looked up as the lexicon would.
struct Expect {
  const Lexicon& lex;

  Entry entry(std::string_view headword) const {
    auto e = lex.entry_of(headword);
    EXPECT_TRUE(e) << "no entry for " << headword;
    return e ? *e : Entry{};
  }
  Candidate cand(std::string_view headword, bool via_base) const {
    return {via_base ? std::optional<std::string>(headword) : std::nullopt,
            entry(headword)};
  }
  // A level-2 expansion (no children), or a level-1 one with `children`.
  Expansion x(std::string phrase, std::vector<std::vector<Expansion>> children = {},
              std::optional<std::string> base = {}) const {
    Entry e = entry(base ? *base : phrase);
    return {std::move(phrase), std::move(e), std::move(children), std::move(base)};
  }
};

TEST(PhraseCandidatesTest, DirectEntryFirstThenOtherBasesInStoredOrder) {
  const Expect e{fixture_lexicon()};
  struct Case {
    std::string phrase;
    std::vector<Candidate> expected;
  };
  const Case cases[] = {
      {"kuusi", {e.cand("kuusi", false), e.cand("kuu", true)}},
      // A base equal to the phrase is not repeated.
      {"taloa", {e.cand("taloa", false), e.cand("talo", true)}},
      {"talo", {e.cand("talo", false)}},
      {"taloani", {e.cand("talo", true)}},
      {"alla",
       {e.cand("alla", false), e.cand("ala", true), e.cand("ala-", true),
        e.cand("alta", true)}},
      {"400 metrin juoksu", {e.cand("400 metrin juoksu", false)}},
      {"xyzq", {}},
      {"", {}},
  };
  for (const Case& c : cases)
    EXPECT_THAT(phrase_candidates(fixture_lexicon(), c.phrase),
                ElementsAreArray(c.expected))
        << "phrase: " << c.phrase;
}

// --- expansions and links of a shown entry ------------------------------------

std::vector<std::string_view> glosses_of(const Entry& entry) {
  std::vector<std::string_view> out;
  for (const PosGroup& g : entry.groups)
    for (const std::string& t : g.glosses) out.push_back(t);
  return out;
}

std::vector<std::vector<Expansion>> expansions_of(std::string_view headword) {
  const Lexicon& lex = fixture_lexicon();
  auto entry = lex.entry_of(headword);
  EXPECT_TRUE(entry) << headword;
  if (!entry) return {};
  return expand_entry(headword, glosses_of(*entry), lex);
}

std::vector<std::vector<GlossLink>> links_of(std::string_view headword) {
  const Lexicon& lex = fixture_lexicon();
  auto entry = lex.entry_of(headword);
  EXPECT_TRUE(entry) << headword;
  if (!entry) return {};
  return link_entry(headword, *entry, lex);
}

TEST(ExpandEntryTest, ExpansionsOfShownEntries) {
  const Expect e{fixture_lexicon()};
  struct Case {
    std::string headword;
    std::vector<std::vector<Expansion>> expected;  // one list per gloss
  };
  const Case cases[] = {
      // talo's one group gives one list of children: the level-2 expansions
      // of its third gloss, cut at three (human is not reached).
      {"taloa", {{e.x("talo", {{e.x("house"), e.x("to"), e.x("as")}})}}},
      {"talo", {{}, {}, {e.x("house", {{}}), e.x("to", {{}}), e.x("as", {{}})}}},
      // The longest window wins, its full stop trimmed.
      {"400 m", {{e.x("400 metrin juoksu", {{}})}}},
      // The nested expansion of kuusi's second group already expands kuu, so
      // kuusi's second candidate (its base kuu) is skipped.
      {"kuusikko", {{e.x("kuusi", {{}, {e.x("kuu")}})}}},
      // Both candidates of alla: itself, then its first other base.
      {"alapuoli", {{e.x("alla", {{}}), e.x("alla", {{}}, "ala")}}},
      // to is expanded under the first gloss only.
      {"olla", {{e.x("to", {{}})}, {}, {}}},
      {"on", {{e.x("olla", {{e.x("to")}})}}},
      {"voi", {{}, {}, {e.x("voida", {{e.x("to")}})}}},
      {"ja", {{e.x("as", {{}})}, {}, {}}},
      // A level-2 expansion has no children although silmukka mentions solmu.
      {"rengas", {{e.x("lenkki", {{e.x("silmukka")}})}}},
      // The shown headword, and a form of it, are not expanded.
      {"kivi", {{}}},
      // Hyphens are kept, "esim." is looked up as esim, "ks." as ks (no
      // headword), and one character (Ä) is never looked up.
      {"-maan", {{e.x("-maa", {{}})}}},
      {"esimerkiksi", {{e.x("esim", {{}})}}},
      {"katso", {{}}},
      {"ä", {{}}},
      // Five words are the longest window; six are too many.
      {"luku", {{e.x("yksi kaksi kolme neljä viisi", {{}})}}},
      {"sananlasku", {{e.x("talo", {{e.x("house"), e.x("to"), e.x("as")}})}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(expansions_of(c.headword), c.expected) << "headword: " << c.headword;
}

TEST(LinkEntryTest, LinksOfShownEntries) {
  struct Case {
    std::string headword;
    std::vector<std::vector<GlossLink>> expected;  // one list per gloss
  };
  const Case cases[] = {
      {"taloa", {{{"talo", 22, 26}}}},
      // "Short for 400 metrin juoksu." ends before the full stop.
      {"400 m", {{{"400 metrin juoksu", 10, 27}}}},
      // No cap on links: human is linked although not expanded.
      {"talo",
       {{}, {}, {{"house", 0, 5}, {"to", 22, 24}, {"as", 31, 33}, {"human", 36, 41}}}},
      // A headword mentioned in every gloss is linked in every gloss.
      {"olla", {{{"to", 0, 2}}, {{"to", 0, 2}}, {{"to", 0, 2}}}},
      {"kuusikko", {{{"kuusi", 26, 31}}}},
      // Trimming at both ends of the span.
      {"alapuoli", {{{"alla", 20, 24}, {"ala", 32, 35}}}},
      // "stone (plural kivet; cf. kivi)": the form kivet links to the shown
      // headword, the mention of kivi itself is not linked.
      {"kivi", {{{"kivi", 14, 19}}}},
      {"esimerkiksi", {{{"esim", 25, 29}}}},
      {"-maan", {{{"-maa", 21, 25}}}},
      {"ja", {{{"as", 6, 8}}, {}, {}}},
      {"katso", {{}}},
      {"ä", {{}}},
      {"luku", {{{"yksi kaksi kolme neljä viisi", 14, 43}}}},
      {"sananlasku", {{{"talo", 14, 18}}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(links_of(c.headword), c.expected) << "headword: " << c.headword;
}

TEST(ExpandGlossTest, ASeenPhraseConsumesTheWindowButLinksTryShorterOnes) {
  const Lexicon& lex = fixture_lexicon();
  struct Case {
    std::string seen;  // the shown headword
    std::string gloss;
    std::vector<GlossLink> links;
  };
  const Case cases[] = {
      // The shorter window at the same word: talon, a form of talo.
      {"talon etu", "see talon etu", {{"talo", 4, 9}}},
      // The windows at the next words.
      {"400 metrin juoksu", "the 400 metrin juoksu.", {{"metri", 8, 14}, {"juoksu", 15, 21}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("gloss: " + c.gloss);
    SeenSet seen = {c.seen};
    EXPECT_THAT(expand_gloss(c.gloss, 1, seen, lex), IsEmpty());
    EXPECT_THAT(link_gloss(c.gloss, seen, lex), ElementsAreArray(c.links));
  }
}

TEST(ExpandGlossTest, StopsAfterThreeExpansionsWithoutLookingFurther) {
  const Lexicon& lex = fixture_lexicon();
  const Expect e{lex};
  SeenSet seen = {"x"};
  // The third expansion takes alla's first candidate; its second (ala) and
  // the later kuu are neither expanded nor marked seen.
  EXPECT_EQ(expand_gloss("talous, juoksu and alla kuu", 2, seen, lex),
            (std::vector<Expansion>{e.x("talous"), e.x("juoksu"), e.x("alla")}));
  EXPECT_EQ(seen, (SeenSet{"alla", "juoksu", "talous", "x"}));
  EXPECT_THAT(link_gloss("talous, juoksu and alla kuu", SeenSet{"x"}, lex),
              ElementsAre(GlossLink{"talous", 0, 6}, GlossLink{"juoksu", 8, 14},
                          GlossLink{"alla", 19, 23}, GlossLink{"kuu", 24, 27}));

  // A form cut off after its first base is still seen as a phrase: a later
  // mention does not expand its second base.
  seen = {"x"};
  EXPECT_EQ(expand_gloss("talous juoksu kuusta", 2, seen, lex),
            (std::vector<Expansion>{e.x("talous"), e.x("juoksu"),
                                    e.x("kuusta", {}, "kuu")}));
  EXPECT_THAT(expand_gloss("kuusta", 2, seen, lex), IsEmpty());
  EXPECT_EQ(seen, (SeenSet{"juoksu", "kuu", "kuusta", "talous", "x"}));
}

// The seen set is shared: a later gloss of the same computation does not
// expand what an earlier one (or its nested expansions) did.
TEST(ExpandGlossTest, SeenSetCarriesAcrossCalls) {
  const Lexicon& lex = fixture_lexicon();
  const Expect e{lex};
  SeenSet seen = {"x"};
  EXPECT_EQ(expand_gloss("kuusi", 1, seen, lex),
            (std::vector<Expansion>{e.x("kuusi", {{}, {e.x("kuu")}})}));
  EXPECT_THAT(expand_gloss("kuu or kuusi", 1, seen, lex), IsEmpty());
  EXPECT_EQ(seen, (SeenSet{"kuu", "kuusi", "x"}));
}

// Entries without groups, undecodable records and unresolvable codes, which
// the fixture builder cannot write.
TEST(ExpandGlossTest, EmptyEntriesUseUpCandidatesButDoNotExpand) {
  using testing::HandForm;
  using testing::HandHeadword;
  using testing::HandRawRecord;
  using testing::HandRecord;
  std::vector<HandHeadword> hw = {
      {"aa", HandRecord{{}}},  // no groups
      {"bb", HandRecord{{{0, {"bee"}}}}},
      {"cc", HandRecord{{{0, {"sea"}}, {1, {"see"}}}}},
      {"dd", HandRecord{{}}},
      {"gg", HandRecord{{{0, {"gee"}}}}},
      {"ii", HandRecord{{{0, {"eye"}}}}},
      {"ll", HandRawRecord{{1, 7, 0}}},  // pos_idx out of range
  };
  std::vector<HandForm> forms = {
      {"aa", {"bb", "cc"}, {}},
      {"gg hh", {"aa", "dd", "bb"}, {}},
      {"ii jj", {"aa", "dd"}, {}},
      {"kk", {}, 99},  // unresolvable
      {"ll", {"bb"}, {}},
  };
  auto built = testing::build_hand_lexicon(hw, forms);
  ASSERT_TRUE(built->lexicon);
  const Lexicon& lex = *built->lexicon;
  const Expect e{lex};

  EXPECT_THAT(phrase_candidates(lex, "aa"),
              ElementsAre(Candidate{std::nullopt, Entry{}}, e.cand("bb", true),
                          e.cand("cc", true)));
  EXPECT_THAT(phrase_candidates(lex, "ll"), ElementsAre(e.cand("bb", true)));
  EXPECT_THAT(phrase_candidates(lex, "kk"), IsEmpty());

  struct Case {
    std::string gloss;
    std::vector<Expansion> expansions;
    std::vector<GlossLink> links;
  };
  const Case cases[] = {
      // The empty direct entry uses up one of the two candidates: cc is not
      // reached.
      {"aa", {e.x("aa", {{}}, "bb")}, {{"bb", 0, 2}}},
      // Only the third candidate has an entry: the window is consumed without
      // an expansion, so gg alone is never tried; the link takes bb.
      {"gg hh", {}, {{"bb", 0, 5}}},
      // No candidate has an entry: the next shorter window is tried.
      {"ii jj", {e.x("ii", {{}})}, {{"ii", 0, 2}}},
      // An unresolvable form and an undecodable headword record.
      {"kk ll", {e.x("ll", {{}}, "bb")}, {{"bb", 3, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("gloss: " + c.gloss);
    SeenSet seen = {"zz"};
    EXPECT_EQ(expand_gloss(c.gloss, 1, seen, lex), c.expansions);
    EXPECT_THAT(link_gloss(c.gloss, SeenSet{"zz"}, lex), ElementsAreArray(c.links));
  }
}

}  // namespace
}  // namespace kvm

namespace kvm {
namespace {

// A seen phrase that no index holds (one a caller put into the set) still
// consumes its window, so the shorter windows at that word are not tried:
// the scans look such members up once instead of searching the set for
// every phrase that is no key.
TEST(ExpandGlossTest, SeenPhraseOfNoIndexStillConsumesItsWindow) {
  const Lexicon& lex = fixture_lexicon();
  const Expect e{lex};
  ASSERT_FALSE(lex.glosses.index.get("kuu or"));
  ASSERT_FALSE(lex.inflections.forms.get("kuu or"));
  SeenSet seen = {"kuu or"};
  EXPECT_EQ(expand_gloss("kuu or talous", 2, seen, lex),
            (std::vector<Expansion>{e.x("talous")}));
  // Not seen, the same gloss expands kuu first.
  seen = {"x"};
  const std::vector<Expansion> got = expand_gloss("kuu or talous", 2, seen, lex);
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.front().phrase, "kuu");
}

}  // namespace
}  // namespace kvm
