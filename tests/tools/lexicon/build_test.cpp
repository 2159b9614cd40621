// The whole builder on small handwritten inputs, with the real morphology,
// read back through the program's own loaders.
#include "tools/lexicon/build.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "app/app.h"
#include "core/morphology.h"
#include "index/english_index.h"
#include "index/fst_stream.h"
#include "search/search.h"
#include "tools/lexdata/tsv_reader.h"
#include "tools/lexicon/tagging.h"

namespace kvm::tools {
namespace {

namespace fs = std::filesystem;

// Writes a number in base 64, highest digit first, as dictd index files hold offsets and lengths.
// It is not the base64 coding of bytes and has no padding: 64 gives "BA" and 70 gives "BG".
std::string b64(size_t n) {
  static const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string s;
  // The loop body runs before the test, so 0 gives "A" instead of an empty field.
  do {
    s.insert(s.begin(), a[n % 64]);
    n /= 64;
  } while (n);
  return s;
}

// Writes a dictd pair (plain .dict and its .index) of the given entry texts.
DictdSource write_dictd(const fs::path& dir, const std::string& name,
                        const std::vector<std::string>& entries) {
  // The dictionary opens with the entry that holds its short name. The real entries therefore
  // start at an offset above 0, and a reader that ignored the offsets would be noticed.
  std::string dict = "00-database-short\n" + name + "\n", index;
  index += "00databaseshort\tA\t" + b64(dict.size()) + "\n";
  for (const std::string& e : entries) {
    // The offset is the size of the dictionary so far, so this line must come before the entry is
    // appended. The index word ends at the first space: "above all" is indexed as "above", and the
    // full headword stands in the entry's text.
    index += e.substr(0, e.find(' ')) + "\t" + b64(dict.size()) + "\t" + b64(e.size()) + "\n";
    dict += e;
  }
  DictdSource s{dir / (name + ".index"), dir / (name + ".dict")};
  // The stream is a temporary and closes at the end of the statement, so the file is complete
  // before the builder opens it. Binary mode keeps the byte offsets right.
  std::ofstream(s.index, std::ios::binary) << index;
  std::ofstream(s.dict, std::ios::binary) << dict;
  return s;
}

// Writes small inputs of each kind to a directory of its own and leaves the build to the tests,
// which can so choose the number of threads.
class BuildTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run side by side out of each other's files.
    dir_ = fs::temp_directory_path() / ("kvm-lexicon-build-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    // valo has numbered senses that run over several lines and kuusi has two entries; the tests
    // below check how these are joined or kept apart.
    inputs_.fin_eng.push_back(write_dictd(
        dir_, "fin-eng",
        {"talo /tˈalo/ <n>\nhouse, home\nasuinrakennus\n",
         "valo /ˈvalo/ <n>\n1. light 2.\nsäteily\n 3.\nvalaisin\n2. lamp\nlamppu\n",
         "ja /jˈa/ <conjunction>\nand\nyhdistää sanoja\n",
         "kuusi /kˈuːsɪ/ <n>\nspruce\npuu\n", "kuusi /kˈuːsɪ/ <numeral>\nsix\nnumero 6\n",
         "kuu /kˈuː/ <n>\nmoon\ntaivaankappale\n"}));
    // The inverted side: the Finnish words become headwords and the English headword becomes their
    // gloss. "talo, 5." holds a piece that is no word and must not become a headword.
    inputs_.eng_fin.push_back(write_dictd(
        dir_, "eng-fin",
        {"house /haʊs/ <n>\ntalo, 5.\nabode\n", "run /ɹʌn/ <v>\njuosta\nto move quickly\n",
         "above all /əbˌʌv ˈɔːl/\nennen kaikkea\nmost importantly\n"}));
    // The path is joined by literal concatenation, so the macro has to expand to a string literal.
    inputs_.wiktextract.push_back(KVM_LEXICON_FIXTURES "/fi-extract.jsonl");
    // The words teach "-ssa" and "-n" on "-alo" nouns (palo is no headword);
    // valo has to get its forms from those rules.
    std::ofstream(dir_ / "words.txt")
        << "talossa\ntalon\n~palossa\npalon\nsalossa\nsalon\ntalohan\nTuoremme\njuoksin\n";
    inputs_.word_lists.push_back(dir_ / "words.txt");
    // The list shows "-n" on talo, palo and salo, which has to be enough for a rule at this
    // setting: valon is not in the list and is expected to be generated.
    options_.rules.min_bases = 2;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Works on a copy of the options, so a test can build with several thread counts without one
  // build affecting the next.
  BuiltLexicon build(size_t threads) {
    BuildOptions options = options_;
    options.threads = threads;
    auto built = build_lexicon(inputs_, options, voikko_);
    EXPECT_TRUE(built) << (built ? "" : format_report(built.error()));
    return std::move(*built);
  }

  // Shared by the tests that compare files, so that they differ in the lexicon they are given and
  // not in the way it is written.
  static lexdata::LexiconFiles files_of(const BuiltLexicon& lexicon) {
    auto files = write_lexicon(lexicon, 3);
    EXPECT_TRUE(files) << (files ? "" : format_report(files.error()));
    return std::move(*files);
  }

  fs::path dir_;
  BuildInputs inputs_;
  BuildOptions options_;
  // A factory and not an analyser: each call opens a new one. The inner pointer is converted to
  // the interface type, and a failure to open is passed on as the error.
  AnalyserFactory voikko_ = []() -> Result<std::unique_ptr<Analyser>> {
    auto a = VoikkoAnalyser::open();
    if (!a) return std::move(a).error();
    return std::unique_ptr<Analyser>(std::move(*a));
  };
};

// Builds from the four kinds of input at once and checks the merged result in the loaded files, so
// a loss in merging, writing or loading shows here.
TEST_F(BuildTest, FilesLoadAndHoldTheMergedLexicon) {
  BuiltLexicon built = build(2);
  lexdata::LexiconFiles files = files_of(built);
  auto glosses = load_gloss_store(files.glosses_fst, files.glosses_bin);
  ASSERT_TRUE(glosses) << format_report(glosses.error());
  auto forms = load_inflection_index(files.inflections_fst, files.inflections_multi_bin, *glosses);
  ASSERT_TRUE(forms) << format_report(forms.error());

  auto talo = glosses->entry_of("talo");
  ASSERT_TRUE(talo);
  // The sources follow each other: the Finnish-English sense first, with its Finnish explanation
  // after the dash, then the senses of the extract, then the inverted entry with its explanation
  // in brackets.
  EXPECT_EQ(talo->groups,
            (std::vector<PosGroup>{{"noun",
                                    {"house, home — asuinrakennus", "house",
                                     "household, family", "house (abode)"}}}));
  auto valo = glosses->entry_of("valo");
  ASSERT_TRUE(valo);
  // "1. light 2." and " 3." lie within the first sense: the stray numbers go, and the two Finnish
  // lines are joined by a semicolon. The "2." at the start of a line opens the second sense.
  EXPECT_EQ(valo->groups, (std::vector<PosGroup>{
                              {"noun", {"light — säteily; valaisin", "lamp — lamppu"}}}));
  auto kuusi = glosses->entry_of("kuusi");
  ASSERT_TRUE(kuusi);
  // Two dictionary entries of one spelling stay two groups, in the order of the source. Fatal
  // because both are indexed next.
  ASSERT_EQ(kuusi->groups.size(), 2u);
  EXPECT_EQ(kuusi->groups[0].pos, "noun");
  EXPECT_EQ(kuusi->groups[1].pos, "num");
  // A headword of several words, found only on the inverted side under "above all".
  EXPECT_TRUE(glosses->entry_of("ennen kaikkea"));
  EXPECT_FALSE(glosses->entry_of("5."));

  using Bases = std::vector<std::string_view>;
  // The headword is listed as a form of itself. The writer does not do this by itself, so the
  // builder has to add the pair.
  EXPECT_EQ(forms->bases_of("talo"), Bases{"talo"});
  EXPECT_EQ(forms->bases_of("talossa"), Bases{"talo"});  // the headword "talossa" is no base
  EXPECT_EQ(forms->bases_of("taloissa"), Bases{"talo"});  // from the extract
  EXPECT_EQ(forms->bases_of("valossa"), Bases{"valo"});   // generated
  EXPECT_EQ(forms->bases_of("valon"), Bases{"valo"});
  // One form of two headwords: the word itself, and kuu with a possessive suffix. Both must be
  // kept.
  EXPECT_EQ(forms->bases_of("kuusi"), (Bases{"kuu", "kuusi"}));
  EXPECT_EQ(forms->bases_of("juoksin"), Bases{"juosta"});
  // Unlike juoksin, this form is not in the word list, so it has to come from another source.
  EXPECT_EQ(forms->bases_of("juoksen"), Bases{"juosta"});
  // Never confirmed: a made-up extract form, clitics, a capitalised common
  // word, words whose base is no headword, multi-word headwords.
  for (const char* absent : {"taloxa", "talohan", "Tuoremme", "palossa", "ennen kaikkea"})
    EXPECT_TRUE(forms->bases_of(absent).empty()) << absent;

  const BuildReport& r = built.report;
  // The report's totals are checked against the loaded maps, so they count what was written and
  // not what was read.
  EXPECT_EQ(r.headwords, glosses->index.len());
  EXPECT_EQ(r.forms, forms->forms.len());
  // Six entries but five headwords, as the two entries of kuusi count once.
  EXPECT_EQ(r.fin_eng_headwords, 5u);  // talo valo ja kuusi kuu
  // talo is on the inverted side too, but it is already a headword from the first dictionary and
  // is not counted again.
  EXPECT_EQ(r.eng_fin_headwords, 2u);  // juosta, ennen kaikkea (not "5.")
  EXPECT_EQ(r.wiktextract_headwords, 1u);  // talossa
}

// The work may be split in any way between the threads, but the merged result must not depend on
// it; otherwise two builds of the same data could give different files.
TEST_F(BuildTest, SameInputsGiveIdenticalFilesForAnyThreadCount) {
  lexdata::LexiconFiles one = files_of(build(1));
  lexdata::LexiconFiles three = files_of(build(3));
  EXPECT_EQ(one.glosses_fst, three.glosses_fst);
  EXPECT_EQ(one.glosses_bin, three.glosses_bin);
  EXPECT_EQ(one.inflections_fst, three.inflections_fst);
  EXPECT_EQ(one.inflections_multi_bin, three.inflections_multi_bin);
  EXPECT_EQ(one.inflections_tags_bin, three.inflections_tags_bin);
  // Two empty files would also be equal, so this makes sure that something was compared.
  EXPECT_FALSE(one.inflections_fst.empty());
}

// Searches for complete lines, the tabs and the newline included, so an additional gloss or base
// at the end would make them fail.
TEST_F(BuildTest, TsvListsGroupsThenForms) {
  BuiltLexicon built = build(1);
  std::ostringstream tsv;
  write_tsv(built, tsv);
  std::string text = tsv.str();
  EXPECT_NE(text.find("E\tkuusi\tnoun\tspruce — puu\n"), std::string::npos);
  EXPECT_NE(text.find("F\tkuusi\tkuu\tkuusi\n"), std::string::npos);
  // The last E line comes before the first F line. The search for the F line above matters here: a
  // missing one would give npos, and this comparison would pass.
  EXPECT_LT(text.rfind("\nE\t"), text.find("\nF\t"));
}

// Builds the files in two ways, directly and by way of the TSV, and compares the bytes. What the
// TSV fails to carry shows as a difference.
TEST_F(BuildTest, TsvGivesKvmBuildTheSameEnglishIndex) {
  BuiltLexicon built = build(1);
  lexdata::LexiconFiles files = files_of(built);
  std::ostringstream tsv;
  write_tsv(built, tsv);
  // kvm-build's writer and reader.
  lexdata::LexiconWriter writer(lexdata::LexiconWriterOptions{3, true});
  lexdata::TsvReader reader(writer);
  ASSERT_TRUE(reader.read_text("built.tsv", tsv.str()).ok());
  // Settles the references between lines; without it, build would run on a source that has not
  // been checked as a whole.
  Status st = reader.finish();
  ASSERT_TRUE(st.ok()) << format_report(st.error());
  auto again = writer.build();
  ASSERT_TRUE(again.ok()) << format_report(again.error());
  // Equal only if the TSV also tells which glosses give no keys and which English headwords do,
  // since neither can be read from the E lines.
  EXPECT_EQ(again->english_bin, files.english_bin);
  EXPECT_EQ(again->glosses_fst, files.glosses_fst);
  EXPECT_EQ(again->inflections_fst, files.inflections_fst);
  // Every tag the morphology gave reads back from its G line's text.
  EXPECT_FALSE(files.inflections_tags_bin.empty());
  EXPECT_EQ(again->inflections_tags_bin, files.inflections_tags_bin);
  EXPECT_NE(tsv.str().find("\nG\ttaloissa\ttalo\tinessive plural\n"), std::string::npos);
  // Guards the comparison of the English index above, which two indexes without keys would pass as
  // well.
  EXPECT_GT(files.english_stats.keys, 0u);
  // The form-of senses and the inverted glosses are named by N lines.
  EXPECT_NE(tsv.str().find("\nN\ttalo\tnoun\thouse (abode)\n"), std::string::npos);
  // The inverted gloss "house (abode)" is kept from giving keys by its N line, and this T line
  // gives the key "house" in its place.
  EXPECT_NE(tsv.str().find("\nT\thouse\ttalo\n"), std::string::npos);
}

// The ending .dict, with or without .dz, is replaced by .index and the directory is kept. Further
// dots in the name stay: a.b.dict belongs to a.b.index.
TEST(DictdSource, TheIndexIsTheDictionarysNameBesideIt) {
  struct Case {
    const char* dict;
    const char* index;  // empty: not a dictionary file
  };
  // The refused paths have another ending, no name before the ending, or no file name at all, as
  // with the trailing slash.
  const Case cases[] = {
      {"/usr/share/dictd/freedict-fin-eng.dict.dz", "/usr/share/dictd/freedict-fin-eng.index"},
      {"fin-eng.dict", "fin-eng.index"},
      {"a.b.dict", "a.b.index"},
      {"fin-eng.index", ""},
      {"fin-eng.dz", ""},
      {".dict", ""},
      {"dir.dict/", ""},
  };
  for (const Case& c : cases) {
    auto s = dictd_source(c.dict);
    // An empty index name marks the cases that must be refused; there is then no result to
    // compare.
    if (*c.index == 0) {
      EXPECT_FALSE(s.ok()) << c.dict;
      continue;
    }
    ASSERT_TRUE(s.ok()) << c.dict << ": " << s.error().message;
    EXPECT_EQ(s->index, fs::path(c.index)) << c.dict;
    EXPECT_EQ(s->dict, fs::path(c.dict)) << c.dict;
  }
}

// Every (form, base) pair of the built index has its tags, written beside
// the index files and read back through the loaders; the forms of a
// headword are exactly those the index has for it.
TEST_F(BuildTest, EveryPairOfTheIndexHasItsTags) {
  BuiltLexicon built = build(2);
  // As many pairs have tags as there are pairs, so none is left without. The number of tags may be
  // larger, because a pair can have several.
  EXPECT_EQ(built.report.tagged_pairs, built.pairs.size());
  EXPECT_GE(built.report.pair_tags, built.pairs.size());
  lexdata::LexiconFiles files = files_of(built);
  ASSERT_FALSE(files.inflections_tags_bin.empty());
  auto loaded = load_lexicon(files.files());
  ASSERT_TRUE(loaded) << format_report(loaded.error());
  const Lexicon& lexicon = *loaded;
  ASSERT_TRUE(lexicon.has_tags());

  // The index leads from forms to bases. This collects the opposite direction by walking through
  // it, as an independent answer to compare forms_of with.
  std::map<std::string, std::set<std::string>> forms_by_base;
  size_t pairs = 0;
  auto all = stream_all(lexicon.inflections.forms);
  while (auto e = all.next()) {
    const std::string form(e->key_chars());
    // A form with several bases is several pairs, each with tags of its own.
    for (std::string_view base : lexicon.inflections.bases_of(form)) {
      ++pairs;
      EXPECT_FALSE(lexicon.tags_of(form, base).empty()) << form << " of " << base;
      forms_by_base[std::string(base)].insert(form);
    }
  }
  // Equal totals show that no pair was lost or added between the build and the loaded files.
  EXPECT_EQ(pairs, built.pairs.size());
  // One object is filled again for each headword. Forms left over from the one before would make
  // the sets differ.
  HeadwordForms forms;
  for (const auto& [base, expected] : forms_by_base) {
    ASSERT_TRUE(lexicon.forms_of(base, forms)) << base;
    // Compared as sets, so the order in which forms_of lists the forms is not fixed by this test.
    std::set<std::string> got;
    for (size_t i = 0; i < forms.size(); ++i) got.emplace(forms.form(i));
    EXPECT_EQ(got, expected) << base;
  }

  // Gives a text also when there are no tags, so a failure shows "(none)" instead of indexing an
  // empty list.
  auto first = [&](const char* form, const char* base) {
    TagList t = lexicon.tags_of(form, base);
    return t.empty() ? std::string("(none)") : tag_text(t[0]);
  };
  EXPECT_EQ(first("taloissa", "talo"), "inessive plural");
  EXPECT_EQ(first("valossa", "valo"), "inessive singular");  // a generated form
  // The same form has different tags for its two bases, here and in the next line; tags belong to
  // the pair and not to the form.
  EXPECT_EQ(first("kuusi", "kuusi"), "nominative singular");
  EXPECT_EQ(first("kuusi", "kuu"), "nominative singular with second-person singular possessive suffix");
  EXPECT_EQ(first("juoksin", "juosta"), "first-person singular past indicative");
  EXPECT_EQ(lexicon.tags_of("talon", "talo").size(), 2u);  // and the accusative
}

// The faults real Finnish text showed, each on a few entries: definition
// sentences of the inverted side made headwords of "se" and "että",
// inflected forms lost to longer headwords, participles of verbs that take
// an infinitive or are derived, and the order of an entry's groups.
class LexiconAnswersTest : public ::testing::Test {
 protected:
  // Builds and loads the lexicon once for each test. A fatal failure here keeps the test body from
  // running on a lexicon that is half loaded.
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kvm-lexicon-answers-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    BuildInputs inputs;
    // The base words of the tests. ja is listed as suffix, conjunction and noun in that order, so
    // the order of its groups can't simply be copied from the source.
    inputs.fin_eng.push_back(write_dictd(
        dir_, "fin-eng",
        {"ja /jˈa/ <suffix>\ner\nliite\n", "ja /jˈa/ <conjunction>\nand\nyhdistää sanoja\n",
         "ja /jˈa/ <n>\nAND\nJa-funktio\n", "se /sˈe/ <pronoun>\nthat, it\nviittaa johonkin\n",
         "että /ˈetːæ/ <conjunction>\nthat\nviittaa selitykseen\n",
         "häkki /hˈækːɪ/ <n>\ncage#Englanti, cage\ntila eläimille\n",
         "olla /ˈolːa/ <v>\nbe\nolemassa\n", "voida /ˈʋoidɑ/ <v>\ncan\nkyetä\n",
         "voi /ˈʋoi/ <n>\nbutter\nrasva\n", "tulla /ˈtulːɑ/ <v>\ncome\nsaapua\n",
         "ei /ˈei/ <v>\nnot\nkieltoverbi\n", "veri /ˈʋeri/ <n>\nblood\npunainen neste\n",
         "määritellä /ˈmæːritelːæ/ <v>\ndefine\nkertoa merkitys\n"}));
    // Definition sentences and real translations are mixed here: "se, että on ..." explains its
    // headword, while "ja" and "ole hiljaa" translate theirs. The builder has to tell them apart.
    inputs.eng_fin.push_back(write_dictd(
        dir_, "eng-fin",
        {"reinducibility /ɹ/ <n>\nse, että on uudelleen indusoituva\n",
         "sacrament of reconciliation /s/ <n>\nmennä niin pitkälle, että\nsacrament\n",
         "blood, sweat and tears /b/ <n>\nverta, hikeä ja kyyneleitä\nhard work\n",
         "and /ænd/ <conjunction>\nja\nconnecting words\n", "so /səʊ/ <interjection>\nja\n",
         "er /ə/ <suffix>\nin, ja, ri\nagent nouns\n", "there is /ð/ <v>\non\nexists\n",
         "shut up /ʃ/ <v>\nole hiljaa\n", "you bet /j/ <phraseologicalUnit>\nvoit olla varma\n",
         "come down /k/ <v>\ntulee alas\n", "not all /n/ <phraseologicalUnit>\neivät kaikki\n"}));
    // The inflected forms the tests ask for. "onko" is "on" with a clitic and must not become an
    // entry.
    std::ofstream(dir_ / "words.txt")
        << "on\nole\nvoit\ntulee\neivät\nvoitu\nmääritelty\nverta\nonko\n";
    inputs.word_lists.push_back(dir_ / "words.txt");
    BuildOptions options;
    options.threads = 2;
    // Without generated forms, what the tests find comes from the inputs above and the morphology,
    // not from learned rules.
    options.generate = false;
    auto built = build_lexicon(inputs, options, voikko_);
    ASSERT_TRUE(built) << format_report(built.error());
    auto files = write_lexicon(*built, 3);
    ASSERT_TRUE(files) << format_report(files.error());
    // Moved into the fixture before loading, so the loaders work on buffers that last as long as
    // the test.
    files_ = std::move(*files);
    auto glosses = load_gloss_store(files_.glosses_fst, files_.glosses_bin);
    ASSERT_TRUE(glosses) << format_report(glosses.error());
    // The gloss store is put in place first, because the inflection index is loaded against it
    // just below.
    lexicon_.glosses = std::move(*glosses);
    auto forms = load_inflection_index(files_.inflections_fst, files_.inflections_multi_bin,
                                       lexicon_.glosses);
    ASSERT_TRUE(forms) << format_report(forms.error());
    lexicon_.inflections = std::move(*forms);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // An absent headword gives an empty list, so tests for what is not in an entry should first make
  // sure that there is one.
  std::vector<PosGroup> groups(const char* headword) {
    auto e = lexicon_.entry_of(headword);
    return e ? e->groups : std::vector<PosGroup>{};
  }
  // The entry pane after typing the word.
  App typed(const char* word) {
    // The whole word is set as the query at once and run, without going through single key
    // strokes.
    App app = make_app(lexicon_, LayoutConfig{});
    app.query = word;
    run_query(app);
    return app;
  }

