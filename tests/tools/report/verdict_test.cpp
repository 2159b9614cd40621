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
    std::vector<std::string> bases = {c.word == std::string("xyz") ? "" : "talo"};
    EXPECT_EQ(judge(c.word, bases, c.shown, c.entry), c.verdict) << c.word << " " << *c.shown;
  }
}

}  // namespace
}  // namespace kvm::tools
