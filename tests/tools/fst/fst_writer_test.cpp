/*
 * Checks the FST writer from two sides: against expected files given byte for byte, and by reading
 * its output back through FstMap and read_fst_node(). The first kind pins the exact encoding, the
 * second the lookups, the sharing of nodes and the layout chosen for the root. Keys must reach the
 * writer in strictly ascending byte order, so the larger key sets are made or sorted that way
 * before they are inserted.
 */
#include "tools/fst/fst_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "index/fst_map.h"
#include "index/fst_node.h"
#include "tools/fst/crc32c.h"

namespace kvm::tools {
namespace {

using Items = std::vector<std::pair<std::string, uint64_t>>;

// A failed build is recorded as a test failure and gives an empty file, so the caller can go on to
// its own comparison without reading a missing value.
std::vector<uint8_t> build_ok(const Items& items) {
  auto file = build_fst(items);
  EXPECT_TRUE(file.ok()) << (file.ok() ? "" : file.error().message);
  return file.ok() ? *file : std::vector<uint8_t>{};
}

std::vector<uint8_t> bytes_of(std::initializer_list<int> list) {
  std::vector<uint8_t> out;
  for (int b : list) out.push_back(static_cast<uint8_t>(b));
  return out;
}

// Header, body, key count and root of a version-3 file, with its checksum.
std::vector<uint8_t> file_of(const std::vector<uint8_t>& body, uint64_t keys, uint64_t root) {
  // The header takes 16 bytes, so the first body byte has address 16. A root address is that of
  // the node's last byte: a three-byte body holding only the root gives 18.
  std::vector<uint8_t> f = bytes_of({3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  f.insert(f.end(), body.begin(), body.end());
  for (int i = 0; i < 8; ++i) f.push_back(static_cast<uint8_t>(keys >> (8 * i)));
  for (int i = 0; i < 8; ++i) f.push_back(static_cast<uint8_t>(root >> (8 * i)));
  // The checksum covers everything before it, so it is computed after the key count and root are
  // in place and before its own four bytes are added.
  const uint32_t crc = mask_crc(crc32c(f));
  for (int i = 0; i < 4; ++i) f.push_back(static_cast<uint8_t>(crc >> (8 * i)));
  return f;
}

TEST(Crc32c, CheckValueAndMask) {
  EXPECT_EQ(crc32c(as_bytes("123456789")), 0xE3069283u);
  EXPECT_EQ(crc32c({}), 0u);
  // Masking zero leaves just the constant that is added after the rotation, which is why the next
  // result is larger by exactly one.
  EXPECT_EQ(mask_crc(0), 0xA282EAD8u);
  EXPECT_EQ(mask_crc(0x00008000u), 0xA282EAD9u);  // bit 15 rotates to bit 0
}

TEST(FstWriter, ReproducesKnownFilesByteForByte) {
  struct Case {
    const char* name;
    Items items;
    std::vector<uint8_t> expected;
  };
  // The first file is written out whole, checksum included, so it does not depend on file_of() or
  // the checksum functions; the others do. The value 300 is 0x012C and appears as the bytes 2C 01.
  // For "ab" 5 and "ac" 7 the root's transition carries 5, and the lower node keeps the remainders
  // 0 and 2, with the transition for 'c' stored before the one for 'b'.
  const std::vector<Case> cases = {
      {"only a -> 1", {{"a", 1}},
       bytes_of({0x03, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x00, 0x11, 0x85,
                 0x01, 0, 0, 0, 0, 0, 0, 0, 0x13, 0, 0, 0, 0, 0, 0, 0, 0xAC, 0x0D, 0x00, 0x69})},
      {"only the empty key", {{"", 0}}, file_of({}, 1, 0)},
      {"no keys: a stored non-final root without transitions", {}, file_of(bytes_of({0x10, 0x00, 0x00}), 0, 18)},
      {"the empty key with a value", {{"", 300}}, file_of(bytes_of({0x2C, 0x01, 0x12, 0x00, 0x40}), 1, 20)},
      // "b" leads to the empty final state (delta 0) from a SingleNode; the
      // root's one transition, output 0, goes to the node just below it.
      {"chained root", {{"ab", 0}}, file_of(bytes_of({0x00, 0x10, 0x9A, 0xC5}), 1, 19)},
      {"stored input bytes", {{"\xFF\x01", 0}}, file_of(bytes_of({0x00, 0x10, 0x01, 0x80, 0xFF, 0xC0}), 1, 21)},
      // "ab" 5 and "ac" 7: the common 5 moves to the root's transition.
      {"outputs pushed towards the root", {{"ab", 5}, {"ac", 7}},
       file_of(bytes_of({0x02, 0x00, 0x00, 0x00, 'c', 'b', 0x11, 0x02,  // at 23
                         0x05, 0x01, 0x11, 0x85}),                      // root at 27
               2, 27)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(build_ok(c.items), c.expected) << c.name;
  }
}

TEST(FstWriter, RejectsKeysNotInStrictlyAscendingOrder) {
  struct Case {
    Items items;
    const char* error;
  };
  // A prefix sorts before its extensions, so "a" may not follow "ab", nor the empty key follow
  // "a". With signed bytes "\xFF" would be -1 and the last pair would wrongly look ascending.
  const std::vector<Case> cases = {
      {{{"a", 1}, {"a", 2}}, "duplicate key"},
      {{{"", 1}, {"", 2}}, "duplicate key"},
      {{{"b", 1}, {"a", 2}}, "keys out of order"},
      {{{"ab", 1}, {"a", 2}}, "keys out of order"},
      {{{"a", 1}, {"", 2}}, "keys out of order"},
      {{{"\xFF", 1}, {"\x01", 2}}, "keys out of order"},  // bytes are unsigned
  };
  for (const Case& c : cases) {
    FstWriter w;
    EXPECT_TRUE(w.insert(c.items[0].first, c.items[0].second).ok());
    Status s = w.insert(c.items[1].first, c.items[1].second);
    ASSERT_FALSE(s.ok()) << c.items[1].first;
    EXPECT_EQ(s.error().message, c.error);
  }
  FstWriter w;
  ASSERT_TRUE(w.insert("a", 1).ok());
  ASSERT_TRUE(w.finish().ok());
  // "b" would be in order after "a", so only the finished state can be the reason for this error.
  EXPECT_EQ(w.insert("b", 2).error().message, "writer already finished");
  EXPECT_FALSE(w.finish().ok());
}

TEST(FstWriter, SharesEqualSuffixesAndUsesCompactNodes) {
  // Many stems with the same endings: every ending tree is stored once.
  Items items;
  // 7 first letters, 5 vowels and 10 endings give 350 keys. They all have the value 7, which moves
  // up to the root's transitions and leaves the nodes below with equal outputs, so that they can
  // be shared.
  for (char s1 : std::string("klmnpst"))
    for (char s2 : std::string("aeiou"))
      for (const char* ending : {"", "a", "ssa", "sta", "lla", "lta", "lle", "ksi", "n", "t"})
        items.push_back({std::string{s1, s2, 'l', 'o'} + ending, 7});
  // The endings are not listed in byte order, and insert() refuses a key that is not above the
  // last one.
  std::sort(items.begin(), items.end());
  FstWriter w;
  for (const auto& [k, v] : items) ASSERT_TRUE(w.insert(k, v).ok());
  const uint64_t nodes = w.stats().stored_nodes;
  auto file = w.finish();
  ASSERT_TRUE(file.ok());
  // The ending tree of "lo" (a handful of nodes), one "o" and "l" node, a node
  // per first letter and the root; nowhere near one node per key.
  EXPECT_LE(nodes, 20u);
  auto map = FstMap::open(*file);
  ASSERT_TRUE(map.ok());
  EXPECT_EQ(map->len(), items.size());
  for (const auto& [k, v] : items) EXPECT_EQ(map->get(k), v) << k;
  // Both are proper prefixes of keys, such as "kalossa" and "kalo", so their paths exist but end
  // in states that are not final.
  EXPECT_EQ(map->get("kalos"), std::nullopt);
  EXPECT_EQ(map->get("kal"), std::nullopt);
}

TEST(FstWriter, PicksWidthsAndByteIndexPerNode) {
  struct Case {
    const char* name;
    Items items;
    unsigned root_output_width;
    bool root_has_index;
  };
  Items wide;  // 33 transitions at the root
  // The keys run from 'A' (65) to 'a' (97), one byte each and already ascending. Dropping the last
  // one gives the 32-key case just below the limit for an index.
  for (int b = 0; b < 33; ++b) wide.push_back({std::string(1, static_cast<char>('A' + b)), 1});
  Items narrow(wide.begin(), wide.begin() + 32);
  // The widest output sets the width for the whole node: in the first case the output 1 is stored
  // in 8 bytes too. 0x10000 is the smallest value that needs 3 bytes, and outputs that are all 0
  // take no bytes.
  const std::vector<Case> cases = {
      {"8-byte outputs", {{"a", 1}, {"b", ~uint64_t{0}}}, 8, false},
      {"3-byte outputs", {{"a", 0x10000}, {"b", 0x20000}}, 3, false},
      {"outputs all 0", {{"a", 0}, {"b", 0}}, 0, false},
      {"33 transitions get a byte index", wide, 1, true},
      {"32 transitions do not", narrow, 1, false},
  };
  for (const Case& c : cases) {
    const auto file = build_ok(c.items);
    auto map = FstMap::open(file);
    ASSERT_TRUE(map.ok()) << c.name;
    auto root = read_fst_node(file, 3, map->root());
    ASSERT_TRUE(root) << c.name;
    // Each case has at least two keys with different first bytes, so the root cannot be one of the
    // compact kinds with a single transition.
    EXPECT_EQ(root->kind, FstNodeKind::General) << c.name;
    EXPECT_EQ(root->output_width, c.root_output_width) << c.name;
    EXPECT_EQ(root->has_index, c.root_has_index) << c.name;
    // After the body come 8 bytes of key count, 8 of root address and 4 of checksum, so the last
    // body byte, which is the root's address, lies 21 before the end.
    EXPECT_EQ(root->addr, file.size() - 21) << c.name;  // the root is stored last
    for (const auto& [k, v] : c.items) EXPECT_EQ(map->get(k), v) << c.name << " " << k;
  }
}

}  // namespace
}  // namespace kvm::tools
