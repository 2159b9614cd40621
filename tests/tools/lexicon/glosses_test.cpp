/*
 * Checks how dictionary senses become gloss texts and how these are gathered under Finnish
 * headwords. Both directions end in one HeadwordTable: a Finnish-English entry is filed under its
 * own headword, while an English-Finnish entry is turned round and filed under its Finnish
 * translations. Under a headword the glosses are grouped by part of speech and ordered by the
 * source they came from. The table's stats count what was merged, cut or left out along the way.
 */
#include "tools/lexicon/glosses.h"

#include <gtest/gtest.h>

#include "tools/lexicon/pos.h"

namespace kvm::tools {
namespace {

// The name has to be one that pos_index knows, since the result is dereferenced directly.
uint8_t pos(std::string_view name) { return static_cast<uint8_t>(*pos_index(name)); }

TEST(Glosses, FinEngSenseGetsItsDefinitionsAfterADash) {
  EXPECT_EQ(fin_eng_gloss({"house, home", {"asuinrakennus"}}), "house, home — asuinrakennus");
  EXPECT_EQ(fin_eng_gloss({"oh", {"valitteleva huudahdus", "vahvistava huudahdus"}}),
            "oh — valitteleva huudahdus; vahvistava huudahdus");
  // The "#Englanti" mark is cut from the translation, and without definitions no dash is added.
  EXPECT_EQ(fin_eng_gloss({"albuminuria#Englanti", {}}), "albuminuria");
  EXPECT_EQ(fin_eng_gloss({"spruce", {"kuusipuu, kuusten suvun () puu"}}),
            "spruce — kuusipuu, kuusten suvun puu");
  // Empty brackets go together with the space before them, and so does a space before a comma. The
  // middle definition is nothing but brackets, so it vanishes along with its separator and two
  // definitions remain.
  EXPECT_EQ(fin_eng_gloss({"be", {"osa todellisuudesta , pitää", "()", "kissaeläinlaji (), jossa"}}),
            "be — osa todellisuudesta, pitää; kissaeläinlaji, jossa");
  // Once the mark is cut the translation is empty, and a definition alone does not make a gloss.
  EXPECT_EQ(fin_eng_gloss({"#Englanti", {"määritelmä ilman käännöstä"}}), std::nullopt);
}

TEST(Glosses, EngFinSenseNamesTheEnglishHeadword) {
  EXPECT_EQ(eng_fin_gloss("house", {"talo", {"abode"}}), "house (abode)");
  EXPECT_EQ(eng_fin_gloss("able", {"tava", {"able to be done", "due to be"}}),
            "able (able to be done; due to be)");
  // A definition that only repeats the headword adds nothing and is left out, brackets included.
  EXPECT_EQ(eng_fin_gloss("Beauceron", {"beaucenpaimenkoira", {"Beauceron"}}), "Beauceron");
  EXPECT_EQ(eng_fin_gloss("above all", {"ennen kaikkea", {}}), "above all");
}

TEST(Glosses, GroupsAreOrderedByEvidenceAndRepeatsMerge) {
  // "ja" as the inverted side and the form-of senses would otherwise bury
  // the Finnish-English side's conjunction.
  HeadwordTable table;
  add_gloss(table, "ja", pos("adv"), "also, as well", Source::EngFin);
  add_gloss(table, "ja", pos("conj"), "and (used to connect)", Source::EngFin);
  add_gloss(table, "ja", pos("conj"), "and — yhdistää", Source::FinEng);
  add_gloss(table, "ja", pos("noun"), "AND — Ja-funktio", Source::FinEng);
  add_gloss(table, "ja", pos("verb"), "imperative of jakaa", Source::FormOf);
  add_gloss(table, "ja", pos("conj"), "and — yhdistää", Source::EngFin);
  add_gloss(table, "ja", pos("conj"), "plus", Source::FinEng);
  const auto& groups = table.entries.at("ja");
  ASSERT_EQ(groups.size(), 4u);
  // The English-Finnish gloss was added to this group first but ends up last, behind the two from
  // the Finnish-English side. The groups follow their best source in the same way:
  // Finnish-English, then form-of, then English-Finnish, which puts the adverb at the end although
  // it was added first.
  EXPECT_EQ(groups[0], (GlossGroup{pos("conj"), {"and — yhdistää", "plus", "and (used to connect)"}}));
  EXPECT_EQ(groups[1], (GlossGroup{pos("noun"), {"AND — Ja-funktio"}}));
  EXPECT_EQ(groups[2], (GlossGroup{pos("verb"), {"imperative of jakaa"}}));
  EXPECT_EQ(groups[3], (GlossGroup{pos("adv"), {"also, as well"}}));
  EXPECT_EQ(table.stats.duplicate_glosses, 1u);

  // The same text from better evidence moves up instead of repeating.
  add_gloss(table, "ja", pos("adv"), "also, as well", Source::FinEng);
  // The adverb now has Finnish-English evidence, so it passes the form-of verb. It stays behind
  // the conjunction and the noun, which had such evidence before it.
  EXPECT_EQ(table.entries.at("ja")[2], (GlossGroup{pos("adv"), {"also, as well"}}));
  EXPECT_EQ(table.entries.at("ja")[3].pos, pos("verb"));
}

TEST(Glosses, AffixesAreHeadwordsWithTheirHyphen) {
  struct Case {
    const char* word;
    const char* pos;
    const char* headword;
  };
  const Case cases[] = {{"ja", "suffix", "-ja"},      {"-maan", "suffix", "-maan"},
                        {"esi", "prefix", "esi-"},    {"anti-", "prefix", "anti-"},
                        {"ja", "conj", "ja"},         {"talo", "noun", "talo"}};
  // The hyphen goes on the side where the affix joins a word: in front of a suffix, after a
  // prefix. One that is already there is not doubled, and other parts of speech leave the word as
  // it is.
  for (const Case& c : cases) EXPECT_EQ(affix_headword(c.word, pos(c.pos)), c.headword) << c.word;
}

TEST(Glosses, KeepsUnderTheRecordLimits) {
  HeadwordTable table;
  // Glosses 0 to 254 fill the group's 255 places, and the remaining 45 of the 300 are counted as
  // dropped.
  for (int i = 0; i < 300; ++i) add_gloss(table, "olla", pos("verb"), "be " + std::to_string(i));
  EXPECT_EQ(table.entries.at("olla")[0].glosses.size(), kMaxGlossesPerGroup);
  EXPECT_EQ(table.entries.at("olla")[0].glosses.back(), "be 254");
  EXPECT_EQ(table.stats.dropped_glosses, 45u);

  // A two-byte character straddling the limit is dropped whole.
  std::string long_gloss(kMaxGlossBytes - 1, 'a');
  // One byte is left below the limit and "ä" takes two, so a cut exactly at the limit would leave
  // half a character and invalid UTF-8.
  long_gloss += "ää";
  add_gloss(table, "pitkä", pos("adj"), long_gloss);
  const std::string& kept = table.entries.at("pitkä")[0].glosses[0];
  EXPECT_EQ(kept, std::string(kMaxGlossBytes - 1, 'a'));
  EXPECT_EQ(table.stats.cut_glosses, 1u);
}

TEST(Glosses, BothDirectionsMergeIntoOneHeadword) {
  std::vector<DictdEntry> fin_eng = {
      {"talo", "n", {{"house, home", {"asuinrakennus"}}}},
      {"kuusi", "n", {{"spruce", {"puu"}}}},
      {"kuusi", "numeral", {{"six", {}}}},
      {"outo", "mystery-tag", {{"strange", {}}}},
  };
  std::vector<DictdEntry> eng_fin = {
      {"six", "numeral", {{"kuusi, 6.", {"cardinal number"}}}},
      {"house", "n", {{"talo, asumus", {"abode"}}, {"suku", {"dynasty"}}}},
      {"above all", "", {{"ennen kaikkea", {}}}},
  };
  HeadwordTable table;
  add_fin_eng(table, fin_eng);
  add_eng_fin(table, eng_fin);
  EXPECT_EQ(table.entries.at("talo"),
            (std::vector<GlossGroup>{{pos("noun"), {"house, home — asuinrakennus", "house (abode)"}}}));
  EXPECT_EQ(table.entries.at("asumus"),
            (std::vector<GlossGroup>{{pos("noun"), {"house (abode)"}}}));
  EXPECT_EQ(table.entries.at("suku"),
            (std::vector<GlossGroup>{{pos("noun"), {"house (dynasty)"}}}));
  // The part of speech keeps spruce and six apart. Within the numeral group the Finnish-English
  // "six" comes before the inverted gloss, and the two stay separate because their texts differ.
  EXPECT_EQ(table.entries.at("kuusi"),
            (std::vector<GlossGroup>{{pos("noun"), {"spruce — puu"}},
                                     {pos("num"), {"six", "six (cardinal number)"}}}));
  // This entry has an empty tag, which counts as a phrase and not as an unknown part of speech.
  EXPECT_EQ(table.entries.at("ennen kaikkea"),
            (std::vector<GlossGroup>{{pos("phrase"), {"above all"}}}));
  // An unknown tag leaves out the whole entry and is counted in unknown_pos.
  EXPECT_FALSE(table.entries.contains("outo"));
  // The translation "kuusi, 6." is split at the comma and each term is judged alone: "kuusi" is
  // filed, "6." is refused and counted in rejected_terms.
  EXPECT_FALSE(table.entries.contains("6."));
  EXPECT_EQ(table.stats.unknown_pos, 1u);
  EXPECT_EQ(table.stats.rejected_terms, 1u);
}

}  // namespace
}  // namespace kvm::tools
