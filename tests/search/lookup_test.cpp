// One-shot look-ups on the fixture lexicon: the headword shown and the bases
// named for each kind of query, read as a complete word and as a word being
// typed, and one session serving many look-ups.
#include "search/lookup.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/session.h"
#include "search/search.h"
#include "tests/search/printers.h"
#include "tests/support/lexicon.h"
#include "util/utf8.h"

namespace kvm {
namespace {

using testing::fixture_lexicon;

TEST(LookUpTest, HeadwordShownAndBasesNamed) {
  struct Case {
    std::string query;
    std::optional<std::string> headword;  // a complete word
    std::optional<std::string> typed;     // the beginning of one
    std::vector<std::string> bases;
  };
  const Case cases[] = {
      {"talo", "talo", "talo", {}},             // a form of itself only
      {"taloa", "taloa", "taloa", {"talo"}},    // a headword and a form of another
      {"taloani", "talo", "talo", {"talo"}},    // begins no headword: its base
      // A form that begins a headword: its base, or the first match.
      {"talon", "talo", "talon etu", {"talo"}},
      {"alla", "alla", "alla", {"ala", "ala-", "alta"}},
      {"voi", "voi", "voi", {"voida"}},
      {"ä", "ä", "ä", {"Ä"}},
      // Another case that is a key; while typing, its row first.
      {"Talo", "talo", "talo", {}},
      {"Talol", std::nullopt, "Talola", {}},
      {"talo ", "talo", "talo elää tavallaan, vieras tulee ajallaan", {}},
      {"xyzq", std::nullopt, std::nullopt, {}},
      {"", std::nullopt, std::nullopt, {}},
  };
  for (const Case& c : cases) {
    const LookUp typed = look_up(fixture_lexicon(), c.query, LookUpOptions{nullptr, false, false});
    EXPECT_EQ(typed.headword, c.typed) << c.query;
    const LookUp got = look_up(fixture_lexicon(), c.query);
    EXPECT_EQ(got.query, c.query);
    EXPECT_EQ(got.headword, c.headword) << c.query;
    EXPECT_EQ(got.found(), c.headword.has_value()) << c.query;
    EXPECT_EQ(got.bases, c.bases) << c.query;
    if (!got.found()) {
      EXPECT_TRUE(got.entry.groups.empty()) << c.query;
      EXPECT_TRUE(got.expansions.empty()) << c.query;
    }
  }
}

// The command line looks every word up in one session: each answer is that
// of a fresh session.
TEST(LookUpTest, OneSessionAnswersEveryWordAsAFreshOneWould) {
  Session session = make_session(fixture_lexicon());
  session.complete_words = true;
  for (const char* query : {"taloa", "kohdevalikko", "Talossa", "talo", "xyzq", "taloa", "muassa",
                            "alla", "muassa"}) {
    for (bool compact : {false, true}) {
      const LookUp fresh = look_up(fixture_lexicon(), query, LookUpOptions{nullptr, true, compact});
      const LookUp again = look_up(session, query, compact);
      EXPECT_EQ(again.headword, fresh.headword) << query;
      EXPECT_EQ(again.entry, fresh.entry) << query;
      EXPECT_EQ(again.expansions, fresh.expansions) << query;
      EXPECT_EQ(again.links, fresh.links) << query;
      EXPECT_EQ(again.bases, fresh.bases) << query;
      EXPECT_EQ(again.analysis, fresh.analysis) << query;
    }
  }
}

}  // namespace
}  // namespace kvm
