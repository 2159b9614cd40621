// Headword and inflection search, run_query and show_selection on the fixture
// lexicon (tests/fixtures/*.tsv), and on hand-built lexicons for the damaged
// data the fixture builder cannot write.
#include "search/search.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/session.h"
#include "tests/search/hand_lexicon.h"
#include "tests/search/printers.h"
#include "tests/support/lexicon.h"

namespace kvm {

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using testing::fixture_lexicon;

std::string numbered(const char* prefix, int i) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s%03d", prefix, i);
  return buf;
}

Session fixture_session() { return make_session(fixture_lexicon()); }

Session session_after_query(std::string_view query) {
  Session session = fixture_session();
  session.query = query;
  run_query(session);
  return session;
}

// --- search_matches ---------------------------------------------------------

TEST(SearchMatchesTest, HeadwordsBeginningWithTheQueryInByteOrder) {
  struct Case {
    std::string query;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"", {}},
      {"xyzq", {}},
      // The query itself first, then the space, then letters.
      {"talo",
       {"talo", "talo elää tavallaan, vieras tulee ajallaan", "taloa",
        "talohistoriikki", "taloihin", "talon etu", "talon viini", "talossa",
        "talous"}},
      // Case-sensitive: only the capitalised headwords, none of talo's.
      {"Talo", {"Talola", "Talonen", "Talosaari", "Taloustutkimus"}},
      // A space is an ordinary byte.
      {"talon ", {"talon etu", "talon viini"}},
      {"talon", {"talon etu", "talon viini"}},
      // Upper-case ASCII before lower case before multi-byte letters.
      // The prefix is bytes: a lone lead byte begins the letters it leads.
      {"\xC3", {"Ä", "ä"}},
      {"ä", {"ä"}},
      {"Ä", {"Ä"}},
      {"-maa", {"-maa", "-maan"}},
      {"400", {"400 m", "400 metrin juoksu"}},
      {"kuu", {"kuu", "kuusi", "kuusikko"}},
  };
  for (const Case& c : cases) {
    EXPECT_THAT(search_matches(fixture_lexicon().glosses, c.query, 100),
                ElementsAreArray(c.expected))
        << "query: " << c.query;
  }
}

TEST(SearchMatchesTest, StopsAtTheLimit) {
  const GlossStore& g = fixture_lexicon().glosses;
  std::vector<std::string> first100;
  for (int i = 0; i < 100; ++i) first100.push_back(numbered("rivi", i));
  EXPECT_THAT(search_matches(g, "rivi", 100), ElementsAreArray(first100));
  EXPECT_THAT(search_matches(g, "rivi", 3),
              ElementsAre("rivi000", "rivi001", "rivi002"));
  EXPECT_THAT(search_matches(g, "rivi", 0), IsEmpty());
  EXPECT_EQ(search_matches(g, "rivi", 1000).size(), 105u);
}

// The program's lexicon cannot hold such headwords (the headword-id table
// refuses them), but a gloss store on its own loads them.
TEST(SearchMatchesTest, SkipsKeysThatAreNotUtf8WithoutCountingThem) {
  using testing::HandHeadword;
  using testing::HandRecord;
  std::vector<HandHeadword> hw;
  std::vector<std::string> keys = {"ka",     "ka\x80",  "kala", "kala\xC3",
                                   "kalat",  "kali\xFF", "kallio", "kana"};
  std::sort(keys.begin(), keys.end());
  for (const std::string& key : keys) hw.push_back({key, HandRecord{{{0, {"x"}}}}});
  auto lex = testing::build_hand_lexicon(hw, {});
  ASSERT_TRUE(lex->glosses);
  EXPECT_THAT(search_matches(*lex->glosses, "ka", 100),
              ElementsAre("ka", "kala", "kalat", "kallio", "kana"));
  EXPECT_THAT(search_matches(*lex->glosses, "ka", 4),
              ElementsAre("ka", "kala", "kalat", "kallio"));
  EXPECT_THAT(search_matches(*lex->glosses, "kali", 100), IsEmpty());
}

