/*
 * Checks the reading of a dictionary dump that holds one JSON object per line, first line by line
 * and then as a whole file. Parsing a line ends in one of three ways: an error, success without an
 * entry, or an entry. The file reader fills what its caller passes in: a table from headword to
 * glosses grouped by part of speech, a list of candidate word forms, and counters. A broken line
 * makes it fail with the place and the cause kept apart.
 */
#include "tools/lexicon/wiktextract.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "tools/lexicon/pos.h"

namespace kvm::tools {
namespace {

// The macro is joined to the literal at compile time, so the build has to define it as a quoted
// string.
const std::filesystem::path kFixture = KVM_LEXICON_FIXTURES "/fi-extract.jsonl";

// Dereferences without a check, so the name must be one that pos_index knows.
uint8_t pos(std::string_view name) { return static_cast<uint8_t>(*pos_index(name)); }

TEST(Wiktextract, ParsesGlossesFormsAndFormOf) {
  // Of the two glosses in the one sense only the last is kept. Of the five forms only "talon"
  // survives, and once: the others are tagged as a class, a bare dash, the headword itself and a
  // repeat.
  auto talo = parse_wiktextract_line(
      R"({"word": "talo", "pos": "noun", "senses": [{"glosses": ["house", "household"]}],)"
      R"( "forms": [{"form": "talon", "tags": ["genitive"]}, {"form": "x", "tags": ["class"]},)"
      R"( {"form": "-"}, {"form": "talo"}, {"form": "talon"}]})");
  ASSERT_TRUE(talo);
  // The outer result says that the line parsed, the inner optional that it held an entry.
  ASSERT_TRUE(*talo);
  EXPECT_EQ(**talo, (WiktextractEntry{"talo", pos("noun"), {"household"}, {"talon"}, {}}));

  auto form = parse_wiktextract_line(
      R"({"word": "talossa", "lang_code": "fi", "pos": "noun", "senses": [{"glosses":)"
      R"( ["inessive singular of talo"], "form_of": [{"word": "talo"}]}]})");
  ASSERT_TRUE(form && *form);
  EXPECT_EQ((*form)->form_of, std::vector<std::string>{"talo"});

  // Another language is skipped, not reported as an error. A line without a language code, like
  // the first one here, is accepted.
  auto german = parse_wiktextract_line(R"({"word": "Haus", "lang_code": "de", "pos": "noun"})");
  ASSERT_TRUE(german);
  EXPECT_FALSE(*german);

  // An unknown part of speech keeps the entry and leaves only its pos empty.
  auto unknown = parse_wiktextract_line(R"({"word": "ja", "pos": "romanization"})");
  ASSERT_TRUE(unknown && *unknown);
  EXPECT_EQ((*unknown)->pos, std::nullopt);

  EXPECT_EQ(parse_wiktextract_line("{\"word\": ").error().message, "bad json");
  EXPECT_EQ(parse_wiktextract_line("[1, 2]").error().message, "bad json");
  EXPECT_EQ(parse_wiktextract_line(R"({"pos": "noun"})").error().message, "no word");
}

TEST(Wiktextract, ReadsTheFixtureIntoTableAndCandidates) {
  HeadwordTable table;
  std::vector<std::string> candidates;
  WiktextractStats stats;
  ASSERT_TRUE(read_wiktextract(kFixture, table, candidates, stats));
  EXPECT_EQ(stats.lines, 6u);
  EXPECT_EQ(stats.entries, 4u);
  EXPECT_EQ(stats.unknown_pos, 1u);

  EXPECT_EQ(table.entries.at("talo"),
            (std::vector<GlossGroup>{{pos("noun"), {"house", "household, family"}}}));
  // An inflected form with a page of its own gets a table entry like any other word.
  EXPECT_EQ(table.entries.at("talossa"),
            (std::vector<GlossGroup>{{pos("noun"), {"inessive singular of talo"}}}));
  EXPECT_EQ(table.entries.at("juosta"), (std::vector<GlossGroup>{{pos("verb"), {"to run"}}}));
  EXPECT_EQ(table.entries.at("ja"), (std::vector<GlossGroup>{{pos("conj"), {"and"}}}));
  EXPECT_FALSE(table.entries.contains("Haus"));

  // Sorted and stripped of repeats so that the check depends on neither. Headwords such as
  // "juosta" are candidates beside their inflected forms.
  std::sort(candidates.begin(), candidates.end());
  candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
  // The pseudo-forms ("no-table-tags", "kala", "fi-decl-valo", "-") are gone;
  // "taloxa" stays a candidate until the morphology rejects it.
  EXPECT_EQ(candidates, (std::vector<std::string>{"ja", "juoksen", "juoksi", "juosta", "talo",
                                                  "taloissa", "talon", "talossa", "taloxa"}));
}

TEST(Wiktextract, NamesTheLineOfABrokenObject) {
  // The process id keeps test runs at the same time out of each other's directory.
  auto dir = std::filesystem::temp_directory_path() / ("kvm-jsonl-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "bad.jsonl") << R"({"word": "talo", "pos": "noun"})" "\n\n{oops\n";
  HeadwordTable table;
  std::vector<std::string> candidates;
  WiktextractStats stats;
  Status st = read_wiktextract(dir / "bad.jsonl", table, candidates, stats);
  ASSERT_FALSE(st);
  EXPECT_EQ(st.error().message, (dir / "bad.jsonl").string() + " line 3");
  EXPECT_EQ(st.error().causes, std::vector<std::string>{"bad json"});
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kvm::tools
