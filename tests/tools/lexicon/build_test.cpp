// The whole builder on small handwritten inputs, with the real morphology,
// read back through the program's own loaders.
#include "tools/lexicon/build.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "core/morphology.h"

namespace kvm::tools {
namespace {

namespace fs = std::filesystem;

std::string b64(size_t n) {
  static const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string s;
  do {
    s.insert(s.begin(), a[n % 64]);
    n /= 64;
  } while (n);
  return s;
}

// Writes a dictd pair (plain .dict and its .index) of the given entry texts.
DictdSource write_dictd(const fs::path& dir, const std::string& name,
                        const std::vector<std::string>& entries) {
  std::string dict = "00-database-short\n" + name + "\n", index;
  index += "00databaseshort\tA\t" + b64(dict.size()) + "\n";
  for (const std::string& e : entries) {
    index += e.substr(0, e.find(' ')) + "\t" + b64(dict.size()) + "\t" + b64(e.size()) + "\n";
    dict += e;
  }
  DictdSource s{dir / (name + ".index"), dir / (name + ".dict")};
  std::ofstream(s.index, std::ios::binary) << index;
  std::ofstream(s.dict, std::ios::binary) << dict;
  return s;
}

class BuildTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kvm-lexicon-build-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    inputs_.fin_eng.push_back(write_dictd(
        dir_, "fin-eng",
        {"talo /tˈalo/ <n>\nhouse, home\nasuinrakennus\n",
         "valo /ˈvalo/ <n>\n1. light 2.\nsäteily\n 3.\nvalaisin\n2. lamp\nlamppu\n",
         "ja /jˈa/ <conjunction>\nand\nyhdistää sanoja\n",
         "kuusi /kˈuːsɪ/ <n>\nspruce\npuu\n", "kuusi /kˈuːsɪ/ <numeral>\nsix\nnumero 6\n",
         "kuu /kˈuː/ <n>\nmoon\ntaivaankappale\n"}));
    inputs_.eng_fin.push_back(write_dictd(
        dir_, "eng-fin",
        {"house /haʊs/ <n>\ntalo, 5.\nabode\n", "run /ɹʌn/ <v>\njuosta\nto move quickly\n",
         "above all /əbˌʌv ˈɔːl/\nennen kaikkea\nmost importantly\n"}));
    inputs_.wiktextract.push_back(KVM_LEXICON_FIXTURES "/fi-extract.jsonl");
    // The words teach "-ssa" and "-n" on "-alo" nouns (palo is no headword);
    // valo has to get its forms from those rules.
    std::ofstream(dir_ / "words.txt")
        << "talossa\ntalon\n~palossa\npalon\nsalossa\nsalon\ntalohan\nTuoremme\njuoksin\n";
    inputs_.word_lists.push_back(dir_ / "words.txt");
    options_.rules.min_bases = 2;
  }
  void TearDown() override { fs::remove_all(dir_); }

  BuiltLexicon build(size_t threads) {
    BuildOptions options = options_;
    options.threads = threads;
    auto built = build_lexicon(inputs_, options, voikko_);
    EXPECT_TRUE(built) << (built ? "" : format_report(built.error()));
    return std::move(*built);
  }

  static lexdata::LexiconFiles files_of(const BuiltLexicon& lexicon) {
    auto files = write_lexicon(lexicon, 3);
    EXPECT_TRUE(files) << (files ? "" : format_report(files.error()));
    return std::move(*files);
  }

  fs::path dir_;
  BuildInputs inputs_;
  BuildOptions options_;
  AnalyserFactory voikko_ = []() -> Result<std::unique_ptr<Analyser>> {
    auto a = VoikkoAnalyser::open();
    if (!a) return std::move(a).error();
    return std::unique_ptr<Analyser>(std::move(*a));
  };
};

