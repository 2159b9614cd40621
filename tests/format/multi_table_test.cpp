// The multi-base table's reader: the header of inflections-multi.bin and
// the ids of one entry.
#include "format/multi_table.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/lexdata/multi_writer.h"
#include "tests/support/support.h"

namespace kvm {
namespace {

using ::testing::ElementsAre;
using testing::bytes_of;
using ::testing::IsEmpty;

// ---- inflections-multi.bin -------------------------------------------------

std::vector<uint8_t> multi_bytes(uint32_t count, std::vector<uint8_t> body,
                                 uint8_t version = 1) {
  // The header takes nine bytes: four of magic, one of version and four of count, lowest byte
  // first. The count is written as given and not compared with the body, so a test can make the
  // two disagree.
  std::vector<uint8_t> out = bytes_of("KVMM");
  out.push_back(version);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(count >> (8 * i)));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

TEST(MultiTable, WrittenEntriesReadBackInOrder) {
  lexdata::MultiTable table;
  // Covers an entry without ids, which still takes its count byte, and an id that needs all four
  // bytes.
  const std::vector<std::vector<uint32_t>> entries = {
      {6, 7}, {}, {201641}, {1, 2, 3, 0x7fffffff}};
  for (size_t i = 0; i < entries.size(); ++i) {
    auto idx = lexdata::add_multi_entry(table, entries[i]);
    ASSERT_TRUE(idx.ok());
    EXPECT_EQ(*idx, i);
  }
  auto file = lexdata::multi_file(table);
  // Nine bytes of header, then one count byte and four bytes per id for each entry: two ids take
  // 9, none 1, one 5 and four 17.
  ASSERT_EQ(file.size(), 9u + 9 + 1 + 5 + 17);
  EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 18),
            (std::vector<uint8_t>{'K', 'V', 'M', 'M', 1, 4, 0, 0, 0,
                                  2, 6, 0, 0, 0, 7, 0, 0, 0}));

  auto header = parse_multi_header(file);
  ASSERT_TRUE(header.ok()) << header.error().message;
  // Offsets count from the start of the body, not of the file, and point at each entry's count
  // byte.
  EXPECT_THAT(header->offsets, ElementsAre(0u, 9u, 10u, 15u));
  // The body points into the file's own bytes, so the file must outlive the header.
  EXPECT_EQ(header->body.data(), file.data() + 9);
  for (uint32_t i = 0; i < entries.size(); ++i) {
    auto ids = multi_ids(header->body, header->offsets, i);
    ASSERT_TRUE(ids.ok()) << ids.error().message;
    EXPECT_EQ(*ids, entries[i]) << "entry " << i;
  }
}

TEST(MultiTable, BytesAfterTheLastEntryAreIgnored) {
  // The single entry has no ids and ends after its zero byte. The two bytes behind it stay part of
  // the body but get no offset.
  auto header = parse_multi_header(multi_bytes(1, {0, 0xaa, 0xbb}));
  ASSERT_TRUE(header.ok()) << header.error().message;
  EXPECT_THAT(header->offsets, ElementsAre(0u));
  EXPECT_EQ(header->body.size(), 3u);
}

TEST(MultiTable, DamagedHeadersGiveTheirError) {
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    const char* expected;
  };
  // Eight wrong bytes are reported as truncated, so the length is checked before the magic. An
  // entry whose count byte is absent gives the "entry header" error, and one whose ids run out
  // gives the "entry body" error: in "ids cut" two ids need eight bytes and seven follow.
  const std::vector<Case> cases = {
      {"empty", {}, "truncated multi header"},
      {"eight bytes", bytes_of("KVMM\x01\x00\x00\x00"), "truncated multi header"},
      {"eight wrong bytes", bytes_of("XXXXXXXX"), "truncated multi header"},
      {"bad magic", bytes_of("KVMB\x01\x00\x00\x00\x00"), "bad multi magic"},
      {"version 2", multi_bytes(0, {}, 2), "unsupported multi version 2"},
      {"version 0", multi_bytes(0, {}, 0), "unsupported multi version 0"},
      {"count beyond body", multi_bytes(2, {0}), "truncated multi entry header"},
      {"no body", multi_bytes(1, {}), "truncated multi entry header"},
      {"ids cut", multi_bytes(1, {2, 1, 0, 0, 0, 2, 0, 0}),
       "truncated multi entry body"},
      {"second entry cut", multi_bytes(2, {0, 1, 5, 0, 0}),
       "truncated multi entry body"},
      {"absurd count", multi_bytes(0xffffffffu, {0, 0, 0}),
       "truncated multi entry header"},
  };
  for (const auto& c : cases) {
    auto header = parse_multi_header(c.file);
    ASSERT_FALSE(header.ok()) << c.name;
    EXPECT_EQ(header.error(), Error(c.expected)) << c.name;
  }
}

TEST(MultiTable, ZeroEntriesWithEmptyBody) {
  auto header = parse_multi_header(multi_bytes(0, {}));
  ASSERT_TRUE(header.ok()) << header.error().message;
  EXPECT_THAT(header->offsets, IsEmpty());
}

TEST(MultiIds, OutOfRangeAndInconsistentOffsets) {
  // Ten bytes: an entry with the ids 6 and 7 at offset 0, and an empty entry at offset 9.
  const std::vector<uint8_t> body = {2, 6, 0, 0, 0, 7, 0, 0, 0, 0};
  struct Case {
    const char* name;
    std::vector<uint32_t> offsets;
    uint32_t index;
    const char* expected;
  };
  // The offsets are made by hand, so multi_ids has to check them itself. Offset 10 leaves no count
  // byte to read. Offset 5 lands on the byte 7, which then counts as seven ids, or 28 bytes, where
  // only four remain.
  const std::vector<Case> cases = {
      {"index equal to count", {0, 9}, 2, "multi index 2 out of range"},
      {"largest index", {0}, 0xffffffffu, "multi index 4294967295 out of range"},
      {"no offsets", {}, 0, "multi index 0 out of range"},
      {"offset at body end", {10}, 0, "truncated multi entry"},
      {"offset past body end", {0xffffffffu}, 0, "truncated multi entry"},
      {"ids past body end", {0, 5}, 1, "truncated multi ids"},
  };
  for (const auto& c : cases) {
    auto ids = multi_ids(body, c.offsets, c.index);
    ASSERT_FALSE(ids.ok()) << c.name;
    EXPECT_EQ(ids.error(), Error(c.expected)) << c.name;
  }
}

}  // namespace
}  // namespace kvm
