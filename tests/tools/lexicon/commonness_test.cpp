// The commonness signal and the order of an entry that follows from it.
#include "tools/lexicon/commonness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

#include "tools/lexicon/pos.h"

namespace kvm::tools {
namespace {

uint8_t pos(const char* name) { return static_cast<uint8_t>(*pos_index(name)); }

TEST(Commonness, ZipfEstimatesSumOverListsAndOnlyUnsharedFormsWeigh) {
  const FormFrequencies f = form_frequencies({{"on", "voi", "talo"}, {"talo", "kuu"}});
  EXPECT_EQ(f.at("on"), kZipfScale);
  EXPECT_EQ(f.at("voi"), kZipfScale / 2);
  EXPECT_EQ(f.at("talo"), kZipfScale / 3 + kZipfScale);
  EXPECT_EQ(f.at("kuu"), kZipfScale / 2);
  // Headwords: 0 kuu, 1 olla, 2 talo, 3 voi, 4 voida. "voi" is a form of
  // both voi and voida and weighs for neither.
  const std::vector<FormPair> pairs = {{"kuu", 0}, {"on", 1}, {"talo", 2}, {"talossa", 2},
                                       {"voi", 3}, {"voi", 4}, {"voit", 4}};
  EXPECT_EQ(headword_weights(f, pairs, 5),
            (std::vector<uint64_t>{kZipfScale / 2, kZipfScale, kZipfScale / 3 + kZipfScale, 0,
                                   0}));
}

TEST(Commonness, FrequencyListsAsJsonOrLines) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("kvm-commonness-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "a.json") << "[\"on\", \"ei\", \"on\", \"\", 7, \"ja\"]";
  std::ofstream(dir / "b.txt") << "on\r\nei\n\nja\n";
  std::ofstream(dir / "bad.json") << "[\"on\", ";
  using Words = std::vector<std::string>;
  EXPECT_EQ(*read_frequency_list(dir / "a.json"), (Words{"on", "ei", "ja"}));
  EXPECT_EQ(*read_frequency_list(dir / "b.txt"), (Words{"on", "ei", "ja"}));
  EXPECT_FALSE(read_frequency_list(dir / "bad.json").ok());
  EXPECT_FALSE(read_frequency_list(dir / "missing.json").ok());
  std::filesystem::remove_all(dir);
}

TEST(Commonness, NamedBaseOfAFormOfOrDerivedSense) {
  EXPECT_EQ(named_base("genitive singular of merkki"), "merkki");
  EXPECT_EQ(named_base("action noun of tulostaa"), "tulostaa");
  EXPECT_EQ(named_base("genitive plural of the past passive participle"), "");
  EXPECT_EQ(named_base("house, home"), "");
}

class OrderEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    evidence_.weight = [this](std::string_view w) {
      auto it = weights_.find(std::string(w));
      return it == weights_.end() ? uint64_t{0} : it->second;
    };
    evidence_.form_frequency = [this](std::string_view w) {
      auto it = forms_.find(std::string(w));
      return it == forms_.end() ? uint64_t{0} : it->second;
    };
    evidence_.voikko_pos = [this](std::string_view w) {
      auto it = voikko_.find(std::string(w));
      return it == voikko_.end() ? uint32_t{0} : it->second;
    };
  }
  static uint32_t bits(std::initializer_list<const char*> names) {
    uint32_t b = 1u << 31;
    for (const char* n : names) b |= 1u << pos(n);
    return b;
  }
  std::vector<uint8_t> order_of(const char* headword, std::vector<GlossGroup> groups) {
    order_entry(headword, groups, evidence_);
    std::vector<uint8_t> out;
    for (const GlossGroup& g : groups) out.push_back(g.pos);
    return out;
  }
  std::map<std::string, uint64_t> weights_;
  std::map<std::string, uint64_t> forms_;
  std::map<std::string, uint32_t> voikko_;
  CommonnessEvidence evidence_;
};

TEST_F(OrderEntryTest, GroupsByMisassignmentThenWeightThenSupport) {
  using S = Source;
  weights_ = {{"voi", 10}, {"voida", 5000}, {"merkki", 900}, {"valita", 4000}};
  forms_ = {{"voi", kZipfScale / 19}, {"merkin", 50}, {"kuin", kZipfScale / 25},
            {"valitsin", kZipfScale / 5000}};
  voikko_ = {{"voi", bits({"noun", "intj"})}, {"mennä", bits({"verb"})},
             {"aika", bits({"noun"})}, {"sama", bits({"noun"})}};
  // voi: as a form far commoner than butter is, so the verb's form-of
  // reading outweighs the noun and the interjection.
  EXPECT_EQ(order_of("voi", {GlossGroup{pos("intj"), {"oh"}, {S::FinEng}},
                             GlossGroup{pos("noun"), {"butter"}, {S::FinEng}},
                             GlossGroup{pos("verb"),
                                        {"third-person singular present indicative of voida"},
                                        {S::FormOf}}}),
            (std::vector<uint8_t>{pos("verb"), pos("intj"), pos("noun")}));
  // mennä: an adjective group Voikko does not give the verb goes last.
  EXPECT_EQ(order_of("mennä", {GlossGroup{pos("adj"), {"last — mennyt"}, {S::FinEng}},
                               GlossGroup{pos("verb"), {"go", "leave"}, {S::FinEng, S::FinEng}}}),
            (std::vector<uint8_t>{pos("verb"), pos("adj")}));
  // Equal weights: the group more senses support first, then as it was.
  EXPECT_EQ(order_of("kuusi", {GlossGroup{pos("num"), {"six"}, {S::FinEng}},
                               GlossGroup{pos("noun"), {"spruce", "spruce (tree)"},
                                          {S::FinEng, S::EngFin}},
                               GlossGroup{pos("adj"), {"x"}, {S::FinEng}}}),
            (std::vector<uint8_t>{pos("noun"), pos("num"), pos("adj")}));
  // valitsin: far down the lists, which is not enough to put the verb's
  // reading before the noun's own sense; kuin: a conjunction is no form of
  // kuu to a reader, however common both are.
  EXPECT_EQ(order_of("valitsin", {GlossGroup{pos("noun"), {"selector"}, {S::FinEng}},
                                  GlossGroup{pos("verb"),
                                             {"first-person singular past indicative of valita"},
                                             {S::FormOf}}}),
            (std::vector<uint8_t>{pos("noun"), pos("verb")}));
  weights_["kuu"] = 8000;
  EXPECT_EQ(order_of("kuin", {GlossGroup{pos("noun"), {"instructive plural of kuu"}, {S::FormOf}},
                              GlossGroup{pos("conj"), {"than, as"}, {S::FinEng}}}),
            (std::vector<uint8_t>{pos("conj"), pos("noun")}));
  // Voikko calls sama a noun: only a verb/non-verb mismatch is a
  // misassignment, and the group with a Finnish-English sense comes before
  // one the inverted side alone gives.
  EXPECT_EQ(order_of("sama", {GlossGroup{pos("noun"), {"equivalence (Boolean)"}, {S::EngFin}},
                              GlossGroup{pos("pron"), {"same"}, {S::FinEng}}}),
            (std::vector<uint8_t>{pos("pron"), pos("noun")}));
  // Only the inverted side glosses säädin, but Voikko knows the noun: with
  // nothing weighing, the noun before the verb's form-of reading.
  voikko_["säädin"] = bits({"noun"});
  EXPECT_EQ(order_of("säädin", {GlossGroup{pos("verb"),
                                           {"first-person singular past indicative of säätää"},
                                           {S::FormOf}},
                                GlossGroup{pos("noun"), {"controller (device)"}, {S::EngFin}}}),
            (std::vector<uint8_t>{pos("noun"), pos("verb")}));
  // A loan headword that is a form of a common word: the form first.
  EXPECT_EQ(order_of("merkin", {GlossGroup{pos("noun"), {"merkin (pubic wig)"}, {S::EngFin}},
                                GlossGroup{pos("adj"), {"genitive singular of merkki"},
                                           {S::FormOf}}}),
            (std::vector<uint8_t>{pos("adj"), pos("noun")}));
}

TEST_F(OrderEntryTest, SensesThatTranslateBackMoreOftenComeFirstWithinTheirSource) {
  using S = Source;
  evidence_.translations = {{{"which", "joka"}, 2}, {{"who", "joka"}, 1}, {{"every", "joka"}, 1}};
  std::vector<GlossGroup> groups = {GlossGroup{
      pos("pron"),
      {"every, each — jokainen", "that (which)", "which, who — viittaa", "who (relative)"},
      {S::FinEng, S::FinEng, S::FinEng, S::EngFin}}};
  order_entry("joka", groups, evidence_);
  EXPECT_EQ(groups[0].glosses, (std::vector<std::string>{"which, who — viittaa",
                                                          "every, each — jokainen",
                                                          "that (which)", "who (relative)"}));
  EXPECT_EQ(groups[0].sources, (std::vector<Source>{S::FinEng, S::FinEng, S::FinEng, S::EngFin}));
}

}  // namespace
}  // namespace kvm::tools
