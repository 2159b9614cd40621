#include "core/expand.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvm {
namespace {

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

}  // namespace
}  // namespace kvm
