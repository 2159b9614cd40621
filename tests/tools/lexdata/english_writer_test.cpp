// The English index as the writer makes it: which keys a gloss and an
// English headword give, and how the headwords under a key are ranked, read
// back through the program's reader.
#include "tools/lexdata/english_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "index/english_index.h"
#include "index/fst_stream.h"
#include "tools/lexdata/lexicon_writer.h"

namespace kvm::lexdata {
namespace {

using Strings = std::vector<std::string>;

TEST(EnglishGlossHeads, TranslationsUpToTheirSenseLowerCase) {
  struct Case {
    const char* gloss;
    bool verb;
    Strings heads;
  };
  const Case cases[] = {
      {"railway station", false, {"railway station"}},
      {"house (building meant to serve as a human abode)", false, {"house"}},
      {"location, station — paikka, joka toimii jonkin toiminnon sijoitusalueena", false,
       {"location", "station"}},
      {"farm, homestead", false, {"farm", "homestead"}},
      {"(colloquial) flat, apartment", false, {"flat", "apartment"}},
      {"(dialectal) that", false, {"that"}},
      {"[[sth]] odd", false, {"odd"}},
      // Commas inside the sense do not split the gloss.
      {"bank (of a river, a lake); shore", false, {"bank", "shore"}},
      {"Arabian Peninsula", false, {"arabian peninsula"}},
      {"oh!, oh no!", false, {"oh", "oh no"}},
      {"The twenty-eighth letter of the Finnish alphabet.", false,
       {"the twenty-eighth letter of the finnish alphabet"}},
      {"to be", true, {"be"}},
      {"to have (with the adessive), to own", true, {"have", "own"}},
      {"to be", false, {"to be"}},  // only a verb's infinitive loses its "to"
      {"\xC3\x84ITI", false, {"\xC3\xA4iti"}},  // ÄITI
      {"house, House, HOUSE", false, {"house"}},
      {"  spaced   out  ", false, {"spaced out"}},
      {"5, 6.", false, {}},
      {"", false, {}},
      {"(only a label)", false, {}},
      {"iron(III) oxide", false, {"iron(iii) oxide"}},
      {"\xFF", false, {}},  // not UTF-8
  };
  for (const Case& c : cases)
    EXPECT_EQ(english_gloss_heads(c.gloss, c.verb), c.heads) << c.gloss;
}

TEST(EnglishContentWords, WordsThatSaySomethingOfAHeadOfSeveral) {
  struct Case {
    const char* head;
    Strings words;
  };
  const Case cases[] = {
      {"railway station", {"railway", "station"}},
      {"station", {}},
      {"the twenty-eighth letter of the finnish alphabet",
       {"twenty-eighth", "letter", "finnish", "alphabet"}},
      {"give up", {"give"}},
      {"take (something) for granted", {"take", "granted"}},
      {"one's own", {"own"}},
      {"400 metres", {"metres"}},
      {"a b", {}},
      {"blood, sweat and tears", {"blood", "sweat", "tears"}},
      {"\"quoted\" words!", {"quoted", "words"}},
      {"house house", {"house"}},
  };
  for (const Case& c : cases) EXPECT_EQ(english_content_words(c.head), c.words) << c.head;
}

TEST(EnglishKey, TrimmedAndLowerCase) {
  EXPECT_EQ(english_key("  Arabian   Sea "), "arabian sea");
  EXPECT_EQ(english_key("\xC3\x85land"), "\xC3\xA5land");
}

// A lexicon of the given headwords (each with one gloss under "noun" that
// gives no keys), built, and its English index opened with the reader.
class EnglishIndexTest : public ::testing::Test {
 protected:
  void headwords(const Strings& words) {
    for (const std::string& w : words) {
      const std::string_view gloss = "no key";
      ASSERT_TRUE(writer_.add_group(w, "noun", std::span(&gloss, 1)).ok()) << w;
      names_.push_back(w);
    }
    std::sort(names_.begin(), names_.end());
  }
  void gloss(const std::string& headword, const std::string& gloss,
             const std::string& pos = "noun") {
    ASSERT_TRUE(writer_.add_english_gloss(headword, pos, gloss).ok());
  }
  void translation(const std::string& english, const std::string& headword) {
    ASSERT_TRUE(writer_.add_english_translation(english, headword).ok());
  }
  void build() {
    auto files = writer_.build();
    ASSERT_TRUE(files.ok()) << format_report(files.error());
    files_ = std::move(*files);
    auto index = open_english_index(files_.english_bin);
    ASSERT_TRUE(index.ok()) << format_report(index.error());
    index_ = *index;
  }
  // The headwords of a key, best first; {"<absent>"} when it is no key.
  Strings of(std::string_view key) const {
    auto offset = index_.keys.get(key);
    if (!offset) return {"<absent>"};
    std::vector<uint32_t> ids;
    EXPECT_TRUE(index_.append_ids(*offset, ids, 1000).ok()) << key;
    Strings out;
    for (uint32_t id : ids) out.push_back(id < names_.size() ? names_[id] : "<bad id>");
    return out;
  }
  Strings keys() const {
    Strings out;
    FstStream s = stream_all(index_.keys);
    while (auto e = s.next()) out.emplace_back(e->key_chars());
    return out;
  }

