// The lexicon source reader: escapes, record kinds, merging across lines and
// files, and errors that name file and line.
#include "tools/lexdata/tsv_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/morphology.h"
#include "index/english_index.h"
#include "index/fst_stream.h"
#include "tests/support/support.h"

namespace kvm::lexdata {
namespace {

using ::testing::ElementsAre;

// The inputs are C++ literals, so each backslash of the field is doubled here: "\\x41" is the four
// characters \x41, which decode to A. Hex digits may be upper or lower case, and the result may
// hold any byte, NUL included.
TEST(UnescapeField, DecodesTheFourEscapes) {
  struct Case {
    std::string_view in;
    std::string out;
  };
  const std::vector<Case> cases = {
      {"", ""},
      {"talo", "talo"},
      {"a\\tb", "a\tb"},
      {"a\\nb", "a\nb"},
      {"a\\\\tb", "a\\tb"},  // an escaped backslash, then a plain t
      {"\\x41\\x62", "Ab"},
      {"\\xff\\xC3\\xa4", std::string("\xff\xc3\xa4")},
      {"\\x00", std::string(1, '\0')},
      {"ä\\\\", "ä\\"},
  };
  // The input is printed on failure in its escaped form, which shows which case broke even where
  // the decoded bytes can't be printed.
  for (const auto& c : cases) {
    auto out = unescape_field(c.in);
    ASSERT_TRUE(out.ok()) << c.in << ": " << out.error().message;
    EXPECT_EQ(*out, c.out) << c.in;
  }
}

// Unknown letters after a backslash are refused, not passed through. That includes \r: a carriage
// return in a field has to be written as \x0d. The message quotes the escape as far as it goes.
TEST(UnescapeField, RejectsMalformedEscapes) {
  struct Case {
    std::string_view in;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"a\\", "backslash at end of field"},
      {"\\q", "bad escape \\q"},
      {"\\r", "bad escape \\r"},
      {"\\x4", "bad escape \\x4 (two hex digits expected)"},
      {"\\x", "bad escape \\x (two hex digits expected)"},
      {"\\xg0", "bad escape \\xg0 (two hex digits expected)"},
  };
  for (const auto& c : cases) {
    auto out = unescape_field(c.in);
    ASSERT_FALSE(out.ok()) << c.in;
    EXPECT_EQ(out.error().message, c.error) << c.in;
  }
}

// Builds the lexicon of the given sources and loads it with the program's
// loaders.
struct Loaded {
  // The loaders are given views of these buffers or the buffers themselves, so they stay next to
  // the lexicon for its whole life.
  LexiconFiles files;
  // Set last, once the three loaders have succeeded. A Loaded that load returns has it, so tests
  // dereference it after checking the pointer.
  std::optional<Lexicon> lexicon;
};

// Reads the sources in the given order into one writer, finishes, builds and loads the result. A
// failure is reported where it happens and gives null, so the caller's ASSERT_TRUE ends the test.
std::unique_ptr<Loaded> load(
    const std::vector<std::pair<std::string, std::string>>& sources) {
  LexiconWriter writer(LexiconWriterOptions{1, true});  // as kvm-build
  // One reader serves all the sources, because lines of one file may refer to headwords of
  // another.
  TsvReader reader(writer);
  for (const auto& [name, text] : sources) {
    auto st = reader.read_text(name, text);
    EXPECT_TRUE(st.ok()) << st.error().message;
    if (!st) return nullptr;
  }
  // Must come after the last source: references to headwords are settled here, when no further E
  // line can follow.
  auto st = reader.finish();
  EXPECT_TRUE(st.ok()) << st.error().message;
  auto files = writer.build();
  EXPECT_TRUE(files.ok()) << files.error().message;
  if (!st || !files) return nullptr;
  auto out = std::make_unique<Loaded>();
  // The files reach their final place before the loaders see them.
  out->files = std::move(*files);
  // The order is forced by the arguments: the inflection index needs the gloss store, and the tag
  // store needs both.
  auto g = load_gloss_store(out->files.glosses_fst, out->files.glosses_bin);
  EXPECT_TRUE(g.ok()) << g.error().message;
  if (!g) return nullptr;
  auto i = load_inflection_index(out->files.inflections_fst,
                                 out->files.inflections_multi_bin, *g);
  EXPECT_TRUE(i.ok()) << i.error().message;
  if (!i) return nullptr;
  auto t = load_tag_store(out->files.inflections_tags_bin, *g, *i);
  EXPECT_TRUE(t.ok()) << t.error().message;
  if (!t) return nullptr;
  out->lexicon.emplace(Lexicon{std::move(*g), std::move(*i), std::move(*t)});
  return out;
}

// One source with the harmless oddities a file may have: comments, a blank line, a CRLF ending,
// empty fields, escapes, and a last line without a newline.
TEST(TsvReader, ReadsGroupsFormsCommentsAndEscapesInOrder) {
  auto l = load({{"a.tsv",
                  "# a comment\n"
                  "\n"
                  "E\ttalo\tnoun\tbuilding\tfarm, homestead\r\n"
                  "E\tja\tadv\talso, as well\n"
                  "#E\tja\tverb\tcommented out\n"
                  "E\tja\tconj\tand\n"
                  "E\tnolla\t\n"
                  "E\tsarka\tnoun\ta\\tb\tline\\nbreak\t\n"
                  "F\ttaloa\ttalo\n"
                  "F\ttalo\\xffx\ttalo"}});  // no final newline
  ASSERT_TRUE(l);
  const Lexicon& lex = *l->lexicon;
  // talo, ja, nolla and sarka. The line that begins with #E is a comment as a whole and adds no
  // group to ja.
  EXPECT_EQ(lex.headword_count(), 4u);
  // The line ends in CRLF, and the carriage return must not stick to the last gloss.
  EXPECT_EQ(lex.entry_of("talo"), (Entry{{{"noun", {"building", "farm, homestead"}}}}));
  EXPECT_EQ(lex.entry_of("ja"), (Entry{{{"adv", {"also, as well"}}, {"conj", {"and"}}}}));
  // An empty part of speech is a field that is present, so the line is accepted and makes a group
  // without a name or glosses.
  EXPECT_EQ(lex.entry_of("nolla"), (Entry{{{"", {}}}}));
  // The tab at the end of the line opens one more field, so the group gets a third gloss, which is
  // empty. Escapes are decoded after the split, so \t inside a gloss does not divide it.
  EXPECT_EQ(lex.entry_of("sarka"), (Entry{{{"noun", {"a\tb", "line\nbreak", ""}}}}));
  EXPECT_THAT(lex.bases_of("taloa"), ElementsAre("talo"));
  // The value is the id of talo: in byte order ja is 0, nolla 1, sarka 2 and talo 3. The raw 0xff
  // byte in the form needs the writer that takes any bytes.
  EXPECT_EQ(lex.inflections.forms.get(std::string_view("talo\xffx")), 3u);
  EXPECT_EQ(lex.form_count(), 2u);
}

// Three F lines for one form, in two files and with repeats, end as one list of two bases in
// headword order. The first of them uses kuusi before its E line has been read.
TEST(TsvReader, FormLinesMergeAcrossLinesAndFiles) {
  auto l = load({{"a.tsv",
                  "E\tkuu\tnoun\tmoon\n"
                  "F\tkuusi\tkuusi\n"
                  "F\tkuusi\tkuusi\tkuu\n"},
                 {"b.tsv",
                  "E\tkuusi\tnum\tsix\n"
                  "E\tkuu\tnoun\tmonth\n"  // a second group, from the second file
                  "F\tkuusi\tkuu\n"}});
  ASSERT_TRUE(l);
  const Lexicon& lex = *l->lexicon;
  EXPECT_THAT(lex.bases_of("kuusi"), ElementsAre("kuu", "kuusi"));
  // Groups are not merged by part of speech: two E lines give two noun groups, in reading order.
  EXPECT_EQ(lex.entry_of("kuu"), (Entry{{{"noun", {"moon"}}, {"noun", {"month"}}}}));
  EXPECT_EQ(lex.inflections.multi_offsets.size(), 1u);
}

// Blank lines and comments count as lines, and fields count from 1 with the record letter as the
// first: in "E, talo, noun, x\q" the bad escape is in field 4. Some of these errors arise on the
// line itself, others only at finish.
TEST(TsvReader, ErrorsNameFileAndLine) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> sources;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"unknown kind", {{"a.tsv", "E\ttalo\tnoun\nX\ttalo\n"}},
       "a.tsv:2: unknown record type \"X\" (E, F, T, N, W or G expected)"},
      {"line of spaces", {{"a.tsv", "  \n"}},
       "a.tsv:1: unknown record type \"  \" (E, F, T, N, W or G expected)"},
      {"E without pos", {{"a.tsv", "# c\nE\ttalo\n"}},
       "a.tsv:2: E line needs a headword and a part of speech"},
      {"F without base", {{"a.tsv", "F\ttalo\n"}}, "a.tsv:1: F line needs a form and a base"},
      {"bad escape", {{"a.tsv", "E\ttalo\tnoun\tx\\q\n"}},
       "a.tsv:1: bad escape \\q in field 4"},
      {"too many glosses",
       {{"a.tsv", "\n\nE\ttalo\tnoun" + [] {
           std::string g;
           for (int i = 0; i < 256; ++i) g += "\tg";
           return g;
         }() + "\n"}},
       "a.tsv:3: headword \"talo\""},
      // The first use in reading order is named, in whichever file it is.
      {"base no headword",
       {{"a.tsv", "E\ttalo\tnoun\nF\ttaloa\ttalo\nF\ttalon\ttaloo\n"},
        {"b.tsv", "F\tx\ttalox\nF\ty\ttaloo\n"}},
       "a.tsv:3: base \"taloo\" is not a headword"},
      {"base in second file", {{"a.tsv", "E\ttalo\tnoun\n"}, {"b.tsv", "\nF\tx\ttalox\n"}},
       "b.tsv:2: base \"talox\" is not a headword"},
      {"T without headword", {{"a.tsv", "T\thouse\n"}},
       "a.tsv:1: T line needs an English headword and a headword"},
      {"T of no headword",
       {{"a.tsv", "E\ttalo\tnoun\tbuilding\nT\thouse\ttalo\ttaloo\n"}, {"b.tsv", "T\tx\ttaloo\n"}},
       "a.tsv:2: headword \"taloo\" of a T line is not a headword"},
      {"N without gloss", {{"a.tsv", "E\ttalo\tnoun\tbuilding\nN\ttalo\tnoun\n"}},
       "a.tsv:2: N line needs a headword, a part of speech and a gloss"},
      // An N line must name a gloss that is there, under its part of speech.
      {"N of another pos",
       {{"a.tsv", "E\ttalo\tnoun\tbuilding\n\nN\ttalo\tverb\tbuilding\n"}},
       "a.tsv:3: gloss \"building\" of \"talo\" (verb) is in no E line"},
      {"G without tag", {{"a.tsv", "E\ttalo\tnoun\nF\ttaloa\ttalo\nG\ttaloa\ttalo\n"}},
       "a.tsv:3: G line needs a form, a base and a tag"},
      {"unknown tag",
       {{"a.tsv", "E\ttalo\tnoun\nF\ttaloa\ttalo\nG\ttaloa\ttalo\tpartitive singular\t"
                  "partitive singlar\n"}},
       "a.tsv:3: unknown tag \"partitive singlar\" in field 5"},
  };
  for (const auto& c : cases) {
    LexiconWriter writer(LexiconWriterOptions{1, true});  // as kvm-build
    TsvReader reader(writer);
    // Starts as success so that the loop and the call of finish below can share one status.
    Status st = Ok{};
    for (const auto& [name, text] : c.sources) {
      st = reader.read_text(name, text);
      // Stops at the first failure, as going on would overwrite the error that is to be checked.
      if (!st) break;
    }
    // An unknown base gets this far: it can't be refused while reading, since a later file may
    // define it. The error still has to name the line of its first use.
    if (st) st = reader.finish();
    ASSERT_FALSE(st.ok()) << c.name;
    EXPECT_THAT(format_report(st.error()), ::testing::HasSubstr(c.error)) << c.name;
  }
}