// --- search_inflections and inflection_rows_of ------------------------------

std::vector<InflectionRow> rows_for(std::string_view query, size_t limit = 100) {
  const Lexicon& lex = fixture_lexicon();
  return inflection_rows_of(search_inflections(lex.inflections, query, limit),
                            limit);
}

TEST(InflectionRowsTest, FormsInByteOrderWithOneRowPerBase) {
  struct Case {
    std::string query;
    std::vector<InflectionRow> expected;
  };
  const Case cases[] = {
      {"", {}},
      {"xyzq", {}},
      {"taloani", {{"taloani", "talo"}}},
      // A form is listed with itself as base; several bases are adjacent,
      // in stored order.
      {"kuusi", {{"kuusi", "kuu"}, {"kuusi", "kuusi"}}},
      {"on", {{"on", "olla"}, {"on", "on"}}},
      {"ä", {{"ä", "Ä"}, {"ä", "ä"}}},
      {"alla",
       {{"alla", "ala"}, {"alla", "ala-"}, {"alla", "alla"}, {"alla", "alta"}}},
      {"talo",
       {{"talo", "talo"},
        {"talo elää tavallaan, vieras tulee ajallaan",
         "talo elää tavallaan, vieras tulee ajallaan"},
        {"taloa", "talo"},
        {"taloa", "taloa"},
        {"taloani", "talo"},
        {"taloihin", "talo"},
        {"taloihin", "taloihin"},
        {"taloissa", "talo"},
        {"taloja", "talo"},
        {"talojen", "talo"},
        {"taloksi", "talo"},
        {"talon", "talo"},
        {"talona", "talo"},
        {"taloon", "talo"},
        {"talossa", "talo"},
        {"talossa", "talossa"},
        {"talosta", "talo"},
        {"talot", "talo"},
        {"talouden", "talous"}}},
  };
  for (const Case& c : cases)
    EXPECT_THAT(rows_for(c.query), ElementsAreArray(c.expected))
        << "query: " << c.query;
}

