// The lexicon writer, checked by reading its files back with the program's
// own readers.
#include "tools/lexdata/lexicon_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
// The frame header reader is in the advanced part of the API.
#define ZSTD_STATIC_LINKING_ONLY
#include <zstd.h>

#include <string>
#include <vector>

#include "format/gloss_store.h"
#include "format/multi_table.h"
#include "core/morphology.h"
#include "index/fst_map.h"
#include "tests/support/support.h"
#include "tools/lexdata/gloss_writer.h"

namespace kvm::lexdata {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

using Texts = std::vector<std::string_view>;

// The second option keeps its default, under which texts that are not UTF-8 are refused; a test
// below passes true there to lift that.
LexiconWriter fast_writer() { return LexiconWriter(LexiconWriterOptions{1}); }

// A fatal assertion in a void helper leaves the helper but not the test that called it, so after a
// failed add the test runs on and may report follow-up failures.
void add(LexiconWriter& w, std::string_view hw, std::string_view pos,
         Texts glosses) {
  auto st = w.add_group(hw, pos, glosses);
  ASSERT_TRUE(st.ok()) << st.error().message;
}
void form(LexiconWriter& w, std::string_view f, Texts bases) {
  auto st = w.add_form(f, bases);
  ASSERT_TRUE(st.ok()) << st.error().message;
}

// The files of a writer, opened with the readers.
struct Opened {
  // Kept beside the readers, because they are opened on these buffers. The struct lives on the
  // heap, so handing its pointer on moves neither the buffers nor the readers.
  LexiconFiles files;
  FstMap headwords;
  FstMap forms;
  std::vector<std::string> pos_names;
  std::vector<uint8_t> records;
  MultiHeader multi;

