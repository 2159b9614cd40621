#include "index/fst_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "index/fst_stream.h"
#include "tests/index/fst_files.h"
#include "tests/support/support.h"
#include "tools/fst/fst_writer.h"
#include "util/utf8.h"

namespace kvm {
namespace {

using testing::assemble;
using testing::HandGeneral;
using testing::put_general;

struct Walked {
  std::string key;
  uint64_t value;
  bool utf8;
  bool operator==(const Walked&) const = default;
};

std::vector<Walked> walk(const FstMap& map, size_t limit = 1000) {
  std::vector<Walked> out;
  for_each_fst_key(map, [&](const FstKey& k) {
    out.push_back({std::string(as_chars(k.key)), k.value, k.utf8});
    return out.size() < limit;
  });
  return out;
}

FstMap open(const std::vector<uint8_t>& file) {
  auto map = FstMap::open(file);
  EXPECT_TRUE(map.ok());
  return map.ok() ? *map : FstMap{};
}

// Whether a key is UTF-8 is followed byte by byte along the path, so keys
// that share a prefix ending inside a character, and keys far longer than
// the walk's first key buffer, are judged as a whole check would judge them.
TEST(FstKeys, TellsWhichKeysAreUtf8) {
  const std::string long_key(300, 'z');
  std::vector<std::pair<std::string, uint64_t>> items = {
      {"", 1},
      {"p\xC3", 2},          // ends inside ä
      {"p\xC3\xA4", 3},      // pä
      {"p\xC3\xA4iv\xC3\xA4", 4},
      {"p\xC3\xA5", 5},      // på
      {"p\xC3\xC3", 6},      // a lead byte where a continuation belongs
      {"x\xED\xA0\x80", 7},  // a surrogate
      {testing::joined(long_key, "\xC3\xB6"), 8},
      {testing::joined(long_key, "\xC3\xB6\x80"), 9},
      {testing::joined(long_key, "\xF0\x9F\x98\x80"), 10},
  };
  auto file = tools::build_fst(items);
  ASSERT_TRUE(file.ok());
  const FstMap map = open(*file);
  std::vector<Walked> expected;
  for (const auto& [k, v] : items) expected.push_back({k, v, is_utf8(k)});
  EXPECT_EQ(walk(map), expected);
  EXPECT_FALSE(expected[1].utf8);
  EXPECT_TRUE(expected[3].utf8);
}

TEST(FstKeys, StopsWhenTheCallbackSaysSo) {
  // Level i reads "a" or "b" to level i - 1: every {a,b} string of 60
  // bytes, 2^60 keys, so only a walk that stops comes back.
  std::vector<uint8_t> body;
  uint64_t below = 0;
  for (int i = 1; i <= 60; ++i) {
    HandGeneral g;
    g.transitions = {{'a', below, 0}, {'b', below, uint64_t{1} << (i - 1)}};
    g.output_width = 8;
    below = put_general(body, g);
  }
  const auto file = assemble(3, body, 0, below);
  const FstMap map = open(file);
  const std::vector<Walked> first = walk(map, 5);
  ASSERT_EQ(first.size(), 5u);
  EXPECT_EQ(first[3].key, testing::joined(std::string(58, 'a'), "bb"));
  EXPECT_EQ(first[3].value, 3u);
  bool stopped = !for_each_fst_key(map, [](const FstKey&) { return false; });
  EXPECT_TRUE(stopped);
}

// Roots that are not general nodes: the 40-byte map of "a" alone (a single
// node at the root), a chained node at the root, and the map of the empty
// key whose root is the empty final state.
TEST(FstKeys, RootsOfEveryKind) {
  const auto only_a = testing::bytes_of({3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                         0x01, 0x00, 0x11, 0x85, 1, 0, 0, 0, 0, 0, 0, 0,
                                         19, 0, 0, 0, 0, 0, 0, 0, 0xAC, 0x0D, 0x00, 0x69});
  EXPECT_EQ(walk(open(only_a)), (std::vector<Walked>{{"a", 1, true}}));

  std::vector<uint8_t> body;
  HandGeneral leaf;
  leaf.transitions = {{'x', 0, 5}};
  leaf.is_final = true;
  leaf.final_output = 2;
  const uint64_t below = put_general(body, leaf);
  body.push_back(0xC0 | fst_common_index('t'));  // chained: "t", to the node just below
  const uint64_t root = testing::next_addr(body) - 1;
  ASSERT_EQ(root, below + 1);
  const auto chained = assemble(3, body, 2, root);
  EXPECT_EQ(walk(open(chained)), (std::vector<Walked>{{"t", 2, true}, {"tx", 5, true}}));

  auto empty = tools::build_fst({{"", 0}});
  ASSERT_TRUE(empty.ok());
  EXPECT_EQ(walk(open(*empty)), (std::vector<Walked>{{"", 0, true}}));
  auto none = tools::build_fst({});
  ASSERT_TRUE(none.ok());
  EXPECT_EQ(walk(open(*none)), std::vector<Walked>{});
}

}  // namespace
}  // namespace kvm
