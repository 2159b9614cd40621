// The reader of english.bin: the header checks, the lists read in place and
// what it does with damaged ones, and a round trip of keys and lists through
// the writer's FST.
#include "index/english_index.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "index/fst_stream.h"
#include "tests/index/fst_files.h"
#include "tools/fst/fst_writer.h"

namespace kvm {
namespace {

using testing::put_le;

// "KVME", `version`, the list area and an FST of `items` (keys ascending).
std::vector<uint8_t> english_file(const std::vector<uint8_t>& lists,
                                  const std::vector<std::pair<std::string, uint64_t>>& items,
                                  uint8_t version = 1) {
  // The list area's length sits at offsets 5 to 8 and the lists start at 9. For lists {1, 7} the
  // length bytes are 2, 0, 0, 0, and the FST starts at offset 11.
  std::vector<uint8_t> file = {'K', 'V', 'M', 'E', version};
  put_le(file, lists.size(), 4);
  file.insert(file.end(), lists.begin(), lists.end());
  auto fst = tools::build_fst(items);
  // EXPECT, because gtest's ASSERT macros need a function that returns void. If the build fails,
  // the file comes back without a key index and the caller's test goes on.
  EXPECT_TRUE(fst.ok());
  if (fst) file.insert(file.end(), fst->begin(), fst->end());
  return file;
}

TEST(OpenEnglishIndex, HeaderAndKeyIndexAreChecked) {
  const std::vector<uint8_t> good = english_file({1, 7}, {{"station", 0}});
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    Error error;  // no message: opens
  };
  std::vector<uint8_t> bad_magic = good;
  bad_magic[3] = 'X';
  std::vector<uint8_t> long_area = good;
  // The low byte of the length: 2 becomes 255.
  long_area[5] = 0xff;  // far past the end of the file
  // 9 header bytes and 2 list bytes, so the cut falls exactly where the FST would begin and the
  // list area itself stays complete.
  std::vector<uint8_t> no_fst(good.begin(), good.begin() + 11);
  const Case cases[] = {
      {"well-formed", good, Error()},
      {"8 bytes", std::vector<uint8_t>(good.begin(), good.begin() + 8),
       Error("truncated english header")},
      {"bad magic", bad_magic, Error("bad english magic")},
      {"version 2", english_file({1, 7}, {{"station", 0}}, 2),
       Error("unsupported english version 2")},
      {"version 0", english_file({1, 7}, {{"station", 0}}, 0),
       Error("unsupported english version 0")},
      {"lists past the end", long_area, Error("truncated english lists")},
      {"no key index after the lists", no_fst,
       Error("invalid english key index", {"FST error", "file shorter than 36 bytes"})},
  };
  for (const Case& c : cases) {
    Result<EnglishIndex> index = open_english_index(c.file);
    if (c.error.message.empty()) {
      ASSERT_TRUE(index.ok()) << c.name << ": " << index.error().message;
      EXPECT_EQ(index->key_count(), 1u) << c.name;
      // Bytes in the list area, not lists: {1, 7} is a single list, a count of 1 and the id 7.
      EXPECT_EQ(index->lists.size(), 2u) << c.name;
    } else {
      ASSERT_FALSE(index.ok()) << c.name;
      EXPECT_EQ(index.error(), c.error) << c.name;
    }
  }
}

// Counts and ids are stored seven bits to a byte, lowest first, with the top bit set on all but
// the last byte: 0xAC 0x02 is 44 + 2 * 128 = 300. An id's fifth byte has room for four bits only,
// so 0x0F ends 2^32-1 while 0x10 would set bit 32 and is refused.
TEST(EnglishIndexLists, ReadInPlaceUpToTheLimitAndNothingFromDamage) {
  // Two lists, at 0 (ids 5, 300, 2^32-1) and at 9 (the one id 0), then the
  // damaged list of each case, at 11 and running to the end of the area.
  const std::vector<uint8_t> good = {3, 5, 0xAC, 0x02, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 1, 0};
  struct Case {
    const char* name;
    std::vector<uint8_t> tail;
    uint64_t offset;
    size_t limit;
    std::vector<uint32_t> ids;
    std::string error;
  };
  // An error goes with empty `ids`, even where some could be read. {3, 1} promises three ids and
  // holds one: limit 100 runs into the end, while limit 1 stops before the gap is noticed.
  const Case cases[] = {
      {"whole list", {}, 0, 100, {5, 300, 0xFFFFFFFF}, ""},
      {"limited", {}, 0, 2, {5, 300}, ""},
      {"limit 0", {}, 0, 0, {}, ""},
      {"one id", {}, 9, 100, {0}, ""},
      {"fewer ids than counted", {3, 1}, 11, 100, {}, "truncated english list"},
      {"fewer ids, but the limit is met first", {3, 1}, 11, 1, {1}, ""},
      {"an id cut inside its bytes", {1, 0x80, 0x80}, 11, 100, {}, "truncated english list"},
      {"an id wider than 32 bits", {1, 0xFF, 0xFF, 0xFF, 0xFF, 0x10}, 11, 100, {},
       "truncated english list"},
      {"a count that never ends", {0x80, 0x80, 0x80, 0x80, 0x80, 0x01}, 11, 100, {},
       "truncated english list"},
      {"offset at the end", {}, 11, 100, {}, "english list offset 11 out of range"},
      {"offset far out", {}, uint64_t{1} << 40, 100, {},
       "english list offset 1099511627776 out of range"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> lists = good;
    // The tail lands at offset 11, the size of `good`. Changing that size means changing the
    // offsets in the cases and the message that quotes 11.
    lists.insert(lists.end(), c.tail.begin(), c.tail.end());
    // FST bytes follow the lists directly, so a reader bounded by the file instead of the list
    // area would take them for the missing ids.
    const std::vector<uint8_t> file = english_file(lists, {{"a", 0}});
    auto index = open_english_index(file);  // a view of `file`
    ASSERT_TRUE(index.ok()) << c.name;
    std::vector<uint32_t> out = {42};  // kept in front, and alone on error
    Status st = index->append_ids(c.offset, out, c.limit);
    std::vector<uint32_t> expected = {42};
    expected.insert(expected.end(), c.ids.begin(), c.ids.end());
    // Compared before the status is looked at, so failures are covered too: an id read before the
    // damage was met must not remain in `out`.
    EXPECT_EQ(out, expected) << c.name;
    if (c.error.empty()) {
      EXPECT_TRUE(st.ok()) << c.name << ": " << st.error().message;
    } else {
      ASSERT_FALSE(st.ok()) << c.name;
      EXPECT_EQ(st.error().message, c.error) << c.name;
    }
  }
}

TEST(EnglishIndexRoundTrip, KeysInByteOrderEachWithItsList) {
  // Two lists: at 0 the ids 3 and 1, in that unsorted order, and at 3 the id 7. Several keys share
  // an offset.
  const std::vector<uint8_t> lists = {2, 3, 1, 1, 7};
  const std::vector<std::pair<std::string, uint64_t>> items = {
      {"railway", 3}, {"railway station", 3}, {"station", 0}, {"station wagon", 3},
      {"\xC3\xA4iti", 0}};
  const std::vector<uint8_t> file = english_file(lists, items);
  auto opened = open_english_index(file);
  ASSERT_TRUE(opened.ok());
  std::vector<std::pair<std::string, std::vector<uint32_t>>> got;
  FstStream stream = stream_all(opened->keys);
  while (auto e = stream.next()) {
    // A fresh vector for each key, since append_ids keeps what is already there.
    std::vector<uint32_t> ids;
    EXPECT_TRUE(opened->append_ids(e->value, ids, 100).ok());
    got.emplace_back(std::string(e->key_chars()), std::move(ids));
  }
  const std::vector<std::pair<std::string, std::vector<uint32_t>>> expected = {
      {"railway", {7}}, {"railway station", {7}}, {"station", {3, 1}},
      {"station wagon", {7}}, {"\xC3\xA4iti", {3, 1}}};
  EXPECT_EQ(got, expected);
  // Offset 0 is a real value, so a found key must be told from a missing one by the optional, not
  // by the number.
  EXPECT_EQ(opened->keys.get("station"), 0u);
  // A prefix of stored keys is not itself a key.
  EXPECT_FALSE(opened->keys.get("stat"));
}

}  // namespace
}  // namespace kvm