  // Looks up the record's offset and decodes from there. The decoder gets the rest of the buffer,
  // so the record's own counts must tell where it ends. An absent headword and an undecodable
  // record both give nullopt, which equals no expected Entry.
  std::optional<Entry> entry(std::string_view hw) const {
    auto off = headwords.get(hw);
    if (!off) return std::nullopt;
    auto dec = decode_entry(Bytes(records).subspan(*off), pos_names);
    if (!dec) return std::nullopt;
    return dec->entry;
  }
  // Takes the plain entry number, an index into the offsets, not the value stored for a form: the
  // form value 0x80000001 is entry 1 here.
  std::vector<uint32_t> multi_entry(uint32_t i) const {
    auto ids = multi_ids(multi.body, multi.offsets, i);
    EXPECT_TRUE(ids.ok());
    return ids.ok() ? *ids : std::vector<uint32_t>{};
  }
};

// Returns null if one of the four parts does not open, so callers assert on the pointer before
// they use it.
std::unique_ptr<Opened> open_files(LexiconFiles files) {
  auto o = std::make_unique<Opened>();
  // The files go to their final place before a reader opens them; opening the argument's buffers
  // and moving them afterwards would come in the wrong order.
  o->files = std::move(files);
  auto hw = FstMap::open(o->files.glosses_fst);
  auto fm = FstMap::open(o->files.inflections_fst);
  auto header = parse_gloss_header(o->files.glosses_bin);
  auto multi = parse_multi_header(o->files.inflections_multi_bin);
  EXPECT_TRUE(hw.ok() && fm.ok() && header.ok() && multi.ok());
  // EXPECT_TRUE reports a failure but does not return, so this test is needed before the results
  // are dereferenced.
  if (!(hw.ok() && fm.ok() && header.ok() && multi.ok())) return nullptr;
  o->headwords = *hw;
  o->forms = *fm;
  o->pos_names.assign(header->pos_names.begin(), header->pos_names.end());
  // The buffer gets exactly the size the header states. A frame that holds more makes the
  // decompression fail, and one that holds less gives a smaller count; zstd's error codes are huge
  // size_t values, so the comparison below catches both.
  o->records.resize(header->plain_size);
  size_t n = ZSTD_decompress(o->records.data(), o->records.size(),
                             header->frame.data(), header->frame.size());
  EXPECT_EQ(n, header->plain_size);
  o->multi = std::move(*multi);
  return o;
}

// The step most tests share: build, then reopen the result. The error text is streamed only when
// the expectation fails, so it is not read from a good result.
std::unique_ptr<Opened> build_and_open(LexiconWriter& w) {
  auto files = w.build();
  EXPECT_TRUE(files.ok()) << files.error().message;
  if (!files.ok()) return nullptr;
  return open_files(std::move(*files));
}

// A headword's value is the byte offset of its record, so the offsets prove both the order of the
// records and their sizes. A gloss takes its length in bytes plus 2: "also, as well" is 13 bytes
// and takes 15.
TEST(LexiconWriter, RecordsFollowHeadwordByteOrder) {
  auto w = fast_writer();
  add(w, "talo", "noun", {"building", "farm, homestead"});
  add(w, "Ä", "character", {"letter"});
  add(w, "ja", "adv", {"also, as well"});
  add(w, "ja", "conj", {"and"});
  add(w, "Talo", "name", {});
  add(w, "ja", "noun", {"AND"});
  auto o = build_and_open(w);
  ASSERT_TRUE(o);

  // Byte order: "Talo" < "ja" < "talo" < "Ä" (0xC3 after ASCII). Record
  // sizes: Talo 1 + 2; ja 1 + (2 + 15) + (2 + 5) + (2 + 5); talo
  // 1 + 2 + 10 + 17; Ä 1 + 2 + 8.
  EXPECT_EQ(o->headwords.len(), 4u);
  // The offsets are running sums: Talo takes 3 bytes, so ja starts at 3; ja takes 32, so talo
  // starts at 35; talo takes 30, so Ä starts at 65.
  EXPECT_EQ(o->headwords.get("Talo"), 0u);
  EXPECT_EQ(o->headwords.get("ja"), 3u);
  EXPECT_EQ(o->headwords.get("talo"), 35u);
  EXPECT_EQ(o->headwords.get("Ä"), 65u);
  // Ä takes the last 11 bytes, 65 + 11 = 76. A gap, padding or trailer in the record area would
  // make this larger.
  EXPECT_EQ(o->records.size(), 76u) << "records back to back, nothing else";

  // A headword without glosses still keeps its group and its part of speech.
  EXPECT_EQ(o->entry("Talo"), (Entry{{{"name", {}}}}));
  // Groups keep the order of the calls, though other headwords came between.
  EXPECT_EQ(o->entry("ja"), (Entry{{{"adv", {"also, as well"}},
                                    {"conj", {"and"}},
                                    {"noun", {"AND"}}}}));
  EXPECT_EQ(o->entry("talo"), (Entry{{{"noun", {"building", "farm, homestead"}}}}));
}

// A name outside the standard table is appended at its first use and reused later. Here "zzz" is
// added twice and "verb" is standard, so 24 names grow by two, to 26.
TEST(LexiconWriter, UnknownPartsOfSpeechFollowTheStandardTable) {
  auto w = fast_writer();
  add(w, "b", "zzz", {});
  add(w, "a", "", {});
  add(w, "c", "zzz", {});
  add(w, "d", "verb", {});
  auto o = build_and_open(w);
  ASSERT_TRUE(o);
  // Fatal, since the lines below index up to 25 and would read past the end of a shorter table.
  ASSERT_EQ(o->pos_names.size(), 26u);
  EXPECT_THAT(std::vector<std::string>(o->pos_names.begin(), o->pos_names.begin() + 24),
              ElementsAre("noun", "verb", "adj", "name", "adv", "pron", "phrase",
                          "num", "intj", "proverb", "suffix", "postp", "prefix",
                          "conj", "character", "contraction", "prep", "det",
                          "particle", "interfix", "symbol", "punct", "abbrev",
                          "devlog"));
  EXPECT_EQ(o->pos_names[24], "zzz");  // first added, though "a" sorts first
  EXPECT_EQ(o->pos_names[25], "");
  // The empty name is a real table entry, not a sign for a missing one, and it survives the way
  // through the record.
  EXPECT_EQ(o->entry("a"), (Entry{{{"", {}}}}));
  EXPECT_EQ(o->entry("c"), (Entry{{{"zzz", {}}}}));
}

// Ids are the positions of the headwords in byte order, whatever the order of the calls. A prefix
// sorts before its extensions, and "ala-" comes before "alla" because the third bytes decide, a
// before l.
TEST(LexiconWriter, FormsMergeTheirBasesInHeadwordOrder) {
  auto w = fast_writer();
  for (auto hw : {"talo", "taloa", "kuu", "kuusi", "ala", "ala-", "alla"})
    add(w, hw, "noun", {"x"});
  // Added out of order, split over calls, with repeats.
  form(w, "kuusi", {"kuusi"});
  // The bases come in reverse of headword order here, yet the entry must list talo, id 5, before
  // taloa, id 6.
  form(w, "taloa", {"taloa", "talo"});
  form(w, "alla", {"alla", "ala"});
  // The same base twice counts once. The form then has a single base and stores its id directly,
  // instead of taking a multi entry.
  form(w, "talo", {"talo", "talo"});
  form(w, "kuusi", {"kuu", "kuusi"});
  form(w, "taloani", {"talo"});
  form(w, "alla", {"ala-"});
  auto o = build_and_open(w);
  ASSERT_TRUE(o);

  // Ids: ala 0, ala- 1, alla 2, kuu 3, kuusi 4, talo 5, taloa 6.
  EXPECT_EQ(o->forms.len(), 5u);
  // With a single base the value is the headword id itself, without the high bit.
  EXPECT_EQ(o->forms.get("talo"), 5u);
  EXPECT_EQ(o->forms.get("taloani"), 5u);
  // Multi entries are numbered in byte order of their forms.
  EXPECT_EQ(o->forms.get("alla"), 0x80000000u);
  // The high bit marks a value as a multi entry and the low bits give its number, so 0x80000001
  // leads to entry 1, checked below as ids 3 and 4.
  EXPECT_EQ(o->forms.get("kuusi"), 0x80000001u);
  EXPECT_EQ(o->forms.get("taloa"), 0x80000002u);
  // One entry for each form with several bases: alla, kuusi and taloa. The two forms with one base
  // add none.
  ASSERT_EQ(o->multi.offsets.size(), 3u);
  EXPECT_THAT(o->multi_entry(0), ElementsAre(0u, 1u, 2u));
  EXPECT_THAT(o->multi_entry(1), ElementsAre(3u, 4u));
  // An entry's size is 1 byte plus 4 per id: three ids take 13 bytes and two take 9, so the body
  // has 31 in total.
  EXPECT_THAT(o->multi_entry(2), ElementsAre(5u, 6u));
  // The entries fill the body exactly.
  EXPECT_EQ(o->multi.body.size(), 13u + 9 + 9);
  // A headword is not a form of itself unless added as one.
  EXPECT_FALSE(o->forms.get("ala").has_value());
}

// The empty case must pass the strict readers as well as the loaders: the maps open with no keys,
// and the frame decompresses to 0 bytes, the size its header states.
TEST(LexiconWriter, EmptyLexiconGivesLoadableFiles) {
  auto w = fast_writer();
  auto o = build_and_open(w);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->headwords.len(), 0u);
  EXPECT_EQ(o->forms.len(), 0u);
  EXPECT_TRUE(o->records.empty());
  EXPECT_TRUE(o->multi.offsets.empty());

