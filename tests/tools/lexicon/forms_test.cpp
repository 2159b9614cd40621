/*
 * Checks how candidate word forms become confirmed pairs of a form and a headword id, and how such
 * pairs are grouped by form. A table written by hand plays the morphology, so each case controls
 * exactly which readings a word has. Ids are positions in a headword list, and the pairs are
 * normalised before they are compared. The last test covers the parallel runner, which takes its
 * analysers from a factory and can fail when the factory does.
 */
#include "tools/lexicon/forms.h"

#include <map>

#include <gtest/gtest.h>

namespace kvm::tools {
namespace {

// A morphology written out by hand: word -> analyses.
class TableAnalyser final : public Analyser {
 public:
  explicit TableAnalyser(std::map<std::string, std::vector<Analysis>> table)
      : table_(std::move(table)) {}
  // A word outside the table gets an empty list, not an error; that is how the tests express a
  // candidate the morphology does not know.
  std::vector<Analysis> analyse(std::string_view word) override {
    auto it = table_.find(std::string(word));
    return it == table_.end() ? std::vector<Analysis>{} : it->second;
  }

 private:
  std::map<std::string, std::vector<Analysis>> table_;
};

Analysis reading(const char* base, const char* word_class, bool clitic,
                 const char* participle_of) {
  Analysis a;
  a.baseform = base;
  a.word_class = word_class;
  a.clitic = clitic;
  a.participle_of = participle_of;
  return a;
}

// A plain noun reading: no clitic and no participle source, so only the base form can decide
// whether a pair is confirmed.
Analysis base(const char* b) { return reading(b, "nimisana", false, ""); }

// The ids expected below are positions in this list: Helsinki 0, kuu 1, kuusi 2, olla 3, talo 4.
// Inserting a word shifts those after it.
const std::vector<std::string> kHeads = {"Helsinki", "kuu", "kuusi", "olla", "talo"};

HeadwordIds ids_of(const std::vector<std::string>& heads) {
  HeadwordIds ids;
  for (uint32_t i = 0; i < heads.size(); ++i) ids.emplace(heads[i], i);
  return ids;
}

TEST(Confirmation, OnlyPairsTheMorphologyNamesEnterTheTable) {
  TableAnalyser morphology({
      {"talossa", {base("talo")}},
      {"kuusi", {base("kuu"), base("kuusi")}},
      {"talohan", {reading("talo", "nimisana", true, "")}},    // clitic: not an inflection
      {"taloissa", {base("talokas")}},                   // base that is no headword
      {"Helsingissä", {base("Helsinki")}},
      {"helsingissä", {base("Helsinki")}},               // case differs from the base
      {"Tuoremme", {base("talo")}},                      // capitalised ordinary word
      {"ollut", {reading("ollut", "teonsana", false, "olla")}},  // participle of a headword
  });
  HeadwordIds ids = ids_of(kHeads);
  std::vector<FormPair> out;
  // "talox" and "talolla" are candidates the morphology does not know.
  confirm_forms(morphology,
                {"talossa", "talox", "talolla", "kuusi", "talohan", "taloissa", "Helsingissä",
                 "helsingissä", "Tuoremme", "ollut"},
                ids, out);
  // The candidates above are not in sorted order, while the expected list runs by form and then by
  // id.
  normalise_pairs(out);
  // "kuusi" gives two pairs because both of its readings name headwords. "ollut" is no headword
  // itself and reaches olla, id 3, through participle_of. "Helsingissä" comes first because
  // capital letters sort before small ones by byte.
  EXPECT_EQ(out, (std::vector<FormPair>{{"Helsingissä", 0},
                                        {"kuusi", 1},
                                        {"kuusi", 2},
                                        {"ollut", 3},
                                        {"talossa", 4}}));
}

TEST(ByForm, EachRunHoldsOneFormsPairs) {
  using Runs = std::vector<std::vector<FormPair>>;
  // Copies each run into a vector, because std::span has no equality comparison of its own.
  auto runs_of = [](const std::vector<FormPair>& pairs) {
    Runs out;
    for (std::span<const FormPair> run : by_form(pairs)) out.emplace_back(run.begin(), run.end());
    return out;
  };
  // No pairs means no runs at all, not a single empty run.
  EXPECT_EQ(runs_of({}), Runs{});
  EXPECT_EQ(runs_of({{"talo", 4}}), (Runs{{{"talo", 4}}}));
  // A form that begins another is a run of its own, and so is the last one.
  const std::vector<FormPair> pairs = {
      {"kuu", 1}, {"kuusi", 1}, {"kuusi", 2}, {"kuusia", 2}, {"talo", 4}, {"talo", 5}};
  EXPECT_EQ(runs_of(pairs),
            (Runs{{{"kuu", 1}},
                  {{"kuusi", 1}, {"kuusi", 2}},
                  {{"kuusia", 2}},
                  {{"talo", 4}, {"talo", 5}}}));
}

TEST(Confirmation, BasesAreSortedIdsWithoutRepeats) {
  HeadwordIds ids = ids_of(kHeads);
  // The three readings map to ids 2, 1 and 2, which must come back as 1 and 2.
  EXPECT_EQ(confirmed_bases("kuusi", {base("kuusi"), base("kuu"), base("kuusi")}, ids),
            (std::vector<uint32_t>{1, 2}));
  EXPECT_TRUE(confirmed_bases("", {}, ids).empty());
}

TEST(Confirmation, InitialCaseComparesLetters) {
  EXPECT_TRUE(same_initial_case("Äiti", "Ämmä"));
  EXPECT_TRUE(same_initial_case("äiti", "ämmä"));
  // In UTF-8 "Ä" is C3 84 and "ä" is C3 A4. They share their first byte, so a comparison of bytes
  // instead of whole letters would find no difference here.
  EXPECT_FALSE(same_initial_case("Ä", "ä"));
  EXPECT_FALSE(same_initial_case("Šakki", "šakki"));
  // A hyphen has no case, and two words that both start with one count as matching.
  EXPECT_TRUE(same_initial_case("-inen", "-inen"));
}

TEST(Parallel, ResultsComeInTaskOrderForAnyThreadCount) {
  AnalyserFactory factory = []() -> Result<std::unique_ptr<Analyser>> {
    return std::unique_ptr<Analyser>(new TableAnalyser({}));
  };
  // The result depends on the task number alone, so a value in the wrong slot shows up in the
  // comparison.
  std::function<size_t(size_t, Analyser&)> square = [](size_t i, Analyser&) { return i * i; };
  auto one = run_parallel<size_t>(100, 1, factory, square);
  // 100 is not a multiple of 7, so the tasks cannot be shared out evenly among the threads.
  auto many = run_parallel<size_t>(100, 7, factory, square);
  ASSERT_TRUE(one);
  ASSERT_TRUE(many);
  EXPECT_EQ(*one, *many);
  EXPECT_EQ((*many)[99], 99u * 99u);
  // Having no tasks is a success with an empty result, even when several threads are asked for.
  auto none = run_parallel<size_t>(0, 4, factory, square);
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());

  AnalyserFactory broken = []() -> Result<std::unique_ptr<Analyser>> {
    return Error("voikko: no dictionary");
  };
  // A factory that cannot make an analyser fails the whole run, and its message arrives unchanged.
  auto failed = run_parallel<size_t>(10, 3, broken, square);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message, "voikko: no dictionary");
}

}  // namespace
}  // namespace kvm::tools
