// The English search over the fixture's English index: the keys that begin
// with the typed text, the ranked Finnish headwords of a key with their first
// glosses, and what English mode's query run leaves in the Session.
#include "search/english.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/session.h"
#include "tests/support/lexicon.h"

namespace kvm {
namespace {

using testing::fixture_english_index;
using testing::fixture_lexicon;
using Strings = std::vector<std::string>;

// The default limit of 100 is above the number of matches for the fixture's other queries, so it
// cuts only "row".
Strings keys_of(std::string_view query, size_t limit = 100) {
  return search_english_keys(fixture_english_index(), query, limit);
}

// "headword | gloss" per row.
Strings rows_of(std::string_view key, size_t limit = 100) {
  Strings out;
  for (const EnglishRow& r :
       english_rows_of(fixture_english_index(), fixture_lexicon(), key, limit))
    out.push_back(std::string(r.headword) + " | " + std::string(r.gloss));
  return out;
}

// The session keeps a pointer to the index, so the fixture must hand out an object that outlives
// it. Both the index and the mode are set before a test runs a query.
Session english_session() {
  Session session = make_session(fixture_lexicon());
  session.english_index = &fixture_english_index();
  session.mode = Mode::English;
  return session;
}

TEST(SearchEnglishKeys, KeysThatBeginWithTheFoldedQueryInByteOrder) {
  struct Case {
    std::string query;
    Strings keys;
  };
  // Folding lowers "STATION W", and its space counts as part of the prefix, which leaves out plain
  // "station". "stations" finds nothing because the key must begin with the query, not the
  // reverse. An empty query gives no keys instead of the whole index.
  const Case cases[] = {
      {"station", {"station", "station wagon"}},
      {"STATION W", {"station wagon"}},
      {"railway", {"railway", "railway station"}},
      {"hous", {"house", "house wine", "household", "housekeeping"}},
      {"stations", {}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(keys_of(c.query), c.keys) << c.query;
  // The limit cuts the sorted list from the end. A space sorts before letters, so "house wine"
  // precedes "household" and is the second key kept.
  EXPECT_EQ(keys_of("hous", 2), (Strings{"house", "house wine"}));
  EXPECT_EQ(keys_of("station", 1), Strings{"station"});
  EXPECT_EQ(keys_of("s", 3), (Strings{"see", "short", "short for 400 metrin juoksu"}));
  // "row" and "row 0" to "row 104": the pane's hundred end inside them.
  const Strings row = keys_of("row");
  // There are 106 matching keys, so six are dropped. In byte order "row 10" and "row 100" to "row
  // 104" come before "row 11", which moves "row 9" to index 95 and "row 93" to index 99, the last
  // one kept.
  ASSERT_EQ(row.size(), 100u);
  EXPECT_EQ(row[1], "row 0");
  EXPECT_EQ(row[3], "row 10");  // byte order, not numbers
  EXPECT_EQ(row[99], "row 93");
}

TEST(EnglishRowsOf, RankedHeadwordsWithTheGlossTheKeyCameFrom) {
  EXPECT_EQ(rows_of("station"), (Strings{"asema | location, station",
                                         "asemapaikka | station (assigned post)",
                                         "farmari | station wagon, estate car",
                                         "rautatieasema | railway station"}));
  // A smaller limit keeps the front of the same order.
  EXPECT_EQ(rows_of("station", 2), (Strings{"asema | location, station",
                                            "asemapaikka | station (assigned post)"}));
  // The gloss that gave the key, not the headword's first.
  EXPECT_EQ(rows_of("homestead"), Strings{"talo | farm, homestead"});
  // The key drops the infinitive's "to ", while the gloss shown keeps it.
  EXPECT_EQ(rows_of("be"), Strings{"olla | to be"});
  EXPECT_EQ(rows_of("no such key"), Strings{});
  // Only the key search folds its query, so a caller must pass a key as the index spells it.
  EXPECT_EQ(rows_of("Station"), Strings{});  // keys are looked up as given
}

TEST(EnglishRowsOf, AKeyListsItsBestHundred) {
  const Strings row = rows_of("row");
  ASSERT_EQ(row.size(), 100u);
  // The zero-padded headwords sort in numeric order, unlike the keys "row 0", "row 1", "row 10".
  EXPECT_EQ(row.front(), "rivi000 | row 0");
  EXPECT_EQ(row.back(), "rivi099 | row 99");
}

TEST(EnglishRowsOf, TheFormOfSensesGiveNoKeys) {
  for (const char* key : {"partitive", "partitive singular of talo", "illative", "indicative"})
    EXPECT_EQ(rows_of(key), Strings{}) << key;
}

TEST(EnglishPart, TheGlossWithoutItsFinnishDefinitions) {
  // The escapes are the UTF-8 bytes of the dash that starts the Finnish definition. The space
  // before the dash is cut as well.
  EXPECT_EQ(english_part("location, station \xE2\x80\x94 paikka"), "location, station");
  EXPECT_EQ(english_part("railway station"), "railway station");
  EXPECT_EQ(english_part(""), "");
}

TEST(RunEnglishQuery, ListsKeysAndRowsAndShowsTheFirstRowsEntry) {
  Session session = english_session();
  session.query = "Station";
  session.previous_headword = "talo";  // kept by an Enter before
  session.previous_entry = Entry{};
  run_english_query(session);
  EXPECT_EQ(session.english.keys, (Strings{"station", "station wagon"}));
  EXPECT_EQ(session.english.selected_key, 0u);
  ASSERT_EQ(session.english.rows.size(), 4u);
  EXPECT_EQ(session.english.rows[0].headword, "asema");
  EXPECT_EQ(session.english.selected_row, 0u);
  EXPECT_EQ(session.english.focus, Pane::Matches);
  EXPECT_FALSE(session.no_results);
  EXPECT_EQ(session.shown_headword, "asema");
  ASSERT_TRUE(session.shown_entry);
  EXPECT_EQ(session.shown_entry->groups[0].glosses[0], "location, station");
  EXPECT_FALSE(session.previous_headword);
  EXPECT_FALSE(session.previous_entry);

  // The caller moves the selection first. select_english_key then refills the rows for that key
  // and shows the entry of the first one.
  session.english.selected_key = 1;
  select_english_key(session);
  ASSERT_EQ(session.english.rows.size(), 1u);
  EXPECT_EQ(session.shown_headword, "farmari");

  session.query = "qqq";
  run_english_query(session);
  // The rows and entry left by "station wagon" must go too, or the panes would show results of an
  // older query.
  EXPECT_TRUE(session.no_results);
  EXPECT_TRUE(session.english.keys.empty());
  EXPECT_TRUE(session.english.rows.empty());
  EXPECT_FALSE(session.shown_headword);

  session.query = "";
  run_english_query(session);
  // An empty query is not a failed search, so the flag set by "qqq" is cleared.
  EXPECT_FALSE(session.no_results);
  EXPECT_FALSE(session.shown_headword);
}

TEST(ShowEnglishSelection, TheSameHeadwordKeepsItsEntryAndScroll) {
  Session session = english_session();
  session.query = "farm";  // the one key "farm", of talo
  run_english_query(session);
  ASSERT_EQ(session.shown_headword, "talo");
  // A nonzero scroll makes a reset visible in the checks below.
  session.entry_scroll = 3;
  session.english.selected_key = 0;
  select_english_key(session);
  EXPECT_EQ(session.entry_scroll, 3u);
  // The key changes from "farm" to "house", but the first row is still "talo", so the scroll stays
  // at 3.
  session.query = "house";
  run_english_query(session);
  ASSERT_EQ(session.shown_headword, "talo");
  EXPECT_EQ(session.entry_scroll, 3u);
  // The second row has another headword, so its entry replaces the old one and starts from the
  // top.
  session.english.selected_row = 1;
  show_english_selection(session);
  EXPECT_EQ(session.shown_headword, "house");
  EXPECT_EQ(session.entry_scroll, 0u);
  ASSERT_TRUE(session.shown_entry);
  // The entry comes with the expansions and links of the Finnish search.
  ASSERT_TRUE(session.expansions);
  EXPECT_EQ(session.expansions->gloss_count(), 1u);
  EXPECT_EQ(session.expansions->all_links().size(), 1u);
}

TEST(LookUpEnglish, TheKeyTypingSelectsAndItsRows) {
  // The unfinished word selects the first key that begins with it, and the result keeps the typed
  // text beside that key.
  EnglishLookUp found = look_up_english(fixture_lexicon(), fixture_english_index(), "statio");
  ASSERT_TRUE(found.found());
  EXPECT_EQ(found.key, "station");
  EXPECT_EQ(found.query, "statio");
  ASSERT_EQ(found.rows.size(), 4u);
  EXPECT_EQ(found.rows[3].headword, "rautatieasema");
  EnglishLookUp none = look_up_english(fixture_lexicon(), fixture_english_index(), "xyzq");
  EXPECT_FALSE(none.found());
  EXPECT_TRUE(none.rows.empty());
}

}  // namespace
}  // namespace kvm