  fs::path dir_;
  lexdata::LexiconFiles files_;
  // Declared after files_ and so destroyed before it, which keeps the buffers alive as long as the
  // lexicon loaded from them.
  Lexicon lexicon_;
  AnalyserFactory voikko_ = []() -> Result<std::unique_ptr<Analyser>> {
    auto a = VoikkoAnalyser::open();
    if (!a) return std::move(a).error();
    return std::unique_ptr<Analyser>(std::move(*a));
  };
};

// Looks for a part of a gloss in any group, for checks where the exact wording or the group does
// not matter.
bool has_gloss_containing(const std::vector<PosGroup>& groups, std::string_view text) {
  for (const PosGroup& g : groups)
    for (const std::string& gloss : g.glosses)
      if (gloss.find(text) != std::string::npos) return true;
  return false;
}

TEST_F(LexiconAnswersTest, DefinitionSentencesMakeNoHeadwords) {
  std::vector<PosGroup> se = groups("se");
  // Checked first, because groups gives the same empty list for a headword that does not exist.
  ASSERT_FALSE(se.empty());
  // Compared whole: splitting "se, että on uudelleen indusoituva" at its comma would have added
  // the gloss "reinducibility" to se.
  EXPECT_EQ(se, (std::vector<PosGroup>{{"pron", {"that, it — viittaa johonkin"}}}));
  std::vector<PosGroup> etta = groups("että");
  EXPECT_TRUE(has_gloss_containing(etta, "that"));
  EXPECT_FALSE(has_gloss_containing(etta, "sacrament"));
  // The pieces that splitting the definition sentences at their commas would give, and one of the
  // sentences in full.
  for (const char* fragment : {"että on uudelleen indusoituva", "mennä niin pitkälle",
                               "mennä niin pitkälle, että", "hikeä ja kyyneleitä"})
    EXPECT_FALSE(lexicon_.entry_of(fragment)) << fragment;
  // Here the comma belongs to the translation: the English headword has one too. The phrase
  // becomes one headword and its first word gets no gloss from it.
  EXPECT_TRUE(lexicon_.entry_of("verta, hikeä ja kyyneleitä"));
  EXPECT_FALSE(has_gloss_containing(groups("verta"), "blood, sweat"));
  // The source reads "cage#Englanti, cage". The part after the # is dropped, and the two equal
  // translations that remain are given once.
  EXPECT_EQ(groups("häkki"), (std::vector<PosGroup>{{"noun", {"cage — tila eläimille"}}}));
}

// The suffix comes first in the dictionary but is moved to a headword of its own, written "-ja".
// The three groups left under "ja" begin with the conjunction, which both dictionaries support.
TEST_F(LexiconAnswersTest, GroupsFollowTheEvidenceAndAffixesKeepTheirHyphen) {
  std::vector<PosGroup> ja = groups("ja");
  ASSERT_EQ(ja.size(), 3u);
  EXPECT_EQ(ja[0], (PosGroup{"conj", {"and — yhdistää sanoja", "and (connecting words)"}}));
  EXPECT_EQ(ja[1].pos, "noun");
  // The inverted entry has no explanation, so its gloss is the bare English word without brackets.
  EXPECT_EQ(ja[2], (PosGroup{"intj", {"so"}}));
  EXPECT_EQ(groups("-ja"), (std::vector<PosGroup>{{"suffix", {"er — liite", "er (agent nouns)"}}}));
  // The list "in, ja, ri" translates a suffix, so its members are suffixes as well and get the
  // hyphen.
  EXPECT_TRUE(lexicon_.entry_of("-ri"));
  EXPECT_FALSE(lexicon_.entry_of("ri"));
}

// Finite forms get an entry of their own that says which form of which verb they are, with the
// verb's entry expanded below. Before that the query is run as the program would run it.
TEST_F(LexiconAnswersTest, InflectedFormsShowAnEntryNamingTheirBase) {
  struct Case {
    const char* word;
    const char* first_gloss;  // of the shown entry, whose headword is the word
    const char* base;         // expanded beneath it
  };
  // The form of "ei" is described without a tense, unlike the present forms of the other verbs.
  const Case cases[] = {
      {"on", "third-person singular present indicative of olla", "olla"},
      {"ole", "second-person singular imperative of olla", "olla"},
      {"voit", "second-person singular present indicative of voida", "voida"},
      {"tulee", "third-person singular present indicative of tulla", "tulla"},
      {"eivät", "third-person plural indicative of ei", "ei"},
  };
  for (const Case& c : cases) {
    App app = typed(c.word);
    ASSERT_TRUE(app.shown_entry) << c.word;
    // The entry shown is that of the typed word, not of its base or of a longer headword that
    // begins with it, such as "voit olla varma".
    EXPECT_EQ(app.shown_headword, c.word);
    ASSERT_FALSE(app.shown_entry->groups.empty());
    EXPECT_EQ(app.shown_entry->groups[0].glosses.at(0), c.first_gloss) << c.word;
    ASSERT_TRUE(app.expansions);
    ASSERT_FALSE(app.expansions->expansions_of(0).empty()) << c.word;
    // Index 0 is the first gloss, the form-of sense; its expansion has to be looked up under the
    // base and not under a word of the description.
    EXPECT_EQ(app.expansions->expansions_of(0)[0].phrase, c.base) << c.word;
    ASSERT_FALSE(app.expansions->links_of(0).empty()) << c.word;
    // The base is the last word of the form-of sense, so its link is the last one of the gloss.
    EXPECT_EQ(app.expansions->links_of(0).back().target, c.base) << c.word;
  }
  // "on" keeps what the inverted side says of it, after the form-of sense.
  EXPECT_TRUE(has_gloss_containing(groups("on"), "there is (exists)"));
  // "voit" is also the plural of "voi", after the verb's senses.
  std::vector<PosGroup> voit = groups("voit");
  // One group for the verb and one for the noun: the senses of the two bases are not mixed. Fatal
  // because the second group is read next.
  ASSERT_EQ(voit.size(), 2u);
  EXPECT_EQ(voit[1], (PosGroup{"noun", {"nominative plural of voi"}}));
}

// The English index of the build: the keys of the Finnish-English glosses
// and of the English headwords whose sides gave terms, none of the form-of
// senses or of the sides that explain.
TEST_F(LexiconAnswersTest, EnglishKeysComeFromTranslationsNotFromFormOfSensesOrExplanations) {
  auto index = open_english_index(files_.english_bin);
  ASSERT_TRUE(index.ok()) << format_report(index.error());
  // Looks up the exact key and gives its headwords in index order. A key that does not exist gives
  // an empty list, which the checks for absent keys rely on.
  auto of = [&](std::string_view key) {
    std::vector<std::string> out;
    auto offset = index->keys.get(key);
    if (!offset) return out;
    std::vector<uint32_t> ids;
    EXPECT_TRUE(index->append_ids(*offset, ids, 100).ok());
    const auto& headwords = lexicon_.inflections.base_words;
    // An id beyond the headwords becomes a visible text, so the test fails with a message instead
    // of reading out of range.
    for (uint32_t id : ids)
      out.push_back(id < headwords.size() ? std::string(headwords[id]) : "<bad id>");
    return out;
  };
  using Words = std::vector<std::string>;
  // Finnish-English translations, the shorter headword first.
  EXPECT_EQ(of("that"), (Words{"se", "että"}));
  // The translation stands twice in the source line, but its headword is listed once.
  EXPECT_EQ(of("cage"), Words{"häkki"});
  // A Finnish-English sense before the English-Finnish side's.
  EXPECT_EQ(of("and"), Words{"ja"});
  EXPECT_EQ(of("so"), Words{"ja"});
  // The key leads to the inflected form "on", which is a headword here because the inverted side
  // translates "there is" with it.
  EXPECT_EQ(of("there is"), Words{"on"});
  // A whole translation before a word of a longer English headword.
  EXPECT_EQ(of("blood"), (Words{"veri", "verta, hikeä ja kyyneleitä"}));
  // The full English headword is a key as well, commas included, beside the words it consists of.
  EXPECT_EQ(of("blood, sweat and tears"), Words{"verta, hikeä ja kyyneleitä"});
  // Form-of senses, their words, and sides that explain give no keys.
  for (const char* absent : {"third-person singular present indicative of olla", "third-person",
                             "indicative", "plural", "participle", "reinducibility",
                             "sacrament of reconciliation", "sacrament"})
    EXPECT_EQ(of(absent), Words{}) << absent;
}

// Participles differ from the finite forms above: the word typed has no entry of its own to show,
// and the query leads straight to the verb.
TEST_F(LexiconAnswersTest, ParticiplesResolveToTheirVerb) {
  for (auto [form, verb] : {std::pair{"voitu", "voida"}, {"määritelty", "määritellä"}}) {
    App app = typed(form);
    // The headword shown is the verb itself, not the typed form.
    EXPECT_EQ(app.shown_headword, verb) << form;
  }
  // Clitics get no form-of entry; the form itself is no inflection.
  EXPECT_FALSE(lexicon_.entry_of("onko"));
}

}  // namespace
}  // namespace kvm::tools
