// Lookups over hand-made tables: record offsets at and past the end of the
// records, and codes that cannot be resolved. None of them fails visibly.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/morphology.h"
#include "tests/support/support.h"
#include "tools/fst/fst_writer.h"
#include "tools/lexdata/multi_writer.h"

namespace kvm {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// An index file over `entries`, which must be in ascending key order.
std::vector<uint8_t> index_file(
    const std::vector<std::pair<std::string, uint64_t>>& entries) {
  tools::FstWriter w;
  for (const auto& [k, v] : entries) EXPECT_TRUE(w.insert(k, v).ok()) << k;
  auto file = w.finish();
  EXPECT_TRUE(file.ok());
  return std::move(*file);
}

TEST(EntryOf, RecordOffsetsAreCheckedAgainstTheRecordArea) {
  // Two records: "a" at 0 (one group, one gloss "x"), "b" at 6 (no groups).
  const std::vector<uint8_t> records = {1, 0, 1, 1, 0, 'x', 0};
  const auto fst = index_file({
      {"at-end", 7},
      {"b", 6},
      {"bad-pos", 2},  // reads 01 01 ...: pos_idx 1 is no name
      {"first", 0},
      {"high-bits", (uint64_t{0xabcd} << 32) | 6},
      {"mid-record", 1},  // reads 00 ...: a record of no groups
      {"past-end", 8},
      {"past-end-high", uint64_t{1} << 32 | 0xffffffffu},
  });
  auto index = FstMap::open(fst);
  ASSERT_TRUE(index.ok());
  GlossStore store{*index, {"noun"}, RecordArea(RecordBytes(records.begin(), records.end()))};

  struct Case {
    const char* headword;
    std::optional<Entry> expected;
  };
  const std::vector<Case> cases = {
      {"first", Entry{{{"noun", {"x"}}}}},
      {"b", Entry{}},
      {"high-bits", Entry{}},  // only the low 32 bits are the offset
      {"mid-record", Entry{}},
      {"at-end", std::nullopt},  // empty buffer
      {"past-end", std::nullopt},
      {"past-end-high", std::nullopt},
      {"bad-pos", std::nullopt},
      {"missing", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(store.entry_of(c.headword), c.expected) << c.headword;
}

// Three headwords; entries: 0 = [0, 2], 1 = [] (n = 0), 2 = [1] (n = 1),
// 3 = [0, 3] (id 3 is no headword).
struct HandIndex {
  std::vector<uint8_t> fst;
  std::vector<uint8_t> multi;
  InflectionIndex index;
};

HandIndex hand_index() {
  HandIndex h;
  lexdata::MultiTable table;
  for (std::vector<uint32_t> ids : std::vector<std::vector<uint32_t>>{
           {0, 2}, {}, {1}, {0, 3}})
    EXPECT_TRUE(lexdata::add_multi_entry(table, ids).ok());
  h.multi = lexdata::multi_file(table);
  h.fst = index_file({
      {"bad-id", 3},
      {"bad-multi-id", 0x80000003u},
      {"bad-multi-index", 0x80000004u},
      {"multi", 0x80000000u},
      {"one", 0x80000002u},
      {"single", 1},
      {"zero", 0x80000001u},
  });
  auto forms = FstMap::open(h.fst);
  EXPECT_TRUE(forms.ok());
  auto header = parse_multi_header(h.multi);
  EXPECT_TRUE(header.ok());
  h.index = InflectionIndex{*forms, header->body, header->offsets,
                            {"kala", "kuu", "talo"}};
  return h;
}

TEST(BasesOfValue, SingleAndMultiCodes) {
  const HandIndex h = hand_index();
  struct Case {
    uint64_t value;
    std::vector<std::string_view> bases;
  };
  const std::vector<Case> cases = {
      {0, {"kala"}},
      {2, {"talo"}},
      {0x80000000u, {"kala", "talo"}},
      {0x80000001u, {}},  // an entry of no ids
      {0x80000002u, {"kuu"}},
      {uint64_t{0xffffffff} << 32 | 2, {"talo"}},
  };
  for (const auto& c : cases) {
    auto bases = h.index.bases_of_value(c.value);
    ASSERT_TRUE(bases.ok()) << c.value << ": " << bases.error().message;
    EXPECT_THAT(*bases, ::testing::ElementsAreArray(c.bases)) << c.value;
  }
}

TEST(BasesOfValue, UnresolvableCodesFailWhole) {
  const HandIndex h = hand_index();
  struct Case {
    uint64_t value;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {3, "base id 3 out of range"},
      {0x7fffffffu, "base id 2147483647 out of range"},
      {0x80000004u, "multi index 4 out of range"},  // index = E
      {0xffffffffu, "multi index 2147483647 out of range"},
      {0x80000003u, "multi base id 3 out of range"},
  };
  for (const auto& c : cases) {
    auto bases = h.index.bases_of_value(c.value);
    ASSERT_FALSE(bases.ok()) << c.value;
    EXPECT_EQ(bases.error(), Error(c.expected)) << c.value;

    // The appending form leaves the list as it was: nothing partial.
    std::vector<std::string_view> out = {"kept"};
    EXPECT_FALSE(h.index.append_bases_of_value(c.value, out).ok());
    EXPECT_THAT(out, ElementsAre("kept")) << c.value;
  }
}

TEST(BasesOfValue, AppendingAddsAfterWhatIsThere) {
  const HandIndex h = hand_index();
  std::vector<std::string_view> out;
  ASSERT_TRUE(h.index.append_bases_of_value(0x80000000u, out).ok());
  ASSERT_TRUE(h.index.append_bases_of_value(1, out).ok());
  EXPECT_THAT(out, ElementsAre("kala", "talo", "kuu"));
}

TEST(BasesOf, UnresolvableFormsHaveNoBases) {
  const HandIndex h = hand_index();
  struct Case {
    const char* form;
    std::vector<std::string_view> bases;
  };
  const std::vector<Case> cases = {
      {"single", {"kuu"}},
      {"multi", {"kala", "talo"}},
      {"one", {"kuu"}},
      {"zero", {}},
      {"bad-id", {}},
      {"bad-multi-id", {}},
      {"bad-multi-index", {}},
      {"absent", {}},
      {"", {}},
  };
  for (const auto& c : cases)
    EXPECT_THAT(h.index.bases_of(c.form), ::testing::ElementsAreArray(c.bases))
        << c.form;
}

}  // namespace
}  // namespace kvm