  // The loaders run in the order they depend on each other: the inflection index is loaded against
  // a gloss store.
  auto store = load_gloss_store(o->files.glosses_fst, o->files.glosses_bin);
  ASSERT_TRUE(store.ok()) << store.error().message;
  auto index = load_inflection_index(o->files.inflections_fst,
                                     o->files.inflections_multi_bin, *store);
  ASSERT_TRUE(index.ok()) << index.error().message;
  EXPECT_TRUE(index->base_words.empty());
  // The empty key is simply absent from an empty map; looking it up is no error.
  EXPECT_FALSE(store->entry_of("").has_value());
}

// Reads the raw frame header instead of decompressing, because a checksum or a dictionary id would
// not show in the decompressed bytes.
TEST(LexiconWriter, FrameRecordsItsSizeWithoutChecksum) {
  auto w = fast_writer();
  add(w, "talo", "noun", {"building"});
  auto files = w.build();
  ASSERT_TRUE(files.ok());
  auto header = parse_gloss_header(files->glosses_bin);
  ASSERT_TRUE(header.ok());
  ZSTD_frameHeader fh;
  // ZSTD_getFrameHeader returns 0 once the header is complete. A larger value means it wants more
  // input or is an error code, and the fields would then not be filled in.
  ASSERT_EQ(ZSTD_getFrameHeader(&fh, header->frame.data(), header->frame.size()), 0u);
  // The size is stated twice, in the file's own header and in the zstd frame, and the two must
  // agree.
  EXPECT_EQ(fh.frameContentSize, header->plain_size);
  EXPECT_EQ(fh.checksumFlag, 0u);
  // Zero means that the frame names no dictionary.
  EXPECT_EQ(fh.dictID, 0u);
  // The frame fills the file to its end.
  EXPECT_EQ(header->frame.data() + header->frame.size(),
            files->glosses_bin.data() + files->glosses_bin.size());
}