// The English keys of a built lexicon, with the headwords of each.
std::vector<std::pair<std::string, std::vector<std::string>>> english_keys(const Loaded& l) {
  auto index = open_english_index(l.files.english_bin);
  EXPECT_TRUE(index.ok());
  std::vector<std::pair<std::string, std::vector<std::string>>> out;
  // The expectation above does not return, so this keeps a failed index from being dereferenced.
  if (!index) return out;
  // The stream gives the keys in byte order, so tests can write the whole expected index as a
  // sorted list.
  FstStream keys = stream_all(index->keys);
  while (auto e = keys.next()) {
    std::vector<uint32_t> ids;
    EXPECT_TRUE(index->append_ids(e->value, ids, 100).ok());
    std::vector<std::string> words;
    const auto& headwords = l.lexicon->inflections.base_words;
    // Ids index the headwords in byte order. One out of range is shown as text, so the comparison
    // fails readably instead of reading past the vector.
    for (uint32_t id : ids)
      words.push_back(id < headwords.size() ? std::string(headwords[id]) : "<bad id>");
    out.emplace_back(std::string(e->key_chars()), std::move(words));
  }
  return out;
}

// A gloss gives its whole text and its words as keys, and the text of a T line adds a key for the
// headwords it names. An N line takes a gloss out, but only for the part of speech it states.
TEST(TsvReader, EnglishKeysComeFromGlossesNoNLineNamesAndFromTLines) {
  // The same gloss stands under noun and under verb, and the N line names the noun one. "Home" on
  // the T line and "home (dwelling)" must meet in the key "home", so case and the bracketed part
  // don't count.
  auto l = load({{"a.tsv",
                  "E\ttalo\tnoun\thouse\tpartitive singular of talo\n"
                  "E\ttalo\tverb\tpartitive singular of talo\n"
                  "E\tkoti\tnoun\thome (dwelling)\n"
                  "T\tHome\ttalo\n"},
                 {"b.tsv",  // the N line may come in a later file
                  "N\ttalo\tnoun\tpartitive singular of talo\n"}});
  ASSERT_TRUE(l);
  using Keys = std::vector<std::pair<std::string, std::vector<std::string>>>;
  // The verb group's gloss is named by no N line, so it gives keys.
  EXPECT_EQ(english_keys(*l), (Keys{{"home", {"koti", "talo"}},
                                    {"house", {"talo"}},
                                    {"partitive", {"talo"}},
                                    {"partitive singular of talo", {"talo"}},
                                    {"singular", {"talo"}},
                                    {"talo", {"talo"}}}));
}

