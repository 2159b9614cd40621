// The loaded fixture lexicon: entries and bases as the other modules see
// them.
#include "core/morphology.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/lexicon.h"
#include "tests/support/support.h"

namespace kvm {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Reads the shared fixture lexicon through its lookups: entries by headword, bases by form text,
// and bases by stored value. The tests take it by const reference and only read it, so they can
// run in any order. A headword's id is its position in base_words, and that order also decides the
// order in which the bases of a form are listed. The last two tests check this numbering and the
// layout of the stored values directly.
TEST(FixtureLexicon, EntriesKeepGroupAndGlossOrder) {
  const Lexicon& lex = testing::fixture_lexicon();
  struct Case {
    const char* headword;
    Entry expected;
  };
  const std::vector<Case> cases = {
      {"talo",
       {{{"noun",
          {"building", "farm, homestead",
           "house (building meant to serve as a human abode)"}}}}},
      {"taloa", {{{"noun", {"partitive singular of talo"}}}}},
      {"ja",
       {{{"adv", {"also, as well"}},
         {"conj", {"and"}},
         {"noun", {"AND (logic gate or connector)"}}}}},
      {"kuusi",
       {{{"num", {"six"}},
         {"noun", {"spruce", "second-person singular possessive form of kuu"}}}}},
      {"talo elää tavallaan, vieras tulee ajallaan",
       {{{"proverb",
          {"every house has its own ways, and a guest arrives in their own "
           "time"}}}}},
      {"-maan", {{{"suffix", {"illative singular of -maa"}}}}},
      {"Ä", {{{"character", {"The twenty-eighth letter of the Finnish alphabet."}}}}},
  };
  for (const auto& c : cases) {
    auto entry = lex.entry_of(c.headword);
    // Stops the test before the optional is dereferenced on the next line.
    ASSERT_TRUE(entry.has_value()) << c.headword;
    EXPECT_EQ(*entry, c.expected) << c.headword;
  }
}

// Lookup is by exact text: "Talo" differs in case, "talo " by a trailing space, and "tal" is a
// mere prefix. "taloani" is a known form of "talo", yet being a form gives it no entry.
TEST(FixtureLexicon, TextsThatAreNoHeadwordHaveNoEntry) {
  const Lexicon& lex = testing::fixture_lexicon();
  for (const char* text : {"", "taloani", "Talo", "talo ", "tal", "xyzzy", "ks"})
    EXPECT_FALSE(lex.entry_of(text).has_value()) << '"' << text << '"';
}

TEST(FixtureLexicon, BasesOfFormsInHeadwordOrder) {
  const Lexicon& lex = testing::fixture_lexicon();
  struct Case {
    const char* form;
    std::vector<std::string_view> bases;
  };
  // Bases come in byte order of the headword, not in alphabetical order of the language. "Ä" is C3
  // 84 in UTF-8 and "ä" is C3 A4, so the capital comes first; "ala" precedes "ala-" because a
  // prefix sorts before the longer text. ElementsAreArray compares positions, so a wrong order
  // fails too.
  const std::vector<Case> cases = {
      {"talo", {"talo"}},
      {"talossa", {"talo", "talossa"}},
      {"taloa", {"talo", "taloa"}},
      {"kuusi", {"kuu", "kuusi"}},
      {"on", {"olla", "on"}},
      {"voi", {"voi", "voida"}},
      {"ä", {"Ä", "ä"}},
      {"alla", {"ala", "ala-", "alla", "alta"}},
      {"taloani", {"talo"}},  // a form that begins no headword
      {"talo elää tavallaan, vieras tulee ajallaan",
       {"talo elää tavallaan, vieras tulee ajallaan"}},
      // A headword is no form of itself unless the lexicon says so.
      {"juoksu", {}},
      {"", {}},
      {"xyzzy", {}},
      {"tal", {}},
  };
  for (const auto& c : cases)
    EXPECT_THAT(lex.bases_of(c.form), ElementsAreArray(c.bases)) << c.form;
}

TEST(FixtureLexicon, HeadwordIdsFollowTheIndexOrder) {
  const Lexicon& lex = testing::fixture_lexicon();
  const auto& words = lex.inflections.base_words;
  ASSERT_EQ(words.size(), lex.headword_count());
  // Looks for a neighbouring pair that is equal or descending; finding none proves the list sorted
  // and free of duplicates at once.
  EXPECT_TRUE(std::adjacent_find(words.begin(), words.end(),
                                 [](const std::string& a, const std::string& b) {
                                   return a >= b;
                                 }) == words.end())
      << "base_words must be strictly ascending in byte order";
  // Every headword has an entry; every id resolves back to its headword.
  for (uint32_t id = 0; id < words.size(); ++id) {
    EXPECT_TRUE(lex.entry_of(words[id]).has_value()) << words[id];
    // A plain id is itself a valid stored value: with bit 31 clear it names a single headword, so
    // id 0 must give back words[0].
    auto bases = lex.bases_of_value(id);
    ASSERT_TRUE(bases.ok());
    EXPECT_THAT(*bases, ElementsAre(words[id]));
  }
  EXPECT_TRUE(lex.has_inflections());
  EXPECT_GT(lex.form_count(), 0u);
}

TEST(FixtureLexicon, HighBitsOfAStoredValueAreIgnored) {
  const Lexicon& lex = testing::fixture_lexicon();
  auto code = lex.inflections.forms.get("talossa");
  ASSERT_TRUE(code.has_value());
  // Bit 31 marks a value that refers to a list of bases. Comparing the whole shifted value with 1
  // also shows that no bit above 31 is set yet, so the OR below really changes the value.
  EXPECT_EQ(*code >> 31, 1u) << "talossa has several bases";
  // Tries the lowest ignored bit alone, then all 32 of them. The low half stays the same, so the
  // bases must too.
  for (uint64_t high : {uint64_t{1} << 32, uint64_t{0xffffffff} << 32}) {
    auto bases = lex.bases_of_value(*code | high);
    ASSERT_TRUE(bases.ok()) << bases.error().message;
    EXPECT_THAT(*bases, ElementsAre("talo", "talossa"));
  }
}

}  // namespace
}  // namespace kvm
