// The gloss shown beside a headword under an English key: the one the key
// was made of, whole heads before words of a head, in entry order.
#include "search/english_gloss.h"

#include <gtest/gtest.h>

namespace kvm {
namespace {

TEST(MatchingGloss, TheGlossTheKeyCameFrom) {
  const Entry kanava{{{"noun",
                       {"canal — kaivettu vesiväylä", "channel (television station)",
                        "radio station, TV channel — lähetyskanava"}}}};
  const Entry asema{{{"noun", {"position, status", "station — paikka, jossa pysähdytään"}}}};
  const Entry juosta{{{"verb", {"to run — liikkua nopeasti", "to flee"}}}};
  const Entry farmari{{{"noun", {"farmer — maanviljelijä"}}, {"noun", {"station wagon"}}}};
  struct Case {
    const Entry* entry;
    std::string_view key;
    std::string_view expected;
  };
  const Case cases[] = {
      // A whole head wins over an earlier gloss that has the key as a word.
      {&asema, "station", "station — paikka, jossa pysähdytään"},
      {&kanava, "radio station", "radio station, TV channel — lähetyskanava"},
      // A content word of a head; the parenthesised sense is no head.
      {&kanava, "station", "radio station, TV channel — lähetyskanava"},
      {&farmari, "station", "station wagon"},
      {&farmari, "wagon", "station wagon"},
      // A verb's heads drop the infinitive's "to ".
      {&juosta, "flee", "to flee"},
      {&juosta, "run", "to run — liikkua nopeasti"},
      // The Finnish definitions give no keys.
      {&kanava, "vesiväylä", "canal — kaivettu vesiväylä"},
      // No gloss made the key (an English-Finnish translation): the first.
      {&asema, "depot", "position, status"},
  };
  for (const Case& c : cases) EXPECT_EQ(matching_gloss(*c.entry, c.key), c.expected) << c.key;
  EXPECT_EQ(matching_gloss(Entry{}, "station"), "");
}

}  // namespace
}  // namespace kvm