// G lines name a pair's tags in the words the program shows them in; they
// come back from the built inflections-tags.bin, likeliest first, and a
// pair without a G line has none.
TEST(TsvReader, GLinesGiveTheTagsOfTheirPairs) {
  // talon's tags are given with the accusative first, to show that the order of the file is not
  // the one that comes back.
  auto l = load({{"a.tsv",
                  "E\ttalo\tnoun\tbuilding\n"
                  "E\tolla\tverb\tto be\n"
                  "F\ttaloissa\ttalo\n"
                  "F\ttalon\ttalo\n"
                  "F\ttaloa\ttalo\n"
                  "F\tole\tolla\n"
                  "G\ttaloissa\ttalo\tinessive plural\n"
                  "G\ttalon\ttalo\taccusative singular\tgenitive singular\n"
                  "G\tole\tolla\tsecond-person singular imperative\n"},
                 {"b.tsv",  // a second line for a pair adds to its tags
                  "G\tole\tolla\tpresent indicative connegative\n"}});
  ASSERT_TRUE(l);
  const Lexicon& lex = *l->lexicon;
  ASSERT_TRUE(lex.has_tags());
  // Turns the tags back into the words of the G lines, so the expectations read like the input.
  auto texts = [&](std::string_view form, std::string_view base) {
    std::vector<std::string> out;
    for (const InflectionTag& t : lex.tags_of(form, base).to_vector()) out.push_back(tag_text(t));
    return out;
  };
  EXPECT_THAT(texts("taloissa", "talo"), ElementsAre("inessive plural"));
  // The reverse of the order on the G line: genitive first.
  EXPECT_THAT(texts("talon", "talo"), ElementsAre("genitive singular", "accusative singular"));
  EXPECT_THAT(texts("ole", "olla"),
              ElementsAre("second-person singular imperative", "present indicative connegative"));
  // The lexicon has tags, but this pair has none. That is an empty list, not an error.
  EXPECT_TRUE(texts("taloa", "talo").empty());
}

