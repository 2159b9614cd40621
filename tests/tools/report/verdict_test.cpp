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

TEST(Verdict, TokensAreLowerCasedLetterRunsOutsideMarkup) {
  EXPECT_EQ(word_tokens("Talossa on <b>KISSA</b>&nbsp;ja koira-aitaus.", true),
            (std::vector<std::string>{"talossa", "on", "kissa", "ja", "koira", "aitaus"}));
  EXPECT_EQ(word_tokens("Älä <tee>", false), (std::vector<std::string>{"älä", "tee"}));
  EXPECT_EQ(word_tokens("a\xff" "b", false), (std::vector<std::string>{"a", "b"}));
}

TEST(Verdict, CatalogueTranslationsWithoutTheHeader) {
  // A little-endian catalogue of the header entry and one message.
  auto le = [](uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
    return s;
  };
  const std::string header = "Content-Type: text/plain; charset=UTF-8\n", text = "Avaa tiedosto";
  // 20-byte header, the originals' table at 20, the translations' at 36,
  // the texts from 52.
  std::string mo = le(0x950412DE) + le(0) + le(2) + le(20) + le(36);
  mo += le(0) + le(52) + le(0) + le(52);
  mo += le(static_cast<uint32_t>(header.size())) + le(52) +
        le(static_cast<uint32_t>(text.size())) + le(static_cast<uint32_t>(52 + header.size()));
  mo += header + text;
  EXPECT_EQ(mo_translations(mo), "Avaa tiedosto\n");
  EXPECT_EQ(mo_translations("not a catalogue"), "");
  EXPECT_EQ(mo_translations(mo.substr(0, 50)), "");
}

}  // namespace
}  // namespace kvm::tools