TEST_F(BuildTest, FilesLoadAndHoldTheMergedLexicon) {
  BuiltLexicon built = build(2);
  lexdata::LexiconFiles files = files_of(built);
  auto glosses = load_gloss_store(files.glosses_fst, files.glosses_bin);
  ASSERT_TRUE(glosses) << format_report(glosses.error());
  auto forms = load_inflection_index(files.inflections_fst, files.inflections_multi_bin, *glosses);
  ASSERT_TRUE(forms) << format_report(forms.error());

  auto talo = glosses->entry_of("talo");
  ASSERT_TRUE(talo);
  EXPECT_EQ(talo->groups,
            (std::vector<PosGroup>{{"noun",
                                    {"house, home — asuinrakennus", "house (abode)", "house",
                                     "household, family"}}}));
  auto valo = glosses->entry_of("valo");
  ASSERT_TRUE(valo);
  EXPECT_EQ(valo->groups, (std::vector<PosGroup>{
                              {"noun", {"light — säteily; valaisin", "lamp — lamppu"}}}));
  auto kuusi = glosses->entry_of("kuusi");
  ASSERT_TRUE(kuusi);
  ASSERT_EQ(kuusi->groups.size(), 2u);
  EXPECT_EQ(kuusi->groups[0].pos, "noun");
  EXPECT_EQ(kuusi->groups[1].pos, "num");
  EXPECT_TRUE(glosses->entry_of("ennen kaikkea"));
  EXPECT_FALSE(glosses->entry_of("5."));

  using Bases = std::vector<std::string_view>;
  EXPECT_EQ(forms->bases_of("talo"), Bases{"talo"});
  EXPECT_EQ(forms->bases_of("talossa"), Bases{"talo"});  // the headword "talossa" is no base
  EXPECT_EQ(forms->bases_of("taloissa"), Bases{"talo"});  // from the extract
  EXPECT_EQ(forms->bases_of("valossa"), Bases{"valo"});   // generated
  EXPECT_EQ(forms->bases_of("valon"), Bases{"valo"});
  EXPECT_EQ(forms->bases_of("kuusi"), (Bases{"kuu", "kuusi"}));
  EXPECT_EQ(forms->bases_of("juoksin"), Bases{"juosta"});
  EXPECT_EQ(forms->bases_of("juoksen"), Bases{"juosta"});
  // Never confirmed: a made-up extract form, clitics, a capitalised common
  // word, words whose base is no headword, multi-word headwords.
  for (const char* absent : {"taloxa", "talohan", "Tuoremme", "palossa", "ennen kaikkea"})
    EXPECT_TRUE(forms->bases_of(absent).empty()) << absent;

  const BuildReport& r = built.report;
  EXPECT_EQ(r.headwords, glosses->index.len());
  EXPECT_EQ(r.forms, forms->forms.len());
  EXPECT_EQ(r.fin_eng_headwords, 5u);  // talo valo ja kuusi kuu
  EXPECT_EQ(r.eng_fin_headwords, 2u);  // juosta, ennen kaikkea (not "5.")
  EXPECT_EQ(r.wiktextract_headwords, 1u);  // talossa
}

TEST_F(BuildTest, SameInputsGiveIdenticalFilesForAnyThreadCount) {
  lexdata::LexiconFiles one = files_of(build(1));
  lexdata::LexiconFiles three = files_of(build(3));
  EXPECT_EQ(one.glosses_fst, three.glosses_fst);
  EXPECT_EQ(one.glosses_bin, three.glosses_bin);
  EXPECT_EQ(one.inflections_fst, three.inflections_fst);
  EXPECT_EQ(one.inflections_multi_bin, three.inflections_multi_bin);
  EXPECT_FALSE(one.inflections_fst.empty());
}

TEST_F(BuildTest, TsvListsGroupsThenForms) {
  BuiltLexicon built = build(1);
  std::ostringstream tsv;
  write_tsv(built, tsv);
  std::string text = tsv.str();
  EXPECT_NE(text.find("E\tkuusi\tnoun\tspruce — puu\n"), std::string::npos);
  EXPECT_NE(text.find("F\tkuusi\tkuu\tkuusi\n"), std::string::npos);
  EXPECT_LT(text.rfind("\nE\t"), text.find("\nF\t"));
}

}  // namespace
}  // namespace kvm::tools