  LexiconWriter writer_{LexiconWriterOptions{1}};
  Strings names_;
  LexiconFiles files_;
  EnglishIndex index_;
};

TEST_F(EnglishIndexTest, RankedByTierThenBothSidesThenWeightThenSourceThenLength) {
  headwords({"aab", "aaa", "aaaa", "eeeee", "ff", "zz", "cccccc", "dd", "kaikki"});
  // Whole heads of Finnish-English senses: by length, then bytes.
  gloss("aaaa", "station");
  gloss("aab", "station");
  gloss("aaa", "location, station");
  // One headword with both kinds counts once, by its better one.
  gloss("eeeee", "station (broadcasting)");
  gloss("eeeee", "radio station");
  // A word of a head of the first sense comes before a whole head that only
  // the English-Finnish side gives; the headword that both sides give the
  // key first among those.
  translation("Station", "zz");
  translation("station", "ff");
  gloss("ff", "station wagon");
  gloss("cccccc", "railway station");
  // Words of other heads come last.
  translation("space station", "dd");
  build();

  EXPECT_EQ(of("station"),
            (Strings{"aaa", "aab", "aaaa", "eeeee", "ff", "cccccc", "zz", "dd"}));
  EXPECT_EQ(of("railway station"), Strings{"cccccc"});
  EXPECT_EQ(of("railway"), Strings{"cccccc"});
  EXPECT_EQ(of("space station"), Strings{"dd"});
  EXPECT_EQ(of("location"), Strings{"aaa"});
  EXPECT_EQ(of("radio"), Strings{"eeeee"});
  // The sense, a gloss given only to add_group and other case give no keys.
  EXPECT_EQ(of("broadcasting"), Strings{"<absent>"});
  EXPECT_EQ(of("no key"), Strings{"<absent>"});
  EXPECT_EQ(of("Station"), Strings{"<absent>"});
  EXPECT_EQ(keys(), (Strings{"location", "radio", "radio station", "railway", "railway station",
                             "space", "space station", "station", "station wagon", "wagon"}));
}

TEST_F(EnglishIndexTest, AmongWholeHeadsTheCommonerHeadwordRanksFirst) {
  headwords({"juosta", "käyttää", "paeta", "valua", "pyörittää", "vuotaa"});
  gloss("käyttää", "use, utilise");
  gloss("käyttää", "run");
  gloss("juosta", "run");
  gloss("pyörittää", "run");
  gloss("valua", "run");
  // A word of a main sense, before a whole translation of the other side.
  gloss("vuotaa", "leak, run out");
  translation("run", "paeta");
  // Among whole heads the heavier headword, then the shorter one.
  ASSERT_TRUE(writer_.set_weight("pyörittää", 50).ok());
  ASSERT_TRUE(writer_.set_weight("käyttää", 1000).ok());
  ASSERT_TRUE(writer_.set_weight("valua", 0).ok());
  ASSERT_TRUE(writer_.set_weight("paeta", 5000).ok());
  build();
  EXPECT_EQ(of("run"), (Strings{"käyttää", "pyörittää", "valua", "juosta", "vuotaa", "paeta"}));
  EXPECT_EQ(of("use"), Strings{"käyttää"});
}

TEST_F(EnglishIndexTest, AVerbsInfinitiveIsFoundWithoutItsTo) {
  headwords({"olla", "juosta"});
  gloss("olla", "to be", "verb");
  gloss("juosta", "to run, to jog", "verb");
  build();
  EXPECT_EQ(of("be"), Strings{"olla"});
  EXPECT_EQ(of("run"), Strings{"juosta"});
  EXPECT_EQ(of("jog"), Strings{"juosta"});
  EXPECT_EQ(of("to be"), Strings{"<absent>"});
}

TEST_F(EnglishIndexTest, AKeyKeepsItsBestHundredAndEqualListsAreStoredOnce) {
  Strings words;
  for (int i = 0; i < 150; ++i) {
    std::string w = "w" + std::string(1 + i / 26, 'x') + static_cast<char>('a' + i % 26);
    words.push_back(w);
  }
  headwords(words);
  for (const std::string& w : words) gloss(w, "word");
  gloss("wxa", "lonely");
  gloss("wxa", "solitary");
  build();
  const Strings word = of("word");
  ASSERT_EQ(word.size(), kEnglishListLimit);
  Strings best = words;
  std::stable_sort(best.begin(), best.end(), [](const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
  });
  best.resize(kEnglishListLimit);
  EXPECT_EQ(word, best);
  EXPECT_EQ(files_.english_stats.keys, 3u);
  EXPECT_EQ(files_.english_stats.postings, 152u);
  EXPECT_EQ(files_.english_stats.lists, 2u);
  EXPECT_EQ(index_.keys.get("lonely"), index_.keys.get("solitary"));
}

TEST_F(EnglishIndexTest, ASenseOfAWordThatIsNoHeadwordFailsTheBuild) {
  headwords({"talo"});
  translation("house", "taloo");
  auto files = writer_.build();
  ASSERT_FALSE(files.ok());
  EXPECT_EQ(format_report(files.error()),
            "Error: building english.bin\n\nCaused by:\n"
            "    \"taloo\" of English key \"house\" is not a headword\n");
}

TEST_F(EnglishIndexTest, NoSensesGiveAnIndexWithoutKeys) {
  headwords({"talo"});
  build();
  EXPECT_EQ(index_.key_count(), 0u);
  EXPECT_TRUE(keys().empty());
}

TEST_F(EnglishIndexTest, TheSameSensesInAnyOrderGiveTheSameFile) {
  headwords({"asema", "rautatieasema"});
  gloss("rautatieasema", "railway station");
  gloss("asema", "station");
  translation("station", "rautatieasema");
  build();
  LexiconWriter other{LexiconWriterOptions{1}};
  for (const char* w : {"rautatieasema", "asema"}) {
    const std::string_view g = "no key";
    ASSERT_TRUE(other.add_group(w, "noun", std::span(&g, 1)).ok());
  }
  ASSERT_TRUE(other.add_english_translation("station", "rautatieasema").ok());
  ASSERT_TRUE(other.add_english_gloss("asema", "noun", "station").ok());
  ASSERT_TRUE(other.add_english_gloss("rautatieasema", "noun", "railway station").ok());
  auto again = other.build();
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again->english_bin, files_.english_bin);
}

}  // namespace
}  // namespace kvm::lexdata
