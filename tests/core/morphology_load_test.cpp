// The start-up loaders on damaged files: every error and its chain of
// causes, in the order the checks are made. The files come from the writers
// and are then damaged.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/morphology.h"
#include "tests/support/lexicon.h"
#include "tests/support/support.h"
#include "tools/lexdata/gloss_writer.h"
#include "tools/lexdata/lexicon_writer.h"

namespace kvm {
namespace {

using ::testing::ElementsAre;

// A lexicon of three headwords, one of them the base of a two-base form.
lexdata::LexiconFiles small_files() {
  lexdata::LexiconWriter w(lexdata::LexiconWriterOptions{1});
  std::vector<std::string_view> g1 = {"building", "farm, homestead"};
  std::vector<std::string_view> g2 = {"partitive singular of talo"};
  std::vector<std::string_view> g3 = {"moon"};
  EXPECT_TRUE(w.add_group("talo", "noun", g1).ok());
  EXPECT_TRUE(w.add_group("taloa", "noun", g2).ok());
  EXPECT_TRUE(w.add_group("kuu", "noun", g3).ok());
  std::vector<std::string_view> b1 = {"talo", "taloa"};
  std::vector<std::string_view> b2 = {"talo"};
  EXPECT_TRUE(w.add_form("taloa", b1).ok());
  EXPECT_TRUE(w.add_form("talo", b2).ok());
  auto files = w.build();
  EXPECT_TRUE(files.ok());
  return std::move(*files);
}

void put_u32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Offset of the plain-size field: just past the name table.
size_t plain_size_at(const std::vector<uint8_t>& bin) {
  size_t p = 6;
  for (unsigned i = 0; i < bin[5]; ++i) p += 1 + bin[p];
  return p;
}

std::vector<uint8_t> cut(std::vector<uint8_t> b, size_t n) {
  b.resize(n);
  return b;
}

TEST(LoadGlossStore, SmallLexiconLoads) {
  auto files = small_files();
  auto store = load_gloss_store(files.glosses_fst, files.glosses_bin);
  ASSERT_TRUE(store.ok()) << store.error().message;
  EXPECT_EQ(store->pos_names.size(), 24u);
  EXPECT_EQ(store->pos_names[0], "noun");
  EXPECT_EQ(store->pos_names[23], "devlog");
  EXPECT_EQ(store->index.len(), 3u);
  EXPECT_EQ(store->entry_of("talo"),
            (Entry{{{"noun", {"building", "farm, homestead"}}}}));
}

TEST(LoadGlossStore, DamagedFilesGiveTheDocumentedErrors) {
  const auto files = small_files();
  const auto& bin = files.glosses_bin;
  const size_t plain_at = plain_size_at(bin);
  const uint32_t plain = bin[plain_at] | bin[plain_at + 1] << 8 |
                         bin[plain_at + 2] << 16 | uint32_t{bin[plain_at + 3]} << 24;

  auto with_plain = [&](uint32_t v) {
    auto b = bin;
    put_u32(b, plain_at, v);
    return b;
  };
  auto with_byte = [&](size_t at, uint8_t v) {
    auto b = bin;
    b[at] = v;
    return b;
  };
  // Bytes 0x28 0xb5 0x2f 0xfd begin every zstd frame; spoil the first.
  auto not_zstd = with_byte(plain_at + 8, 0x00);
  // A name table whose one name is not UTF-8.
  auto bad_name = bin;
  {
    std::vector<uint8_t> head = {'K', 'V', 'M', 'B', 1, 1, 2, 'a', 0xff};
    bad_name.erase(bad_name.begin(), bad_name.begin() + plain_at);
    bad_name.insert(bad_name.begin(), head.begin(), head.end());
  }
  const std::string context = "parsing glosses.bin header";

  struct Case {
    const char* name;
    std::vector<uint8_t> fst;
    std::vector<uint8_t> bin;
    Error expected;
  };
  const std::vector<Case> cases = {
      // The index is checked before glosses.bin is looked at.
      {"index too short", cut(files.glosses_fst, 35), {},
       Error("invalid fst: FST error", {"file shorter than 36 bytes"})},
      {"index root 0", [&] {
         auto f = files.glosses_fst;
         std::fill(f.end() - 12, f.end() - 4, 0);
         return f;
       }(), {}, Error("invalid fst: FST error", {"root address 0"})},
      {"three bytes", files.glosses_fst, cut(bin, 3), Error(context, {"truncated header"})},
      {"bad magic", files.glosses_fst, with_byte(3, 'X'), Error(context, {"bad magic"})},
      {"version 2", files.glosses_fst, with_byte(4, 2),
       Error(context, {"unsupported version 2"})},
      {"pos name not utf-8", files.glosses_fst, bad_name,
       Error(context, {"bad utf8 in pos table",
                       "invalid utf-8 sequence of 1 bytes from index 1"})},
      {"frame cut", files.glosses_fst, cut(bin, bin.size() - 1),
       Error(context, {"truncated header"})},
      {"content one byte short of the plain size", files.glosses_fst,
       with_plain(plain + 1),
       Error("plain size mismatch: expected " + std::to_string(plain + 1) +
             ", got " + std::to_string(plain))},
      {"content one byte over the plain size", files.glosses_fst,
       with_plain(plain - 1),
       Error("decompressing glosses.bin", {"zstd: Destination buffer is too small"})},
      {"not a zstd frame", files.glosses_fst, not_zstd,
       Error("decompressing glosses.bin", {"zstd: Unknown frame descriptor"})},
      // An absurd plain size is reported, not allocated.
      {"absurd plain size", files.glosses_fst, with_plain(0xffffffffu),
       Error("plain size mismatch: expected 4294967295, got " + std::to_string(plain))},
  };
  for (const auto& c : cases) {
    auto store = load_gloss_store(c.fst, c.bin);
    ASSERT_FALSE(store.ok()) << c.name;
    EXPECT_EQ(store.error(), c.expected) << c.name;
  }
}

// load_lexicon decompresses the record area while the headwords are walked;
// what it reports is what the steps one after the other report: the area's
// damage before the inflection files', and the same lexicon either way.
TEST(LoadLexicon, ErrorsInTheOrderOfTheStepsWhicheverFinishesFirst) {
  const auto files = small_files();
  auto not_zstd = files.glosses_bin;
  not_zstd[plain_size_at(not_zstd) + 8] = 0x00;
  const auto multi_cut = cut(files.inflections_multi_bin, 8);
  auto load = [&](const std::vector<uint8_t>& bin, const std::vector<uint8_t>& multi,
                  LoadDepth depth) {
    return load_lexicon(
        DataFiles{files.glosses_fst, bin, files.inflections_fst, multi, {}}, depth);
  };
  const Error area_error("decompressing glosses.bin", {"zstd: Unknown frame descriptor"});
  const Error multi_error("parsing inflections-multi.bin", {"truncated multi header"});
  for (const LoadDepth depth : {LoadDepth::Whole, LoadDepth::OnDemand}) {
    SCOPED_TRACE(depth == LoadDepth::Whole ? "whole" : "on demand");
    auto both = load(not_zstd, multi_cut, depth);
    auto multi_only = load(files.glosses_bin, multi_cut, depth);
    ASSERT_FALSE(multi_only.ok());
    EXPECT_EQ(multi_only.error(), multi_error);
    auto good = load(files.glosses_bin, files.inflections_multi_bin, depth);
    ASSERT_TRUE(good.ok()) << good.error().message;
    EXPECT_THAT(std::vector<std::string_view>(good->inflections.base_words.begin(),
                                              good->inflections.base_words.end()),
                ElementsAre("kuu", "talo", "taloa"));
    EXPECT_EQ(good->entry_of("kuu"), (Entry{{{"noun", {"moon"}}}}));
    ASSERT_FALSE(both.ok());
    EXPECT_EQ(both.error(), area_error);
  }
}

TEST(LoadGlossStore, BytesAfterTheFrameAreIgnored) {
  auto files = small_files();
  files.glosses_bin.push_back(0xee);
  auto store = load_gloss_store(files.glosses_fst, files.glosses_bin);
  ASSERT_TRUE(store.ok()) << store.error().message;
  EXPECT_TRUE(store->entry_of("kuu").has_value());
}

TEST(LoadGlossStore, FrameWithoutContentSizeStillDecompresses) {
  auto files = small_files();
  auto store = load_gloss_store(files.glosses_fst, files.glosses_bin);
  ASSERT_TRUE(store.ok());
  // The same records, stored as a frame that does not record its size.
  lexdata::GlossFileOptions options;
  options.record_content_size = false;
  auto rebuilt = lexdata::write_glosses_bin(store->pos_names, store->records.all(), options);
  ASSERT_TRUE(rebuilt.ok());
  auto again = load_gloss_store(files.glosses_fst, *rebuilt);
  ASSERT_TRUE(again.ok()) << again.error().message;
  const Bytes got = again->records.all(), want = store->records.all();
  EXPECT_TRUE(std::equal(got.begin(), got.end(), want.begin(), want.end()));
}

TEST(LoadInflectionIndex, SmallLexiconLoads) {
  auto files = small_files();
  auto store = load_gloss_store(files.glosses_fst, files.glosses_bin);
  ASSERT_TRUE(store.ok());
  auto index = load_inflection_index(files.inflections_fst,
                                     files.inflections_multi_bin, *store);
  ASSERT_TRUE(index.ok()) << index.error().message;
  EXPECT_THAT(index->base_words, ElementsAre("kuu", "talo", "taloa"));
  EXPECT_EQ(index->multi_offsets.size(), 1u);
  EXPECT_THAT(index->bases_of("taloa"), ElementsAre("talo", "taloa"));
  EXPECT_THAT(index->bases_of("talo"), ElementsAre("talo"));
  EXPECT_EQ(index->forms.len(), 2u);
}

TEST(LoadInflectionIndex, DamagedFilesGiveTheDocumentedErrors) {
  const auto files = small_files();
  auto store = load_gloss_store(files.glosses_fst, files.glosses_bin);
  ASSERT_TRUE(store.ok());
  const auto& multi = files.inflections_multi_bin;
  auto with_byte = [&](size_t at, uint8_t v) {
    auto b = multi;
    b[at] = v;
    return b;
  };
  const std::string context = "parsing inflections-multi.bin";
  struct Case {
    const char* name;
    std::vector<uint8_t> fst;
    std::vector<uint8_t> multi;
    Error expected;
  };
  const std::vector<Case> cases = {
      {"index too short", cut(files.inflections_fst, 35), multi,
       Error("invalid inflections.fst: FST error", {"file shorter than 36 bytes"})},
      {"index version 4", [&] {
         auto f = files.inflections_fst;
         f[0] = 4;
         return f;
       }(), multi, Error("invalid inflections.fst: FST error", {"unsupported version 4"})},
      {"eight bytes", files.inflections_fst, cut(multi, 8),
       Error(context, {"truncated multi header"})},
      {"bad magic", files.inflections_fst, with_byte(0, 'k'),
       Error(context, {"bad multi magic"})},
      {"version 2", files.inflections_fst, with_byte(4, 2),
       Error(context, {"unsupported multi version 2"})},
      {"one entry too many", files.inflections_fst, with_byte(5, 2),
       Error(context, {"truncated multi entry header"})},
      {"entry cut", files.inflections_fst, cut(multi, multi.size() - 1),
       Error(context, {"truncated multi entry body"})},
  };
  for (const auto& c : cases) {
    auto index = load_inflection_index(c.fst, c.multi, *store);
    ASSERT_FALSE(index.ok()) << c.name;
    EXPECT_EQ(index.error(), c.expected) << c.name;
  }
}

TEST(LoadInflectionIndex, NonUtf8HeadwordStopsLoading) {
  lexdata::LexiconWriter w(lexdata::LexiconWriterOptions{1, true});
  std::vector<std::string_view> glosses = {"x"};
  ASSERT_TRUE(w.add_group("ab", "noun", glosses).ok());
  ASSERT_TRUE(w.add_group("ab\xc3(", "noun", glosses).ok());
  auto files = w.build();
  ASSERT_TRUE(files.ok());
  // The gloss store itself loads; only the headword table rejects the key.
  auto store = load_gloss_store(files->glosses_fst, files->glosses_bin);
  ASSERT_TRUE(store.ok()) << store.error().message;
  auto index = load_inflection_index(files->inflections_fst,
                                     files->inflections_multi_bin, *store);
  ASSERT_FALSE(index.ok());
  EXPECT_EQ(index.error(),
            Error("non-utf8 word in glosses.fst",
                  {"invalid utf-8 sequence of 1 bytes from index 2"}));
}

// A key count in the glosses.fst footer that the files cannot back is
// damage reported at start-up, not a count the search box would show: a
// count beyond the record area before anything is decompressed or
// reserved, a count that the walk over the keys does not meet after it.
TEST(LoadInflectionIndex, GarbageHeadwordCountIsReportedAsDamage) {
  const auto files = small_files();
  const std::string context = "glosses.fst does not fit glosses.bin";
  // The key count sits 20 bytes before the end of a version-3 file.
  auto with_count = [&](uint64_t count) {
    auto fst = files.glosses_fst;
    const size_t at = fst.size() - 20;
    for (int i = 0; i < 8; ++i) fst[at + i] = static_cast<uint8_t>(count >> (8 * i));
    return fst;
  };
  const auto huge = with_count(uint64_t{1} << 62);
  auto absurd = load_gloss_store(huge, files.glosses_bin);
  ASSERT_FALSE(absurd.ok());
  const size_t plain = load_gloss_store(files.glosses_fst, files.glosses_bin)->records.size();
  EXPECT_EQ(absurd.error(),
            Error(context, {"4611686018427387904 headwords for " + std::to_string(plain) +
                            " bytes of records"}));

  for (uint64_t count : {uint64_t{2}, uint64_t{4}}) {
    const auto fst = with_count(count);
    auto store = load_gloss_store(fst, files.glosses_bin);
    ASSERT_TRUE(store.ok()) << store.error().message;
    auto index = load_inflection_index(files.inflections_fst, files.inflections_multi_bin, *store);
    ASSERT_FALSE(index.ok()) << count;
    const std::string cause = count == 2 ? "more headwords than the footer counts (2)"
                                         : "3 headwords where the footer counts 4";
    EXPECT_EQ(index.error(), Error(context, {cause}));
  }
}

// With glosses.fst and inflections.fst swapped (or a glosses.fst damaged
// so that it still opens) the values of the headword index are no record
// offsets in headword order. Start-up reports that instead of building a
// headword table from millions of forms.
TEST(LoadInflectionIndex, SwappedIndexFilesAreReportedAsDamage) {
  const auto& files = testing::fixture_files();
  auto store = load_gloss_store(files.inflections_fst, files.glosses_bin);
  ASSERT_TRUE(store.ok()) << store.error().message;
  auto index = load_inflection_index(files.glosses_fst, files.inflections_multi_bin, *store);
  ASSERT_FALSE(index.ok());
  EXPECT_EQ(index.error().message, "glosses.fst does not fit glosses.bin");
  ASSERT_EQ(index.error().causes.size(), 1u);
  EXPECT_THAT(index.error().causes[0], ::testing::HasSubstr(" is below the previous "));
}

}  // namespace
}  // namespace kvm
