// The tags file beside the lexicon: optional at start-up, refused when it
// does not fit, and looked up by form and headword text.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/morphology.h"
#include "tools/lexdata/lexicon_writer.h"
#include "tools/lexdata/tags_writer.h"

namespace kvm {
namespace {

// Builds a three-headword lexicon in memory with the writer, loads it through the ordinary
// loaders, and pairs it with tags files that fit or do not. The glosses are loaded first because
// the inflection loader takes them, and the tags file comes last because it carries the checksums
// of both loaded indexes. SetUp leaves the lexicon without tags, so a test that wants them loads a
// store and moves it into the lexicon itself. The refusal test varies one property of the tags
// file at a time and compares both the message and its causes.
InflectionTag nominal(Case c, Number n) {
  InflectionTag t;
  t.grammatical_case = c;
  t.number = n;
  return t;
}

const InflectionTag kNomSg = nominal(Case::Nominative, Number::Singular);
const InflectionTag kGenSg = nominal(Case::Genitive, Number::Singular);
const InflectionTag kAccSg = nominal(Case::Accusative, Number::Singular);
const InflectionTag kParSg = nominal(Case::Partitive, Number::Singular);
const InflectionTag kInePl = nominal(Case::Inessive, Number::Plural);

// GoogleTest makes a new fixture object for each test, so a test may put tags into lexicon_
// without the others seeing them.
class LexiconTags : public ::testing::Test {
 protected:
  void SetUp() override {
    lexdata::LexiconWriter w(lexdata::LexiconWriterOptions{1});
    const std::vector<std::string_view> gloss = {"a gloss"};
    for (const char* h : {"kuu", "talo", "taloa"}) ASSERT_TRUE(w.add_group(h, "noun", gloss));
    const std::vector<std::string_view> talo = {"talo"}, both = {"talo", "taloa"}, kuu = {"kuu"};
    ASSERT_TRUE(w.add_form("talo", talo));
    ASSERT_TRUE(w.add_form("talon", talo));
    // The one form with two bases: "taloa" is a form of "talo" and also a headword of its own, so
    // its tags must be kept per pair of form and headword, not per form.
    ASSERT_TRUE(w.add_form("taloa", both));
    ASSERT_TRUE(w.add_form("taloissa", talo));
    ASSERT_TRUE(w.add_form("kuu", kuu));
    auto built = w.build();
    ASSERT_TRUE(built);
    files_ = std::move(*built);

    auto glosses = load_gloss_store(files_.glosses_fst, files_.glosses_bin);
    ASSERT_TRUE(glosses);
    auto inflections = load_inflection_index(files_.inflections_fst, files_.inflections_multi_bin, *glosses);
    ASSERT_TRUE(inflections);
    // The inflection loader has read *glosses by now, so it can be moved from. The tags member
    // stays unset, which the test without a tags file relies on.
    lexicon_ = Lexicon{std::move(*glosses), std::move(*inflections)};
    // Both checksums are optional values; this check must precede the dereferences on the next
    // line.
    ASSERT_TRUE(lexicon_.glosses.index.checksum() && lexicon_.inflections.forms.checksum());
    tags_bin_ = tags_file(*lexicon_.glosses.index.checksum(), *lexicon_.inflections.forms.checksum());
  }

  // Ids in byte order: kuu 0, talo 1, taloa 2.
  static std::vector<uint8_t> tags_file(uint32_t glosses_checksum, uint32_t inflections_checksum) {
    lexdata::TagsWriter tags({"kuu", "talo", "taloa"}, glosses_checksum, inflections_checksum);
    EXPECT_TRUE(tags.add("kuu", 0, std::vector{kNomSg}));
    EXPECT_TRUE(tags.add("talo", 1, std::vector{kNomSg}));
    // Two tags on one pair. Their order matters: tags_of is expected to return genitive before
    // accusative, and the forms test reads just the first.
    EXPECT_TRUE(tags.add("talon", 1, std::vector{kGenSg, kAccSg}));
    EXPECT_TRUE(tags.add("taloa", 1, std::vector{kParSg}));
    EXPECT_TRUE(tags.add("taloa", 2, std::vector{kNomSg}));
    EXPECT_TRUE(tags.add("taloissa", 1, std::vector{kInePl}));
    auto file = tags.build();
    EXPECT_TRUE(file);
    // ASSERT_ macros need a function returning void, so a failed build is recorded by EXPECT_TRUE
    // and empty bytes are returned instead of dereferencing a failed result.
    return file ? *file : std::vector<uint8_t>{};
  }

