#include "tools/lexicon/terms.h"

#include <gtest/gtest.h>

namespace kvm::tools {
namespace {

TEST(Terms, CleansOrRejectsFinnishItems) {
  struct Case {
    const char* item;
    const char* term;  // nullptr: rejected
  };
  const Case cases[] = {
      {"talo", "talo"},
      {"suora kulma", "suora kulma"},
      {"todistus-", "todistus-"},
      {"[[esi-isä|esi-isien]] palvonta", "esi-isien palvonta"},
      {"[[valo-ohjattu]] suojatie", "valo-ohjattu suojatie"},
      {"heittää (maahan)", "heittää"},
      {"(siinä on) paraskin puhuja", "paraskin puhuja"},
      {"ottaa (+ elative) sisälmykset (pois)", "ottaa sisälmykset"},
      {"rauta(III)sulfaatti", "rauta(III)sulfaatti"},
      {"mitä kello on?", "mitä kello on?"},
      {"sisään/ulostulo", "sisään/ulostulo"},
      {"5.", nullptr},
      {"23", nullptr},
      {"mitä + superlative", nullptr},
      {"painaa + genitive + mieltä", nullptr},
      {"...[[-n]] sisälle", nullptr},
      {"ettei }} voi rakastaa", nullptr},
      {"sitä luulisi(", nullptr},
      {"apokriininen rauhanen[", nullptr},
      {"/ˈtalo/", nullptr},
      {"tˈalo", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    auto term = clean_finnish_term(c.item);
    if (c.term) {
      ASSERT_TRUE(term) << c.item;
      EXPECT_EQ(*term, c.term) << c.item;
    } else {
      EXPECT_FALSE(term) << c.item << " -> " << term.value_or("");
    }
  }
}

TEST(Terms, SplitsLinesAtTopLevelCommas) {
  EXPECT_EQ(split_items("sepite, tekaistu juttu,valhe ,  "),
            (std::vector<std::string_view>{"sepite", "tekaistu juttu", "valhe"}));
  EXPECT_EQ(split_items("ottaa (esim., kiinni), [[a|b, c]]"),
            (std::vector<std::string_view>{"ottaa (esim., kiinni)", "[[a|b, c]]"}));
  EXPECT_EQ(finnish_terms("talo, 5., talo (iso), koti"),
            (std::vector<std::string>{"talo", "koti"}));
}

TEST(Terms, DropsWikiAnchorsFromEnglish) {
  EXPECT_EQ(clean_english_translation("albuminuria#Englanti"), "albuminuria");
  EXPECT_EQ(clean_english_translation("#Englanti, Cornish hurling, hurling the ball"),
            "Cornish hurling, hurling the ball");
  EXPECT_EQ(clean_english_translation("minute# Idiomit"), "minute");
  EXPECT_EQ(clean_english_translation("#Suomi"), "");
  EXPECT_EQ(clean_english_translation("to suck (transitive, liquid), to draw"),
            "to suck (transitive, liquid), to draw");
}

}  // namespace
}  // namespace kvm::tools