// Without tags the file is empty, and the tag store still loads from it, as load has checked.
// has_tags then tells this apart from a lexicon in which a single pair lacks tags.
TEST(TsvReader, WithoutGLinesTheLexiconHasNoTags) {
  auto l = load({{"a.tsv", "E\ttalo\tnoun\tbuilding\nF\ttaloa\ttalo\n"}});
  ASSERT_TRUE(l);
  EXPECT_TRUE(l->files.inflections_tags_bin.empty());
  EXPECT_FALSE(l->lexicon->has_tags());
}

// Tags of a pair that no F line makes would name a form the index lacks.
TEST(TsvReader, TagsOfAPairNoFormLineNamesAreRefused) {
  // Each line breaks the pair in another way, and the form, the base and the tag are well formed
  // in all three.
  for (const char* g : {"G\ttaloissa\ttalo\tinessive plural\n",    // no such form
                        "G\ttaloa\tkoti\tpartitive singular\n",    // not of this base
                        "G\ttaloa\ttaloo\tpartitive singular\n"}) {  // no headword
    LexiconWriter writer(LexiconWriterOptions{1, true});
    TsvReader reader(writer);
    ASSERT_TRUE(reader
                    .read_text("a.tsv", std::string("E\ttalo\tnoun\nE\tkoti\tnoun\n"
                                                    "F\ttaloa\ttalo\n") +
                                            g)
                    .ok());
    // Neither reading nor finish objects, not even to the base that is no headword. The pairs are
    // checked in build, where the merged forms are known.
    ASSERT_TRUE(reader.finish().ok());
    auto files = writer.build();
    ASSERT_FALSE(files.ok()) << g;
    EXPECT_THAT(format_report(files.error()), ::testing::HasSubstr("which no form names")) << g;
  }
}

// The form is read a whole file before its headword exists, which is why unknown bases can't be
// refused line by line.
TEST(TsvReader, BaseDefinedInALaterFileIsAccepted) {
  auto l = load({{"a.tsv", "F\ttaloa\ttalo\n"}, {"b.tsv", "E\ttalo\tnoun\tbuilding\n"}});
  ASSERT_TRUE(l);
  EXPECT_THAT(l->lexicon->bases_of("taloa"), ElementsAre("talo"));
}

}  // namespace
}  // namespace kvm::lexdata