// The largest accepted gloss and group are tried beside the smallest refused ones, 65535 against
// 65536 bytes and 255 against 256 glosses, so a limit that is off by one fails on one side.
TEST(LexiconWriter, LimitsAreReportedClearly) {
  const std::string long_gloss(65536, 'x');
  const std::string max_gloss(65535, 'x');
  const std::string long_pos(256, 'p');
  std::vector<std::string_view> many(256, "g");
  std::vector<std::string_view> most(255, "g");

  auto w = fast_writer();
  // Both accepted groups go to "a" and the refused ones to "b". The check at the end can then tell
  // whether a refused call left a headword.
  EXPECT_TRUE(w.add_group("a", "noun", std::vector<std::string_view>{max_gloss}).ok());
  EXPECT_TRUE(w.add_group("a", "noun", most).ok());

  struct Case {
    const char* name;
    Status status;
    const char* expected;
  };
  // The calls run while the list is filled, one after another on the same writer, so each meets
  // the state that the earlier refusals left.
  std::vector<Case> cases;
  cases.push_back({"long gloss",
                   w.add_group("b", "noun", std::vector<std::string_view>{long_gloss}),
                   "gloss too long: 65536 bytes"});
  cases.push_back({"many glosses", w.add_group("b", "noun", many),
                   "too many glosses in one group: 256"});
  cases.push_back({"long pos name", w.add_group("b", long_pos, {}),
                   "part-of-speech name too long"});
  cases.push_back({"form without base", w.add_form("f", {}), "has no base"});
  for (const auto& c : cases) {
    ASSERT_FALSE(c.status.ok()) << c.name;
    EXPECT_THAT(format_report(c.status.error()), HasSubstr(c.expected)) << c.name;
  }
  // Failed calls leave nothing behind.
  EXPECT_FALSE(w.has_headword("b"));
  // The one headword is "a", from the two accepted groups.
  EXPECT_EQ(w.headword_count(), 1u);
}

// Tries a bad byte in each kind of text the writer takes. The expected errors are compared whole,
// cause included, not by a part of their text.
TEST(LexiconWriter, TextsMustBeUtf8UnlessAllowed) {
  // The bytes 0 and 1 are plain ASCII and 0xff can't occur in UTF-8, hence "1 bytes from index 2"
  // in the cause.
  const std::string bad = "ab\xff";
  auto w = fast_writer();
  struct Case {
    const char* name;
    Status status;
    Error expected;
  };
  const std::string cause = "invalid utf-8 sequence of 1 bytes from index 2";
  std::vector<Case> cases;
  cases.push_back({"headword", w.add_group(bad, "noun", {}),
                   Error("headword \"" + bad + "\" is not UTF-8", {cause})});
  cases.push_back({"pos", w.add_group("a", bad, {}),
                   Error("part of speech of \"a\" is not UTF-8", {cause})});
  // The good gloss comes first, so the bad one is met after part of the group has been checked.
  // The group must still be refused as a whole, as the counts below show.
  cases.push_back({"gloss", w.add_group("a", "noun", Texts{"ok", bad}),
                   Error("gloss of \"a\" is not UTF-8", {cause})});
  cases.push_back({"form", w.add_form(bad, Texts{"a"}),
                   Error("form \"" + bad + "\" is not UTF-8", {cause})});
  cases.push_back({"base", w.add_form("a", Texts{bad}),
                   Error("base of \"a\" is not UTF-8", {cause})});
  for (const auto& c : cases) {
    ASSERT_FALSE(c.status.ok()) << c.name;
    EXPECT_EQ(c.status.error(), c.expected) << c.name;
  }
  EXPECT_EQ(w.headword_count(), 0u);
  EXPECT_EQ(w.added_form_count(), 0u);

  // With the second option true the same bytes are taken as they are in headword, gloss, form and
  // base.
  LexiconWriter raw(LexiconWriterOptions{1, true});
  EXPECT_TRUE(raw.add_group(bad, "noun", Texts{bad}).ok());
  EXPECT_TRUE(raw.add_form(bad, Texts{bad}).ok());
  auto o = build_and_open(raw);
  ASSERT_TRUE(o);
  // The raw headword is the only one, so its id is 0, and the form finds it by the exact bytes.
  EXPECT_EQ(o->forms.get(bad), 0u);
}

// Groups with the same part of speech are not merged: 255 calls with "noun" make 255 groups and
// use up the headword's limit.
TEST(LexiconWriter, AtMost255GroupsPerHeadword) {
  auto w = fast_writer();
  for (int i = 0; i < 255; ++i) ASSERT_TRUE(w.add_group("a", "noun", {}).ok());
  auto st = w.add_group("a", "verb", {});
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().message,
            "headword \"a\" has more than 255 part-of-speech groups");
  // The refused call did not spoil the writer: it still builds, with the 255 groups it had.
  auto o = build_and_open(w);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->entry("a")->groups.size(), 255u);
}

