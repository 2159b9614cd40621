// The texts of the TSV's G lines: every tag the data build gives a form is
// named by a text of its own, which reads back as that tag.
#include "tools/lexdata/tag_names.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace kvm::lexdata {
namespace {

TEST(TagNames, EveryKnownTagReadsBackFromItsOwnText) {
  std::map<std::string, InflectionTag> seen;
  for (const InflectionTag& t : known_tags()) {
    const std::string text = tag_text(t);
    auto [at, added] = seen.emplace(text, t);
    EXPECT_TRUE(added) << "\"" << text << "\" names two tags";
    const std::optional<InflectionTag> back = tag_of_text(text);
    ASSERT_TRUE(back) << text;
    EXPECT_EQ(*back, t) << text;
  }
  EXPECT_GT(seen.size(), 2000u);
}

TEST(TagNames, TextsOfFormOfEntriesAndNothingElse) {
  struct Case {
    const char* text;
    bool known;
  };
  const Case cases[] = {
      {"inessive plural", true},
      {"accusative singular", true},
      {"first-person plural present indicative", true},
      {"second-person singular imperative", true},
      {"present indicative connegative", true},
      {"passive past indicative", true},
      {"inessive of the third infinitive", true},
      {"comparative degree", true},
      {"adverb", true},
      {"inessive singular with first-person singular possessive suffix", true},
      {"", true},  // the word itself
      {"inessive", false},
      {"plural inessive", false},
      {"Inessive plural", false},
      {"inessive plural ", false},
  };
  for (const Case& c : cases) EXPECT_EQ(tag_of_text(c.text).has_value(), c.known) << c.text;
  EXPECT_EQ(tag_of_text(""), InflectionTag{});
}

}  // namespace
}  // namespace kvm::lexdata
