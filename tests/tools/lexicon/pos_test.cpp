/*
 * Fixes the order of the part-of-speech table and the mapping of two tag vocabularies onto it.
 * Both mappings return an index into kPosNames or nothing, and the same tag can be known to one
 * and unknown to the other.
 */
#include "tools/lexicon/pos.h"

#include <gtest/gtest.h>

namespace kvm::tools {
namespace {

TEST(Pos, TableIsTheGlossStoreOrder) {
  // A name's position is its number, from noun at 0 to devlog at 23, so a name inserted in the
  // middle would renumber those after it.
  const char* expected[] = {"noun", "verb", "adj", "name", "adv", "pron", "phrase", "num",
                            "intj", "proverb", "suffix", "postp", "prefix", "conj",
                            "character", "contraction", "prep", "det", "particle",
                            "interfix", "symbol", "punct", "abbrev", "devlog"};
  // The sizes must agree before the loop, which indexes expected by the size of kPosNames.
  ASSERT_EQ(std::size(expected), kPosNames.size());
  for (size_t i = 0; i < kPosNames.size(); ++i) {
    EXPECT_EQ(kPosNames[i], expected[i]);
    EXPECT_EQ(pos_index(expected[i]), i);
  }
  // "n" is a source tag and not a name in the table; only the tag mapping below turns it into
  // noun.
  EXPECT_EQ(pos_index("n"), std::nullopt);
}

TEST(Pos, MapsSourceTags) {
  struct Case {
    const char* tag;
    const char* dictd;        // nullptr: no counterpart
    const char* wiktextract;  // nullptr: no counterpart
  };
  const Case cases[] = {
      {"n", "noun", nullptr},
      {"v", "verb", nullptr},
      {"pn", "name", nullptr},
      {"adj", "adj", "adj"},
      {"adv", "adv", "adv"},
      {"noun", "noun", "noun"},
      {"name", "name", "name"},
      {"interjection", "intj", nullptr},
      {"intj", "intj", "intj"},
      {"numeral", "num", nullptr},
      {"pronoun", "pron", nullptr},
      {"postposition", "postp", nullptr},
      {"conjunction", "conj", nullptr},
      {"preposition", "prep", nullptr},
      {"determiner", "det", nullptr},
      {"article", "det", "det"},
      {"abbreviation", "abbrev", nullptr},
      {"phraseologicalUnit", "phrase", nullptr},
      {"idiom", "phrase", nullptr},
      {"proverb", "proverb", "proverb"},
      {"", "phrase", nullptr},
      {"prep_phrase", nullptr, "phrase"},
      {"letter", nullptr, "character"},
      {"romanization", nullptr, nullptr},
  };
  // Turns an index into its name and a missing one into "-", so a failure prints readable names
  // instead of numbers.
  auto name = [](std::optional<size_t> i) { return i ? std::string(kPosNames[*i]) : "-"; };
  for (const Case& c : cases) {
    EXPECT_EQ(name(pos_of_dictd_tag(c.tag)), c.dictd ? c.dictd : "-") << c.tag;
    EXPECT_EQ(name(pos_of_wiktextract(c.tag)), c.wiktextract ? c.wiktextract : "-") << c.tag;
  }
}

}  // namespace
}  // namespace kvm::tools