TEST(InflectionRowsTest, CutAtTheHundredthRowInsideAFormsBases) {
  const Lexicon& lex = fixture_lexicon();
  // rivin000 .. rivin098 have one base each and rivin099 three; the keys
  // that are not UTF-8 among them are skipped and do not count.
  std::vector<FormBases> forms = search_inflections(lex.inflections, "rivin", 100);
  ASSERT_EQ(forms.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(forms[i].form, numbered("rivin", i));
  EXPECT_THAT(forms[99].bases, ElementsAre("rivi099", "rivi100", "rivi101"));

  std::vector<InflectionRow> expected;
  for (int i = 0; i < 100; ++i)
    expected.push_back({numbered("rivin", i), numbered("rivi", i)});
  EXPECT_THAT(inflection_rows_of(forms, 100), ElementsAreArray(expected));

  // With room for them, the remaining bases follow, and the next form.
  EXPECT_THAT(inflection_rows_of(search_inflections(lex.inflections, "rivin099", 100), 100),
              ElementsAre(InflectionRow{"rivin099", "rivi099"},
                          InflectionRow{"rivin099", "rivi100"},
                          InflectionRow{"rivin099", "rivi101"}));
  EXPECT_EQ(search_inflections(lex.inflections, "rivin", 1000).size(), 101u);
  EXPECT_THAT(rows_for("rivin", 2),
              ElementsAre(InflectionRow{"rivin000", "rivi000"},
                          InflectionRow{"rivin001", "rivi001"}));
}

TEST(InflectionRowsTest, FormsWithUnresolvableOrEmptyBasesAreSkippedUncounted) {
  using testing::HandForm;
  using testing::HandHeadword;
  using testing::HandRecord;
  std::vector<HandHeadword> hw = {{"kala", HandRecord{{{0, {"fish"}}}}},
                                  {"kalaa", HandRecord{{{0, {"fish (partitive)"}}}}}};
  const uint64_t multi = uint64_t{1} << 31;
  std::vector<HandForm> forms = {
      {"kala", {"kala"}, {}},
      {"kalaa", {}, multi | 0},            // extra entry 0: no ids
      {"kalab", {}, 2},                    // id out of range
      {"kalac", {}, multi | 1},            // extra entry 1: an id out of range
      {"kalad", {}, multi | 7},            // multi index out of range
      {"kalae", {}, (uint64_t{5} << 32) | 1},  // high bits are ignored
      {"kalaf\xFF", {"kala"}, {}},         // not UTF-8
      {"kalag", {}, multi | 2},            // extra entry 2: both headwords
      {"kalah", {"kalaa"}, {}},
  };
  auto lex = testing::build_hand_lexicon(hw, forms, {{}, {0, 9}, {0, 1}});
  ASSERT_TRUE(lex->lexicon);
  const InflectionIndex& index = lex->lexicon->inflections;
  EXPECT_THAT(inflection_rows_of(search_inflections(index, "kala", 100), 100),
              ElementsAre(InflectionRow{"kala", "kala"},
                          InflectionRow{"kalae", "kalaa"},
                          InflectionRow{"kalag", "kala"},
                          InflectionRow{"kalag", "kalaa"},
                          InflectionRow{"kalah", "kalaa"}));
  // Skipped forms do not use up the limit.
  std::vector<FormBases> three = search_inflections(index, "kala", 3);
  ASSERT_EQ(three.size(), 3u);
  EXPECT_EQ(three[2].form, "kalag");
}

// --- run_query ---------------------------------------------------------------

TEST(RunQueryTest, ListsFlagAndShownHeadword) {
  struct Case {
    std::string query;
    size_t matches;
    std::string first_match;  // empty: no matches
    size_t rows;
    bool no_results;
    std::optional<std::string> shown;
    bool has_entry;
  };
  const Case cases[] = {
      {"", 0, "", 0, false, std::nullopt, false},
      {"talo", 9, "talo", 19, false, "talo", true},
      {"Talol", 1, "Talola", 0, false, "Talola", true},
      {"talon ", 2, "talon etu", 0, false, "talon etu", true},
      {"ta", 9, "talo", 19, false, "talo", true},
      // Begins no headword: the entry of the form's base is shown.
      {"taloani", 0, "", 1, false, "talo", true},
      {"xyzq", 0, "", 0, true, std::nullopt, false},
      // Begins forms only, and is no form itself: nothing to show.
      {"rivin", 0, "", 100, false, std::nullopt, false},
      {"rivi", 100, "rivi000", 100, false, "rivi000", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("query: " + c.query);
    Session session = session_after_query(c.query);
    EXPECT_EQ(session.matches.size(), c.matches);
    if (!c.first_match.empty()) {
      ASSERT_FALSE(session.matches.empty());
      EXPECT_EQ(session.matches.front(), c.first_match);
    }
    for (const std::string& m : session.matches) EXPECT_TRUE(m.starts_with(c.query));
    EXPECT_EQ(session.inflection_rows.size(), c.rows);
    EXPECT_EQ(session.no_results, c.no_results);
    EXPECT_EQ(session.shown_headword, c.shown);
    EXPECT_EQ(session.shown_entry.has_value(), c.has_entry);
    if (c.has_entry) {
      EXPECT_EQ(session.shown_entry, fixture_lexicon().entry_of(*c.shown));
      ASSERT_TRUE(session.expansions);
      EXPECT_EQ(session.expansions->all_expansions().size(), session.expansions->all_links().size());
    } else {
      EXPECT_FALSE(session.expansions);
    }
  }
}

TEST(RunQueryTest, ResetsSelectionFocusAndForgetsTheKeptEntry) {
  Session session = session_after_query("taloa");
  session.selected_match = 0;
  session.selected_inflection = 1;
  session.focus = Pane::Inflections;
  session.previous_headword = "kuu";
  session.previous_entry = fixture_lexicon().entry_of("kuu");
  session.previous_expansions = std::make_shared<EntryExpansions>(
      std::vector<std::vector<Expansion>>{{}}, std::vector<std::vector<GlossLink>>{});
  session.query = "talo";
  session.selected_match = 5;
  run_query(session);
  EXPECT_EQ(session.selected_match, 0u);
  EXPECT_EQ(session.selected_inflection, 0u);
  EXPECT_EQ(session.focus, Pane::Matches);
  EXPECT_FALSE(session.previous_headword);
  EXPECT_FALSE(session.previous_entry);
  EXPECT_FALSE(session.previous_expansions);
  EXPECT_EQ(session.shown_headword, "talo");

  // Also for an empty query.
  session.previous_headword = "kuu";
  session.query.clear();
  run_query(session);
  EXPECT_FALSE(session.previous_headword);
  EXPECT_FALSE(session.shown_headword);
  EXPECT_FALSE(session.no_results);
}

TEST(RunQueryTest, ExpansionsAndLinksAreThoseOfTheShownEntry) {
  Session session = session_after_query("taloa");
  ASSERT_EQ(session.shown_headword, "taloa");
  const Lexicon& lex = fixture_lexicon();
  std::vector<std::string_view> glosses = {"partitive singular of talo"};
  ASSERT_TRUE(session.expansions);
  EXPECT_EQ(session.expansions->all_expansions(), expand_entry("taloa", glosses, lex));
  EXPECT_EQ(session.expansions->all_links(), link_entry("taloa", *session.shown_entry, lex));
  ASSERT_EQ(session.expansions->all_links().size(), 1u);
  EXPECT_THAT(session.expansions->links_of(0), ElementsAre(GlossLink{"talo", 22, 26}));
}

// --- show_selection ----------------------------------------------------------

// A marker that a recomputation would replace.
std::shared_ptr<EntryExpansions> marker() {
  return std::make_shared<EntryExpansions>(
      std::vector<std::vector<Expansion>>{},
      std::vector<std::vector<GlossLink>>{{{"marker", 0, 1}}});
}

TEST(ShowSelectionTest, FollowsTheFocusedSelection) {
  struct Step {
    Pane focus;
    uint32_t match, inflection;
    std::optional<std::string> shown;
    bool recomputed;  // expansions and links replaced, scroll back at 0
  };
  // taloa: matches [taloa]; rows (taloa ~> talo), (taloa ~> taloa).
  const Step steps[] = {
      {Pane::Matches, 0, 0, "taloa", false},       // already shown by run_query
      {Pane::Inflections, 0, 1, "taloa", false},   // same headword, other pane
      {Pane::Inflections, 0, 0, "talo", true},
      {Pane::Inflections, 0, 0, "talo", false},
      {Pane::Matches, 0, 0, "taloa", true},
  };
  Session session = session_after_query("taloa");
  for (size_t i = 0; i < std::size(steps); ++i) {
    const Step& s = steps[i];
    SCOPED_TRACE("step " + std::to_string(i));
    session.focus = s.focus;
    session.selected_match = s.match;
    session.selected_inflection = s.inflection;
    const std::shared_ptr<EntryExpansions> kept = marker();
    session.expansions = kept;
    session.entry_scroll = 7;
    show_selection(session);
    EXPECT_EQ(session.shown_headword, s.shown);
    ASSERT_TRUE(session.shown_entry);
    EXPECT_EQ(*session.shown_entry, *fixture_lexicon().entry_of(*s.shown));
    EXPECT_EQ(session.expansions == kept, !s.recomputed);
    EXPECT_EQ(session.entry_scroll, s.recomputed ? 0 : 7);
  }
}

TEST(ShowSelectionTest, SameHeadwordWithoutEntryIsLookedUpAgain) {
  Session session = session_after_query("talo");
  session.shown_entry.reset();
  session.expansions.reset();
  session.entry_scroll = 3;
  show_selection(session);
  EXPECT_EQ(session.shown_entry, fixture_lexicon().entry_of("talo"));
  ASSERT_TRUE(session.expansions);
  EXPECT_EQ(session.expansions->all_links(),
            link_entry("talo", *session.shown_entry, fixture_lexicon()));
  EXPECT_EQ(session.entry_scroll, 3) << "the headword did not change";
}

TEST(ShowSelectionTest, NothingToShowClearsTheEntryAndKeepsTheScroll) {
  struct Case {
    std::string query;
    Pane focus;
    uint32_t inflection;
  };
  const Case cases[] = {
      {"xyzq", Pane::Matches, 0},         // no match and no form
      {"rivin", Pane::Matches, 0},        // no match, and not a form itself
      {"taloa", Pane::Inflections, 3},    // selection past the rows
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("query: " + c.query);
    Session session = session_after_query("kuu");
    ASSERT_TRUE(session.shown_entry);
    session.query = c.query;
    session.matches = search_matches(fixture_lexicon().glosses, c.query, 100);
    session.inflection_rows = rows_for(c.query);
    session.focus = c.focus;
    session.selected_inflection = c.inflection;
    session.entry_scroll = 9;
    session.previous_headword = "olla";
    show_selection(session);
    EXPECT_FALSE(session.shown_headword);
    EXPECT_FALSE(session.shown_entry);
    EXPECT_FALSE(session.expansions);
    EXPECT_EQ(session.entry_scroll, 9);
    EXPECT_EQ(session.previous_headword, "olla") << "not show_selection's to clear";
  }
}

// The fallback to the typed text's bases, on a lexicon whose entries can be
// missing or damaged.
TEST(ShowSelectionTest, FallbackPrefersTheFirstBaseWithAnEntry) {
  using testing::HandForm;
  using testing::HandHeadword;
  using testing::HandPastEnd;
  using testing::HandRawRecord;
  using testing::HandRecord;
  std::vector<HandHeadword> hw = {
      {"kala", HandRecord{{{0, {"fish"}}}}},
      {"kalo", HandPastEnd{}},                   // offset past the records
      {"kalu", HandRawRecord{{1, 9, 0}}},        // pos_idx out of range
      {"kuha", HandRecord{{}}},                  // an entry without groups
  };
  const uint64_t multi = uint64_t{1} << 31;
  std::vector<HandForm> forms = {
      {"kalat", {}, multi | 0},   // kalo, kalu, kala
      {"kalot", {}, multi | 1},   // kalu, kalo
      {"kuhat", {}, multi | 2},   // kalo, kuha
      {"kulut", {}, 9},           // unresolvable
  };
  auto lex = testing::build_hand_lexicon(hw, forms, {{1, 2, 0}, {2, 1}, {1, 3}});
  ASSERT_TRUE(lex->lexicon);

  struct Case {
    std::string query;
    std::optional<std::string> shown;
    bool has_entry;
    size_t glosses;  // lists of expansions and of links
  };
  const Case cases[] = {
      {"kalat", "kala", true, 1},
      // No base has an entry: the first base is named without one.
      {"kalot", "kalu", false, 0},
      // An entry without groups is an entry.
      {"kuhat", "kuha", true, 0},
      {"kulut", std::nullopt, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("query: " + c.query);
    Session session = make_session(*lex->lexicon);
    session.query = c.query;
    run_query(session);
    EXPECT_THAT(session.matches, IsEmpty());
    EXPECT_EQ(session.shown_headword, c.shown);
    EXPECT_EQ(session.shown_entry.has_value(), c.has_entry);
    EXPECT_EQ(session.expansions != nullptr, c.has_entry);
    if (session.expansions) {
      EXPECT_EQ(session.expansions->all_expansions().size(), c.glosses);
      EXPECT_EQ(session.expansions->all_links().size(), c.glosses);
    }
  }

  // A selected headword whose record does not decode is named without entry,
  // and dropping back to it from an entry resets the scroll.
  Session session = make_session(*lex->lexicon);
  session.query = "kal";
  run_query(session);
  ASSERT_THAT(session.matches, ElementsAre("kala", "kalo", "kalu"));
  EXPECT_TRUE(session.shown_entry);
  session.entry_scroll = 4;
  session.selected_match = 2;
  show_selection(session);
  EXPECT_EQ(session.shown_headword, "kalu");
  EXPECT_FALSE(session.shown_entry);
  EXPECT_FALSE(session.expansions);
  EXPECT_EQ(session.entry_scroll, 0);
}

}  // namespace
}  // namespace kvm

namespace kvm {
namespace {

// A headword shown again goes on with the expansions and links kept for it
// among the recent ones: the same as computed afresh, whatever came in
// between and however far the earlier showing had computed them.
TEST(ShowSelectionTest, HeadwordShownAgainHasTheExpansionsOfAFreshComputation) {
  const Lexicon& lex = fixture_lexicon();
  Session session = make_session(lex);
  for (const char* q : {"taloa", "kuu", "talo", "taloa", "kuusi", "taloa", "talo"}) {
    SCOPED_TRACE(q);
    session.query = q;
    run_query(session);
    ASSERT_TRUE(session.shown_entry);
    std::vector<std::string_view> glosses;
    for (const PosGroup& g : session.shown_entry->groups)
      for (const std::string& t : g.glosses) glosses.push_back(t);
    ASSERT_TRUE(session.expansions);
    EXPECT_EQ(session.expansions->all_expansions(),
              expand_entry(*session.shown_headword, glosses, lex));
    EXPECT_EQ(session.expansions->all_links(),
              link_entry(*session.shown_headword, *session.shown_entry, lex));
  }
}

TEST(ExpansionCacheTest, KeepsTheMostRecentAndForgetsAnotherLexicon) {
  const Lexicon& lex = fixture_lexicon();
  const Lexicon other;
  ExpansionCache cache;
  auto result = [](const std::string& target) {
    return std::make_shared<EntryExpansions>(std::vector<std::vector<Expansion>>{},
                                             std::vector<std::vector<GlossLink>>{{GlossLink{target, 0, 1}}});
  };
  EXPECT_EQ(cache.find(lex, "a"), nullptr);
  for (size_t i = 0; i <= ExpansionCache::kCapacity; ++i)
    cache.put(lex, "w" + std::to_string(i), result("t" + std::to_string(i)));
  // The first one put is the least recently used and went.
  EXPECT_EQ(cache.find(lex, "w0"), nullptr);
  ASSERT_NE(cache.find(lex, "w1"), nullptr);
  EXPECT_EQ(cache.find(lex, "w1")->links_of(0)[0].target, "t1");
  // Used just now, w1 outlives w2 when one more comes.
  cache.put(lex, "x", result("x"));
  EXPECT_NE(cache.find(lex, "w1"), nullptr);
  EXPECT_EQ(cache.find(lex, "w2"), nullptr);
  // Putting a headword again replaces its result.
  cache.put(lex, "x", result("y"));
  EXPECT_EQ(cache.find(lex, "x")->links_of(0)[0].target, "y");
  // A copy (of an Session, say) starts empty; the original keeps what it had.
  ExpansionCache copy = cache;
  EXPECT_EQ(copy.find(lex, "x"), nullptr);
  EXPECT_NE(cache.find(lex, "x"), nullptr);
  // Asked about another lexicon, the cache forgets everything.
  EXPECT_EQ(cache.find(other, "x"), nullptr);
  EXPECT_EQ(cache.find(lex, "x"), nullptr);
}

}  // namespace
}  // namespace kvm
