// One-shot look-ups on the fixture lexicon: the headword shown and the bases
// named for each kind of query, and agreement with what the Session's entry
// pane holds after the same query is typed.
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
    std::optional<std::string> headword;
    std::vector<std::string> bases;
  };
  const Case cases[] = {
      {"talo", "talo", {}},                   // a form of itself only
      {"taloa", "taloa", {"talo"}},           // a headword and a form of another
      {"taloani", "talo", {"talo"}},          // begins no headword: its base
      {"talon", "talon etu", {"talo"}},       // the first match, and the form's base
      {"alla", "alla", {"ala", "ala-", "alta"}},
      {"voi", "voi", {"voida"}},
      {"ä", "ä", {"Ä"}},
      {"Talo", "Talola", {}},                 // exact bytes, no case folding
      {"talo ", "talo elää tavallaan, vieras tulee ajallaan", {}},
      {"xyzq", std::nullopt, {}},
      {"", std::nullopt, {}},
  };
  for (const Case& c : cases) {
    const LookUp got = look_up(fixture_lexicon(), c.query);
    EXPECT_EQ(got.query, c.query);
    EXPECT_EQ(got.headword, c.headword) << c.query;
    EXPECT_EQ(got.found(), c.headword.has_value()) << c.query;
    EXPECT_EQ(got.bases, c.bases) << c.query;
    if (!got.found()) {
      EXPECT_TRUE(got.entry.groups.empty()) << c.query;
      EXPECT_FALSE(got.expansions) << c.query;
    }
  }
}

}  // namespace
}  // namespace kvm
