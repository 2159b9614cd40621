/*
 * Tests opening a map and looking up keys on files laid out by hand, without the writer. A test
 * builds a body of nodes, as literal bytes or through put_general(), and assemble() puts the
 * header and footer around it. Node addresses are file offsets that include the 16 header bytes,
 * and each names the node's highest byte, its state byte. The map reads from the caller's vector,
 * so the file stays in a variable while the map is used. open() judges header and footer alone, so
 * damage in the nodes first shows in get(), get_prefixes() and the cursors.
 */
#include "index/fst_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "index/fst_walk.h"
#include "tests/index/fst_files.h"

namespace kvm {
namespace {

using testing::assemble;
using testing::bytes_of;
using testing::HandGeneral;
using testing::HandTransition;
using testing::next_addr;
using testing::put_general;

// The map holding only "a" with value 1: one SingleNode at 19.
const std::vector<uint8_t> kMapA = bytes_of({
    0x03, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // version 3, type 0
    0x01, 0x00, 0x11, 0x85,                              // output, delta, size, state
    0x01, 0, 0, 0, 0, 0, 0, 0,                           // key count
    0x13, 0, 0, 0, 0, 0, 0, 0,                           // root 19
    0xAC, 0x0D, 0x00, 0x69});                            // checksum

// The map holding only the empty key: its root is the empty final state.
std::vector<uint8_t> empty_key_map() { return assemble(3, {}, 1, 0); }

// The map borrows the file, which must outlive it.
FstMap open_ok(std::vector<uint8_t>&&) = delete;
// A failed open is recorded and the test goes on with a default FstMap, so the checks after it
// still run. The deleted overload above turns a temporary file into a compile error instead of a
// map over freed bytes.
FstMap open_ok(const std::vector<uint8_t>& file) {
  auto map = FstMap::open(file);
  EXPECT_TRUE(map.ok()) << (map.ok() ? "" : map.error().message);
  return map.ok() ? *map : FstMap{};
}

// Changes just the lowest byte of the little-endian version field. The case above 255 sets the
// second byte itself: 3 + 1 * 256 = 259. The file comes in by value, so kMapA keeps its version.
std::vector<uint8_t> with_version(std::vector<uint8_t> file, uint8_t version) {
  file[0] = version;
  return file;
}

TEST(FstMapOpen, AcceptsAndRejectsByHeaderAndFooterOnly) {
  const auto longer_with_root0 = assemble(3, bytes_of({0x01, 0x00, 0x11, 0x85}), 1, 0);
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    std::string reason;  // the cause of "FST error"; empty: opens
  };
  // Root 0 stands for the empty final state and opens only where the file has no node bytes. With
  // version 3 that is 16 header, 16 footer and 4 checksum bytes, 36 in all. Versions 1 and 2 have
  // no checksum, so their 36-byte files contain 4 node bytes and are refused with the same root:
  // length alone does not decide.
  const std::vector<Case> cases = {
      {"map of a", kMapA, ""},
      {"36-byte empty-key map", empty_key_map(), ""},
      {"35 bytes", std::vector<uint8_t>(kMapA.begin(), kMapA.begin() + 35),
       "file shorter than 36 bytes"},
      {"empty file", {}, "file shorter than 36 bytes"},
      {"version 0", with_version(kMapA, 0), "unsupported version 0"},
      {"version 4", with_version(kMapA, 4), "unsupported version 4"},
      {"version above 255", [] { auto f = kMapA; f[1] = 1; return f; }(),
       "unsupported version 259"},
      {"root 0 in a 40-byte file", longer_with_root0, "root address 0"},
      {"root 0 in a 36-byte version-1 file", assemble(1, bytes_of({0, 0, 0, 0}), 1, 0),
       "root address 0"},
      {"root 0 in a 36-byte version-2 file", assemble(2, bytes_of({0, 0, 0, 0}), 1, 0),
       "root address 0"},
      {"garbage nodes are not looked at", assemble(3, bytes_of({0xFF, 0xFF, 0xFF}), 9, 17), ""},
      {"root past the end is not looked at", assemble(3, {}, 1, 1000), ""},
  };
  for (const Case& c : cases) {
    auto map = FstMap::open(c.file);
    EXPECT_EQ(map.ok(), c.reason.empty()) << c.name;
    if (!map.ok()) {
      EXPECT_EQ(map.error(), Error("FST error", {c.reason})) << c.name;
    }
  }
}

TEST(FstMapOpen, ReadsTheFooterOfEachVersion) {
  const auto node = bytes_of({0x01, 0x00, 0x11, 0x85});  // "a" -> 1 at 19
  for (uint64_t version : {1, 2, 3}) {
    // The count 77 contradicts the single key in the node, which shows that len() repeats the
    // footer and counts nothing. In version 3 the checksum comes last, so count and root lie 4
    // bytes further from the end than in versions 1 and 2.
    const auto file = assemble(version, node, 77, 19);
    FstMap map = open_ok(file);
    EXPECT_EQ(map.version(), version);
    EXPECT_EQ(map.len(), 77u) << version;
    EXPECT_EQ(map.root(), 19u) << version;
    EXPECT_EQ(map.checksum().has_value(), version == 3) << version;
    EXPECT_EQ(map.get("a"), 1u) << version;
  }
}

TEST(FstMap, MapOfAHoldsOnlyA) {
  FstMap map = open_ok(kMapA);
  EXPECT_EQ(map.len(), 1u);
  EXPECT_EQ(map.root(), 19u);
  EXPECT_EQ(map.map_type(), 0u);
  EXPECT_EQ(map.checksum(), 0x69000DACu);
  EXPECT_EQ(map.get("a"), 1u);
  // The root is not final, so the empty key is absent; "aa" fails because the state after "a" has
  // no transitions.
  for (std::string absent : {"", "b", "aa", "A"}) EXPECT_EQ(map.get(absent), std::nullopt) << absent;
}

TEST(FstMap, EmptyKeyMapHoldsOnlyTheEmptyKey) {
  const auto file = empty_key_map();
  FstMap map = open_ok(file);
  EXPECT_EQ(map.len(), 1u);
  // A stored value of 0 must stay distinct from an absent key, which gives nullopt.
  EXPECT_EQ(map.get(""), 0u);
  EXPECT_EQ(map.get("a"), std::nullopt);
  // The count constructor makes a real one-byte key; a string made from the literal "\0" would be
  // empty and would be found.
  EXPECT_EQ(map.get(std::string(1, '\0')), std::nullopt);
}

// A root with one transition per byte in `inputs`, each to the empty final
// state with output input + 1000 (two-byte outputs).
std::vector<uint8_t> fan_out_map(uint64_t version, const std::vector<int>& inputs,
                                 bool with_index, uint8_t index_fill = 255) {
  HandGeneral g;
  // Outputs run from 1000 to 1255, so each fits the two-byte width set below, and each differs by
  // input: a lookup that picks the wrong transition gives a wrong value.
  for (int b : inputs) g.transitions.push_back({static_cast<uint8_t>(b), 0, 1000u + b});
  g.output_width = 2;
  g.with_index = with_index;
  g.index_fill = index_fill;
  std::vector<uint8_t> body;
  const uint64_t root = put_general(body, g);
  return assemble(version, body, inputs.size(), root);
}

// (count - 1) * step must stay at or below 255, as in 62 * 4 = 248. Above that the cast in
// fan_out_map() would wrap, and the test's table of 256 flags would be indexed out of range.
std::vector<int> every_nth_byte(int step, int count) {
  std::vector<int> out;
  for (int i = 0; i < count; ++i) out.push_back(i * step);
  return out;
}

// Up to 63 transitions are counted in the low six bits of the state byte; from 64 on those bits
// are 0 and the byte below has the count. 256 does not fit in a byte and is written as 1, which is
// free because a real count of 1 goes in the state byte. The byte index exists from version 2 on
// and only above 32 transitions, hence the cases at 32 and 33. An entry is a transition only if it
// is below the count, so 33 means none among 33, while 255 is valid among 256.
TEST(FstMap, GeneralNodeCountsAndByteIndexes) {
  struct Case {
    const char* name;
    uint64_t version;
    std::vector<int> inputs;
    bool with_index;
    uint8_t index_fill;
    size_t count_byte_at_top;  // the byte below the state byte, or -1
  };
  const std::vector<Case> cases = {
      {"256 transitions: count byte 1, index entry 255 is a transition", 3,
       every_nth_byte(1, 256), true, 255, 1},
      {"256 transitions, version 1 scans without an index", 1, every_nth_byte(1, 256), false, 255, 1},
      {"64 transitions: count byte 64", 2, every_nth_byte(2, 64), true, 255, 64},
      {"33 transitions: index entries not below n are none", 3, every_nth_byte(7, 33), true, 33,
       size_t(-1)},
      {"33 transitions, index filled with 200", 3, every_nth_byte(7, 33), true, 200, size_t(-1)},
      {"40 transitions, version 1 has no index", 1, every_nth_byte(3, 40), false, 255, size_t(-1)},
      {"32 transitions, version 3 has no index", 3, every_nth_byte(5, 32), false, 255, size_t(-1)},
      {"63 transitions in the state byte", 3, every_nth_byte(4, 63), true, 255, size_t(-1)},
      {"one input 0xFF", 3, {0xFF}, false, 255, size_t(-1)},
  };
  for (const Case& c : cases) {
    const auto file = fan_out_map(c.version, c.inputs, c.with_index, c.index_fill);
    FstMap map = open_ok(file);
    const uint64_t root = map.root();
    if (c.count_byte_at_top != size_t(-1)) {
      EXPECT_EQ(file[root] & 0x3F, 0) << c.name;
      EXPECT_EQ(file[root - 1], c.count_byte_at_top) << c.name;
    }
    std::vector<bool> present(256, false);
    for (int b : c.inputs) present[b] = true;
    for (int b = 0; b < 256; ++b) {
      const std::string key(1, static_cast<char>(b));
      if (present[b])
        EXPECT_EQ(map.get(key), 1000u + b) << c.name << " byte " << b;
      else
        EXPECT_EQ(map.get(key), std::nullopt) << c.name << " byte " << b;
      // Each transition ends in the empty final state, which has no transitions, so no key of two
      // bytes can match.
      EXPECT_EQ(map.get(key + key), std::nullopt) << c.name << " byte " << b;
    }
    EXPECT_EQ(map.get(""), std::nullopt) << c.name;
  }
}

TEST(FstMap, ZeroTransitionNodes) {
  {
    HandGeneral g;
    g.is_final = true;
    g.final_output = 7;
    std::vector<uint8_t> body;
    const uint64_t root = put_general(body, g);
    // From the lowest address up: final output 7, the size byte, the count byte and the state
    // byte. The low six bits of 0x40 are 0, so the count is read from the byte below, and there 0
    // really means no transitions.
    EXPECT_EQ(body, bytes_of({0x07, 0x11, 0x00, 0x40}));  // count byte 0
    const auto file = assemble(3, body, 1, root);
    FstMap map = open_ok(file);
    EXPECT_EQ(map.get(""), 7u);
    EXPECT_EQ(map.get("a"), std::nullopt);
  }
  {
    // The map without keys: a stored non-final root with no transitions.
    const auto file = assemble(3, bytes_of({0x10, 0x00, 0x00}), 0, 18);
    FstMap map = open_ok(file);
    EXPECT_EQ(map.len(), 0u);
    EXPECT_EQ(map.get(""), std::nullopt);
    EXPECT_EQ(map.get("a"), std::nullopt);
  }
}

TEST(FstMap, ChainedSingleAndFinalInnerNodes) {
  std::vector<uint8_t> body;
  // 16..20: SingleNode with stored input 0xFF, output 5, to the empty final.
  for (int b : {0x05, 0x00, 0x11, 0xFF, 0x80}) body.push_back(b);
  // 21..22: ChainedNode with stored input 0x00, to 20.
  for (int b : {0x00, 0xC0}) body.push_back(b);
  // 23: ChainedNode "t" (common byte 1), to 22.
  body.push_back(0xC1);
  // A final inner node: final output 3, transition "b" to the empty final
  // with output 4, transition "c" to 23 with output 0.
  HandGeneral inner;
  inner.is_final = true;
  inner.final_output = 3;
  inner.transitions = {{'b', 0, 4}, {'c', 23, 0}};
  // Targets must already be in the body, since nodes point to lower addresses; this is why the
  // keys are built from their ends towards the root.
  const uint64_t inner_addr = put_general(body, inner);
  // Root: SingleNode "a" (common byte 5), output 10, to the inner node.
  const uint64_t lowest = next_addr(body);
  body.push_back(10);
  // A delta counts back from the node's lowest byte to the target's state byte. The inner node
  // ends directly below, so the delta is 1; a delta of 0 would mean the empty final state.
  body.push_back(static_cast<uint8_t>(lowest - inner_addr));
  body.push_back(0x11);
  body.push_back(0x85);
  const auto file = assemble(3, body, 3, next_addr(body) - 1);
  FstMap map = open_ok(file);

  struct Case {
    std::string key;
    std::optional<uint64_t> value;
  };
  // Outputs add up along the path, and a final output counts only where the key ends. "a" is 10 +
  // 3 = 13, "ab" is 10 + 4 = 14 without the 3, and the five-byte key is 10 + 0 + 5 = 15. Keys
  // containing a zero byte need the explicit length, or they would be cut there.
  const std::vector<Case> cases = {
      {"a", 13},
      {"ab", 14},
      {std::string("act\0\xFF", 5), 15},
      {"", std::nullopt},
      {"act", std::nullopt},                    // ends on a chained node
      {std::string("act\0", 4), std::nullopt},  // ends on a single node
      {"ac", std::nullopt},
      {"abb", std::nullopt},
      {std::string("act\0\xFF\0", 6), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(map.get(c.key), c.value) << c.key;
}

// Damage that open() does not look for: lookups find the key absent, and
// under the sanitizers they read nothing outside the file.
TEST(FstMap, DamagedNodesMakeKeysAbsent) {
  struct Case {
    const char* name;
    std::vector<uint8_t> body;
    uint64_t root;
    std::string key;
  };
  // With four node bytes the file is 40 bytes long, so 39 is its last offset. A delta of 0x7F from
  // offset 16 would lead to 16 - 127, below the file. The node with 0x3F claims 63 transitions of
  // 1 + 8 + 8 bytes, 1071 in all, far more than lies beneath it.
  const std::vector<Case> cases = {
      {"root past the end", bytes_of({0x01, 0x00, 0x11, 0x85}), 4000, "a"},
      {"root at the last byte of the file", bytes_of({0x01, 0x00, 0x11, 0x85}), 39, "a"},
      {"delta larger than the lowest byte", bytes_of({0x01, 0x7F, 0x11, 0x85}), 19, "a"},
      {"output width 9", bytes_of({0x01, 0x00, 0x19, 0x85}), 19, "a"},
      {"delta width 9", bytes_of({0x01, 0x00, 0x91, 0x85}), 19, "a"},
      {"delta width 0 on a single node", bytes_of({0x01, 0x01, 0x85}), 18, "a"},
      {"delta width 0 on a general node", bytes_of({0x01, 'a', 0x01, 0x01}), 19, "a"},
      {"general node counts below offset 0", bytes_of({0x11, 0xFF, 0x00}), 18, "a"},
      {"general node wider than the file", bytes_of({0x88, 0x3F}), 17, "a"},
      {"byte index below offset 0", bytes_of({'a', 0x11, 0x21}), 18, "a"},
      {"general delta past the lowest byte", bytes_of({0x00, 0x7F, 'a', 0x11, 0x01}), 20, "a"},
      {"root inside the header", {}, 3, "a"},
  };
  for (const Case& c : cases) {
    const auto file = assemble(3, c.body, 1, c.root);
    auto map = FstMap::open(file);
    ASSERT_TRUE(map.ok()) << c.name;
    EXPECT_EQ(map->get(c.key), std::nullopt) << c.name;
    EXPECT_EQ(map->get(c.key + c.key), std::nullopt) << c.name;
    // The prefix lookup and a walk of cursors meet the same damage.
    const size_t lengths[] = {c.key.size(), 2 * c.key.size()};
    // Starts from 99 so that a slot get_prefixes() leaves unwritten fails the check instead of
    // passing as absent.
    std::optional<uint64_t> got[2] = {99, 99};
    map->get_prefixes(as_bytes(c.key + c.key), lengths, got);
    EXPECT_EQ(got[0], std::nullopt) << c.name;
    EXPECT_EQ(got[1], std::nullopt) << c.name;
    // An unreadable root gives no cursor at all. With a readable one the walk may still reach a
    // node, but that node must not be final, or the cursors would disagree with get().
    if (auto root = fst_root(*map)) {
      const auto at = fst_walk(*map, *root, as_bytes(c.key));
      EXPECT_FALSE(at && at->is_final()) << c.name;
    }
  }
}

}  // namespace
}  // namespace kvm
