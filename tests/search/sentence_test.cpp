// Reading running text: where its words begin and end (whole or fed in
// pieces), how each word reads against the fixture lexicon (as written,
// lower-cased, a form-of headword read as its base, through the word
// analysis, or not at all), and the sentence mode that the Finnish search
// hands a text of several words over to.
#include "search/sentence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/mode.h"
#include "search/search.h"
#include "tests/support/lexicon.h"
#include "tests/support/support.h"
#include "tools/lexdata/lexicon_writer.h"
#include "tools/lexdata/tags_writer.h"

namespace kvm {
namespace {

using testing::fixture_lexicon;
using Words = std::vector<std::string>;

TEST(TextWords, WordsOfRunningText) {
  struct Case {
    std::string text;
    Words expected;
  };
  const Case cases[] = {
      {"Talo on iso.", {"Talo", "on", "iso"}},
      {"  Talossa,  on (kaksi) kerrosta!\n", {"Talossa", "on", "kaksi", "kerrosta"}},
      {"ala-aste, vaa'an ja EU:n vaa\xE2\x80\x99" "an", {"ala-aste", "vaa'an", "ja", "EU:n",
                                                          "vaa\xE2\x80\x99" "an"}},
      // Joiners only inside a word, one at a time.
      {"-talo talo- a--b 'x' :y", {"talo", "talo", "a", "b", "x", "y"}},
      // Numbers alone are no words; letters with digits are.
      {"vuonna 2020 F1-auto 3D", {"vuonna", "F1-auto", "3D"}},
      {"\xC3\xA4iti \xE6\x97\xA5\xE6\x9C\xAC", {"\xC3\xA4iti", "\xE6\x97\xA5\xE6\x9C\xAC"}},
      // Bytes that are not UTF-8 separate words.
      {"talo\xFFkuu \xC3 ja \xE2\x82", {"talo", "kuu", "ja"}},
      {"", {}},
      {".,;!? \t\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(text_words(c.text), c.expected);
    // Fed one byte at a time: the same words.
    TextWords words;
    Words got;
    auto keep = [&](std::string_view w) { got.emplace_back(w); };
    for (char b : c.text) words.feed(std::string_view(&b, 1), keep);
    words.finish(keep);
    EXPECT_EQ(got, c.expected);
  }
  TextWords counted;
  counted.feed("talo\xFF\xFEkuu \xC3", [](std::string_view) {});
  counted.finish([](std::string_view) {});
  EXPECT_EQ(counted.invalid_bytes(), 3u);

  // A run of letters past the bound keeps its first kMaxTextWordBytes.
  const Words long_word = text_words(testing::joined(std::string(500, 'a'), " talo"));
  ASSERT_EQ(long_word.size(), 2u);
  EXPECT_EQ(long_word[0], std::string(kMaxTextWordBytes, 'a'));
}

TEST(ReadWord, BaseGlossAndReadings) {
  struct Case {
    const char* word;
    const char* base;
    const char* gloss;
    const char* headword;      // the entry shown for it
    Words readings;
    const char* form = "";     // the form's name from the tags file
  };
  const Case cases[] = {
      {"talo", "talo", "building", "talo", {"talo"}, "nominative singular"},
      {"Talo", "talo", "building", "talo", {"talo"}, "nominative singular"},             // a sentence's first word
      {"talossa", "talo", "building", "talo", {"talo", "talossa"}, "inessive singular"},  // a form-of headword
      {"on", "olla", "to be", "olla", {"olla", "on"},
       "third-person singular present indicative"},
      {"olen", "olla", "to be", "olla", {"olla"},
       "first-person singular present indicative"},                // a form alone
      {"kuusi", "kuusi", "six", "kuusi", {"kuusi", "kuu"}, "nominative singular"},         // its own word first
      {"alla", "alla", "under, beneath", "alla", {"alla", "ala", "ala-", "alta"}},
      {"Talonen", "Talonen", "a Finnish surname", "Talonen", {"Talonen"}},
      // Through the word analysis.
      {"muitakin", "muu", "other", "muu", {"muu"}},
      {"kohdevalikko", "kohde + valikko", "target, object + menu", "valikko",
       {"kohde", "valikko"}},
      {"paiva", "p\xC3\xA4iv\xC3\xA4", "day", "p\xC3\xA4iv\xC3\xA4",
       {"p\xC3\xA4iv\xC3\xA4"}},
      // A typo is no answer, but the spellings it may be are offered.
      {"tlao", "", "", "", {"talo"}},
      {"xyzq", "", "", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    const WordReading r = read_word(fixture_lexicon(), c.word);
    EXPECT_EQ(r.word, c.word);
    EXPECT_EQ(r.base, c.base);
    EXPECT_EQ(r.gloss, c.gloss);
    EXPECT_EQ(r.headword, c.headword);
    EXPECT_EQ(r.form, c.form);
    Words readings;
    for (const ReadingRow& row : r.readings) readings.emplace_back(row.headword);
    EXPECT_EQ(readings, c.readings);
  }
}

// With a tags file the form's name comes along: its likeliest tag for the
// word as a form of its base.
TEST(ReadWord, TheFormsNameFromATagsFile) {
  lexdata::LexiconWriter w(lexdata::LexiconWriterOptions{1});
  const std::vector<std::string_view> gloss = {"house"};
  ASSERT_TRUE(w.add_group("talo", "noun", gloss));
  const std::vector<std::string_view> talo = {"talo"};
  for (const char* form : {"talo", "talossa", "talon"}) ASSERT_TRUE(w.add_form(form, talo));
  auto files = w.build();
  ASSERT_TRUE(files);
  auto glosses = load_gloss_store(files->glosses_fst, files->glosses_bin);
  ASSERT_TRUE(glosses);
  auto inflections =
      load_inflection_index(files->inflections_fst, files->inflections_multi_bin, *glosses);
  ASSERT_TRUE(inflections);
  Lexicon lexicon{std::move(*glosses), std::move(*inflections)};
  lexdata::TagsWriter tags({"talo"}, *lexicon.glosses.index.checksum(),
                           *lexicon.inflections.forms.checksum());
  InflectionTag ine, gen, acc;
  ine.grammatical_case = Case::Inessive;
  gen.grammatical_case = Case::Genitive;
  acc.grammatical_case = Case::Accusative;
  ine.number = gen.number = acc.number = Number::Singular;
  ASSERT_TRUE(tags.add("talossa", 0, std::vector{ine}));
  ASSERT_TRUE(tags.add("talon", 0, std::vector{gen, acc}));
  auto bin = tags.build();
  ASSERT_TRUE(bin);
  auto store = load_tag_store(*bin, lexicon.glosses, lexicon.inflections);
  ASSERT_TRUE(store) << store.error().message;
  lexicon.tags = std::move(*store);

  EXPECT_EQ(read_word(lexicon, "Talossa").form, "inessive singular");
  EXPECT_EQ(read_word(lexicon, "talon").form, "genitive singular");
  EXPECT_EQ(read_word(lexicon, "talo").form, "");  // the file names no such pair
  EXPECT_EQ(read_word(lexicon, "talossa").base, "talo");
}

Session session(std::string_view query) {
  Session s = make_session(fixture_lexicon());
  s.query = std::string(query);
  search_mode(Mode::Finnish).run(s);
  return s;
}

TEST(SentenceMode, ATextOfSeveralWordsThatFindsNothingIsReadWordByWord) {
  const Session s = session("Talo on iso xyzq.");
  ASSERT_EQ(s.mode, Mode::Sentence);
  ASSERT_EQ(s.sentence.words.size(), 4u);
  EXPECT_EQ(s.sentence.words[0].base, "talo");
  EXPECT_EQ(s.sentence.words[1].base, "olla");
  EXPECT_EQ(s.sentence.words[2].base, "iso");
  EXPECT_EQ(s.sentence.words[3].base, "");  // nothing answers for it
  EXPECT_FALSE(s.no_results);
  EXPECT_EQ(s.shown_headword, "talo");
  EXPECT_EQ(row_count(s, Pane::Matches), 4u);
  EXPECT_EQ(row_count(s, Pane::Inflections), 1u);

  // What stays the Finnish search: one word, a text that finds something,
  // and a text with only one word in it.
  for (const char* query : {"qqq", "talon ", "talon e", "talo9", "talo.", "(talo)"}) {
    SCOPED_TRACE(query);
    EXPECT_EQ(session(query).mode, Mode::Finnish);
  }
}

TEST(SentenceMode, EditingTheTextReadsItAgainOrHandsItBack) {
  Session s = session("kuu ja");
  ASSERT_EQ(s.mode, Mode::Sentence);
  s.query += " talo";
  search_mode(s.mode).run(s);
  ASSERT_EQ(s.mode, Mode::Sentence);
  ASSERT_EQ(s.sentence.words.size(), 3u);
  EXPECT_EQ(s.sentence.words[2].base, "talo");
  EXPECT_EQ(s.sentence.selected_word, 0u);

  s.query = "talon e";  // begins "talon etu": the Finnish search again
  search_mode(s.mode).run(s);
  EXPECT_EQ(s.mode, Mode::Finnish);
  EXPECT_TRUE(s.sentence.words.empty());
  EXPECT_EQ(s.matches.front(), "talon etu");
}

}  // namespace
}  // namespace kvm