// The 231 names sit on one headword, below its own limit of 255 groups, so the name table is the
// limit that is reached: 24 + 231 = 255.
TEST(LexiconWriter, AtMost255PartOfSpeechNames) {
  auto w = fast_writer();
  // 24 standard names; 231 more fill the table.
  for (int i = 0; i < 231; ++i)
    ASSERT_TRUE(w.add_group("a", "p" + std::to_string(i), {}).ok()) << i;
  // A fresh headword, so that the refusal can't come from the number of groups of "a".
  auto st = w.add_group("b", "one too many", {});
  ASSERT_FALSE(st.ok());
  EXPECT_THAT(st.error().message, HasSubstr("too many part-of-speech names"));
  EXPECT_TRUE(w.add_group("b", "p0", {}).ok()) << "known names still work";
}

// A base need not be known when its form is added, because its headword may still follow. The
// check therefore belongs to build, and the helper below succeeds even with "talon".
TEST(LexiconWriter, BuildRejectsBasesThatAreNoHeadword) {
  auto w = fast_writer();
  add(w, "talo", "noun", {});
  form(w, "taloa", {"talo", "talon"});
  auto files = w.build();
  ASSERT_FALSE(files.ok());
  EXPECT_EQ(files.error().message,
            "base \"talon\" of form \"taloa\" is not a headword");
}

// The limit counts the merged bases of a form. The two calls bring 200 and 56, each within the
// limit, and only together do they make 256.
TEST(LexiconWriter, BuildRejectsFormsWithMoreThan255Bases) {
  auto w = fast_writer();
  std::vector<std::string> names;
  for (int i = 0; i < 256; ++i) names.push_back("h" + std::to_string(i));
  for (const auto& n : names) add(w, n, "noun", {});
  // These views point into names, so they are taken after it has been filled; growing the vector
  // later could leave them dangling.
  std::vector<std::string_view> first(names.begin(), names.begin() + 200);
  std::vector<std::string_view> rest(names.begin() + 200, names.end());
  form(w, "f", first);
  form(w, "f", rest);
  auto files = w.build();
  ASSERT_FALSE(files.ok());
  EXPECT_THAT(format_report(files.error()), HasSubstr("form \"f\""));
  EXPECT_THAT(format_report(files.error()), HasSubstr("too many bases for one form: 256"));
}

// The output may depend on what was added but not on the order of the forms, nor on whether the
// writer has been built before.
TEST(LexiconWriter, SameInputGivesIdenticalFiles) {
  auto fill = [](LexiconWriter& w, bool reversed_forms) {
    for (auto hw : {"kuu", "kuusi", "talo", "taloa", "ä", "Ä"})
      ASSERT_TRUE(w.add_group(hw, "noun", Texts{"gloss of a headword"}).ok());
    // "taloa" comes twice with overlapping bases, so reversing the list also reverses the order in
    // which its bases are merged.
    std::vector<std::pair<std::string_view, Texts>> forms = {
        {"kuusi", {"kuu", "kuusi"}}, {"taloa", {"talo", "taloa"}},
        {"ä", {"ä", "Ä"}},           {"kuun", {"kuu"}},
        {"talossa", {"talo"}},       {"taloa", {"talo"}}};
    if (reversed_forms) std::reverse(forms.begin(), forms.end());
    for (auto& [f, b] : forms) ASSERT_TRUE(w.add_form(f, b).ok());
  };
  LexiconWriter a, b, c;
  fill(a, false);
  fill(b, false);
  fill(c, true);
  // The writer a is built twice, which shows that build leaves the collected data unchanged.
  auto fa = a.build(), fb = b.build(), fc = c.build(), again = a.build();
  ASSERT_TRUE(fa.ok() && fb.ok() && fc.ok() && again.ok());
  for (const auto* other : {&*fb, &*fc, &*again}) {
    EXPECT_EQ(fa->glosses_fst, other->glosses_fst);
    EXPECT_EQ(fa->glosses_bin, other->glosses_bin);
    EXPECT_EQ(fa->inflections_fst, other->inflections_fst);
    EXPECT_EQ(fa->inflections_multi_bin, other->inflections_multi_bin);
    EXPECT_EQ(fa->english_bin, other->english_bin);
  }
}

}  // namespace
}  // namespace kvm::lexdata
