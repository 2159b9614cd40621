// The expansions and links of a shown entry computed as far as they are
// asked for (EntryExpansions) are those of expand_entry and link_entry,
// whatever order they are asked in: on every headword of the fixture and on
// a sample of 10,000 headwords of the embedded lexicon.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "core/expand.h"
#include "tests/search/printers.h"
#include "tests/support/lexicon.h"

#ifndef KVM_DATA_DIR
#error "KVM_DATA_DIR must name the embedded lexicon's directory"
#endif

namespace kvm {
namespace {

std::vector<std::string_view> flat_glosses(const Entry& entry) {
  std::vector<std::string_view> out;
  for (const PosGroup& g : entry.groups)
    for (const std::string& t : g.glosses) out.push_back(t);
  return out;
}

// Compares the lazy computation of `headword`'s expansions and links with
// the eager one, asking in three orders: a gloss from the middle first (which
// computes every expansion up to it and no further), links from the last
// gloss back, and then everything; and, in a second object, gloss by gloss
// from the first; and the compact form taken from the lazy object. Returns
// whether all agreed (failures are reported).
bool agrees(const Lexicon& lexicon, std::string_view headword) {
  const std::optional<Entry> entry = lexicon.entry_of(headword);
  if (!entry) return true;
  const std::vector<std::string_view> glosses = flat_glosses(*entry);
  GlossLookup lookup(lexicon);
  const auto expansions = expand_entry(headword, glosses, lookup);
  const auto links = link_entry(headword, *entry, lookup);
  const size_t n = glosses.size();
  bool ok = true;
  auto check = [&](bool good, const char* what, size_t k) {
    if (!good) {
      ADD_FAILURE() << headword << ": " << what << " of gloss " << k;
      ok = false;
    }
  };

  EntryExpansions scattered(lexicon, headword, *entry);
  check(scattered.gloss_count() == n, "gloss count", 0);
  if (n > 0) {
    const size_t middle = n / 2;
    check(scattered.expansions_of(middle) == expansions[middle], "expansions", middle);
    check(scattered.expanded() == middle + 1, "how far expanded", middle);
    for (size_t k = n; k-- > 0;) check(scattered.links_of(k) == links[k], "links", k);
  }
  check(scattered.expansions_of(n) == std::vector<Expansion>{}, "expansions past the end", n);
  check(scattered.links_of(n) == std::vector<GlossLink>{}, "links past the end", n);
  check(scattered.all_expansions() == expansions, "all expansions", n);
  check(scattered.all_links() == links, "all links", n);

  EntryExpansions in_order(lexicon, headword, *entry);
  for (size_t k = 0; k < n; ++k) {
    check(in_order.links_of(k) == links[k], "links in order", k);
    check(in_order.expansions_of(k) == expansions[k], "expansions in order", k);
  }

  // The compact form, which skips the tree where no form-of gloss names a
  // headword.
  EntryExpansions for_compact(lexicon, headword, *entry);
  check(compact_expansions(lexicon, *entry, for_compact) == compact_expansions(*entry, expansions),
        "compact expansions", n);
  return ok;
}

TEST(EntryExpansionsTest, AgreeWithTheWholeComputationOnEveryFixtureHeadword) {
  const Lexicon& lexicon = testing::fixture_lexicon();
  size_t failed = 0;
  for (std::string_view headword : lexicon.inflections.base_words)
    if (!agrees(lexicon, headword)) ++failed;
  EXPECT_EQ(failed, 0u);
  EXPECT_GT(lexicon.inflections.base_words.size(), 20u);
}

std::vector<uint8_t> data_file(const char* name) {
  std::ifstream in(std::filesystem::path(KVM_DATA_DIR) / name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(EntryExpansionsTest, AgreeWithTheWholeComputationOnASampleOfTheEmbeddedLexicon) {
  const std::vector<uint8_t> glosses_fst = data_file("glosses.fst");
  const std::vector<uint8_t> glosses_bin = data_file("glosses.bin");
  const std::vector<uint8_t> inflections_fst = data_file("inflections.fst");
  const std::vector<uint8_t> multi_bin = data_file("inflections-multi.bin");
  Result<Lexicon> lexicon = load_lexicon(DataFiles{glosses_fst, glosses_bin, inflections_fst,
                                                   multi_bin, {}});
  ASSERT_TRUE(lexicon.ok()) << lexicon.error().message;
  const WordTable& headwords = lexicon->inflections.base_words;
  constexpr size_t kSample = 10000;
  ASSERT_GT(headwords.size(), kSample);
  size_t failed = 0, with_expansions = 0;
  for (size_t i = 0; i < kSample && failed < 5; ++i) {
    const std::string_view headword = headwords[i * headwords.size() / kSample];
    if (!agrees(*lexicon, headword)) ++failed;
    if (auto entry = lexicon->entry_of(headword)) {
      EntryExpansions x(*lexicon, headword, *entry);
      for (const auto& list : x.all_expansions()) with_expansions += list.empty() ? 0 : 1;
    }
  }
  EXPECT_EQ(failed, 0u);
  // The sample is one that expands: the comparison is not one of empty lists.
  EXPECT_GT(with_expansions, kSample / 10);
}

}  // namespace
}  // namespace kvm
