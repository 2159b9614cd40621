/*
 * Checks how the answer to a word lookup is graded against the base forms known for that word. One
 * function judges the headword that was shown together with its entry, the other the analysis of a
 * word into parts. Both answer with the same set of verdicts, which is_right reduces to right or
 * wrong.
 */
#include "tools/report/verdict.h"

#include <gtest/gtest.h>

namespace kvm::tools {
namespace {

TEST(Verdict, TheBaseOrTheWordAsAFormOfItsBase) {
  const Entry talo{{{"noun", {"house"}}}};
  const Entry taloa{{{"noun", {"partitive singular of talo"}}}};
  const Entry proverb{{{"proverb", {"every house (abode)"}}}};
  struct Case {
    const char* word;
    std::optional<std::string> shown;
    std::optional<Entry> entry;
    Verdict verdict;
  };
  // A word shown as its own headword counts as a form only if a gloss names the right base:
  // "partitive singular of talo" passes for "taloa", while the same gloss with "kota" does not.
  const Case cases[] = {
      {"talossa", "talo", talo, Verdict::Base},
      {"talo", "talo", talo, Verdict::Base},
      {"taloa", "taloa", taloa, Verdict::FormOf},
      {"taloa", "taloa", proverb, Verdict::Other},       // itself, but no form-of sense
      {"talo", "talo elää", proverb, Verdict::Other},    // a longer headword won
      {"taloa", "taloa", Entry{{{"noun", {"partitive singular of kota"}}}}, Verdict::Other},
      {"xyz", std::nullopt, std::nullopt, Verdict::Nothing},
  };
  for (const Case& c : cases) {
    // "xyz" gets one empty base, not an empty list. The std::string makes this a comparison of
    // text instead of pointers.
    std::vector<std::string> bases = {c.word == std::string("xyz") ? "" : "talo"};
    EXPECT_EQ(judge(c.word, bases, c.shown, c.entry), c.verdict) << c.word << " " << *c.shown;
  }
}

TEST(Verdict, AnAnalysisIsRightWhenItsHeadIsTheBase) {
  auto analysis = [](AnalysisKind kind, std::vector<AnalysisPart> parts) {
    kvm::Analysis a;
    a.kind = kind;
    a.parts = std::move(parts);
    return a;
  };
  // The expected base "kakkospainike" ends in "painike", the base of the last part, which makes
  // the head right. In the next analysis the last part has the base "merkin", and "paikkamerkki"
  // does not end in that.
  const kvm::Analysis kakkos =
      analysis(AnalysisKind::Compound, {{"kakkos", "kakkonen", true}, {"painikkeella", "painike", false}});
  const kvm::Analysis merkin =
      analysis(AnalysisKind::Compound, {{"paikka", "paikka", false}, {"merkin", "merkin", false}});
  const kvm::Analysis onko = analysis(AnalysisKind::Clitic, {{"on", "olla", false}, {"-ko", "", false}});
  // Has suggestions but no parts. A suggestion that misses the base is graded as a wrong answer,
  // whereas an analysis with nothing in it is graded as no answer.
  kvm::Analysis nearest;
  nearest.nearest = {"talohistoriikki"};
  struct Case {
    kvm::Analysis analysis;
    std::vector<std::string> bases;
    Verdict verdict;
  };
  const Case cases[] = {
      // The morphology's base of a compound is the whole compound.
      {kakkos, {"kakkospainike"}, Verdict::Head},
      {merkin, {"paikkamerkki"}, Verdict::Other},  // the head stands for the wrong word
      {onko, {"olla"}, Verdict::Head},
      {onko, {"oja"}, Verdict::Other},
      {analysis(AnalysisKind::English, {{"asema", "asema", false}}), {}, Verdict::English},
      {analysis(AnalysisKind::Typo, {}), {"talo"}, Verdict::Other},
      {nearest, {"talohistoria"}, Verdict::Other},
      {kvm::Analysis{}, {"talo"}, Verdict::Nothing},
  };
  for (const Case& c : cases)
    EXPECT_EQ(judge_analysis(c.analysis, c.bases), c.verdict)
        << analysis_kind_name(c.analysis.kind);
  EXPECT_TRUE(is_right(Verdict::Head));
  EXPECT_FALSE(is_right(Verdict::Other));
}

}  // namespace
}  // namespace kvm::tools