  lexdata::LexiconFiles files_;
  std::vector<uint8_t> tags_bin_;
  Lexicon lexicon_;
};

TEST_F(LexiconTags, ALexiconWithoutTheFileLoadsAndHasNoTags) {
  // Empty bytes stand for an absent file. The result has two layers: the load succeeds, and the
  // optional inside it holds no store.
  auto none = load_tag_store({}, lexicon_.glosses, lexicon_.inflections);
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->has_value());
  EXPECT_FALSE(lexicon_.has_tags());
  EXPECT_TRUE(lexicon_.tags_of("talon", "talo").empty());
  HeadwordForms forms;
  EXPECT_FALSE(lexicon_.forms_of("talo", forms));
  // The rest of the lexicon is as it was.
  EXPECT_EQ(lexicon_.bases_of("taloa"), (std::vector<std::string_view>{"talo", "taloa"}));
}

TEST_F(LexiconTags, TagsByFormAndHeadwordText) {
  auto store = load_tag_store(tags_bin_, lexicon_.glosses, lexicon_.inflections);
  ASSERT_TRUE(store) << store.error().message;
  // Moves the whole optional, not the store inside it, so has_tags turns true because the optional
  // is filled.
  lexicon_.tags = std::move(*store);
  ASSERT_TRUE(lexicon_.has_tags());
  EXPECT_EQ(lexicon_.tags_of("talon", "talo").to_vector(), (std::vector{kGenSg, kAccSg}));
  EXPECT_EQ(lexicon_.tags_of("taloa", "talo").to_vector(), std::vector{kParSg});
  EXPECT_EQ(lexicon_.tags_of("taloa", "taloa").to_vector(), std::vector{kNomSg});
  // "kuu" is a headword but no base of "talon", so the pair is unknown even though both halves
  // exist.
  EXPECT_TRUE(lexicon_.tags_of("talon", "kuu").empty());
  EXPECT_TRUE(lexicon_.tags_of("talon", "tal").empty());  // no headword
  EXPECT_TRUE(lexicon_.tags_of("talon", "").empty());

  // Every pair of the index has its tags.
  for (const char* form : {"talo", "talon", "taloa", "taloissa", "kuu"})
    for (std::string_view base : lexicon_.bases_of(form))
      EXPECT_FALSE(lexicon_.tags_of(form, base).empty()) << form << " of " << base;

  HeadwordForms forms;
  ASSERT_TRUE(lexicon_.forms_of("talo", forms));
  std::map<std::string, std::string> got;
  // Keyed by form, so the comparison does not depend on the order in which forms_of lists them.
  // Only tags[0] is read: "talon" yields "genitive singular" and its accusative tag is not looked
  // at here.
  for (size_t i = 0; i < forms.size(); ++i) got[std::string(forms.form(i))] = tag_text(forms.forms[i].tags[0]);
  EXPECT_EQ(got, (std::map<std::string, std::string>{{"talo", "nominative singular"},
                                                     {"talon", "genitive singular"},
                                                     {"taloa", "partitive singular"},
                                                     {"taloissa", "inessive plural"}}));
  // forms still holds the four forms of "talo" here; a failed lookup must empty it as well as
  // return false, or a caller would see the previous headword's forms.
  EXPECT_FALSE(lexicon_.forms_of("tal", forms));
  EXPECT_EQ(forms.size(), 0u);
}

TEST_F(LexiconTags, AFileOfAnotherLexiconOrDamagedStopsStartUp) {
  const std::string does_not_fit = "inflections-tags.bin does not fit the index files";
  // Two headwords against the lexicon's three. The count is the one cause expected, although this
  // writer was given no checksums either.
  lexdata::TagsWriter other({"kuu", "talo"});
  auto other_file = other.build();
  ASSERT_TRUE(other_file);
  auto mismatch = load_tag_store(*other_file, lexicon_.glosses, lexicon_.inflections);
  ASSERT_FALSE(mismatch);
  EXPECT_EQ(mismatch.error().message, does_not_fit);
  EXPECT_EQ(mismatch.error().causes, std::vector<std::string>{"2 headwords for 3"});

  // The same headwords, but made beside other index files.
  const uint32_t g = *lexicon_.glosses.index.checksum(), f = *lexicon_.inflections.forms.checksum();
  struct Case {
    uint32_t glosses, inflections;
    const char* cause;
  };
  // Flipping the lowest bit or adding one always gives a different value, even if the addition
  // wraps around. The last case has zero for both checksums and expects the glosses cause alone,
  // so that checksum is reported first.
  const Case stale[] = {{g ^ 1, f, "made for another glosses.fst"},
                        {g, f + 1, "made for another inflections.fst"},
                        {0, 0, "made for another glosses.fst"}};
  for (const Case& c : stale) {
    // Headwords and pairs are the same as in the fitting file, so the refusal can come only from
    // the checksums.
    std::vector<uint8_t> file = tags_file(c.glosses, c.inflections);
    auto r = load_tag_store(file, lexicon_.glosses, lexicon_.inflections);
    ASSERT_FALSE(r) << c.cause;
    EXPECT_EQ(r.error().message, does_not_fit);
    EXPECT_EQ(r.error().causes, std::vector<std::string>{c.cause});
  }

  std::vector<uint8_t> damaged = tags_bin_;
  // Spoils just the first byte. The expected message is the parsing one, not the "does not fit"
  // one, which keeps a damaged file distinct from a stale one.
  damaged[0] = 'X';
  auto bad = load_tag_store(damaged, lexicon_.glosses, lexicon_.inflections);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().message, "parsing inflections-tags.bin");
  EXPECT_EQ(bad.error().causes, std::vector<std::string>{"bad tags magic"});
}

}  // namespace
}  // namespace kvm
