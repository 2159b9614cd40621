#include "index/fst_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/index/fst_files.h"
#include "tools/fst/fst_writer.h"

namespace kvm {
namespace {

using testing::assemble;
using testing::HandGeneral;
using testing::put_general;
using Items = std::vector<std::pair<std::string, uint64_t>>;

// Pulls at most `limit` entries, copying the keys.
Items pull(FstStream stream, size_t limit = 1000) {
  Items out;
  while (out.size() < limit) {
    auto e = stream.next();
    if (!e) break;
    out.push_back({std::string(e->key_chars()), e->value});
  }
  return out;
}

std::vector<uint8_t> build(const Items& items) {
  auto file = tools::build_fst(items);
  EXPECT_TRUE(file.ok());
  return file.ok() ? *file : std::vector<uint8_t>{};
}

FstMap open(const std::vector<uint8_t>& file) {
  auto map = FstMap::open(file);
  EXPECT_TRUE(map.ok());
  return map.ok() ? *map : FstMap{};
}

TEST(FstStream, PrefixStreamsInByteOrder) {
  const Items items = {
      {"Talo", 1},
      {"tali", 2},
      {"talo", 3},
      {"talo elää tavallaan, vieras tulee ajallaan", 4},
      {"taloa", 5},
      {"talohistoriikki", 6},
      {"taloihin", 7},
      {"talotta", 8},
      {"taloä", 9},  // multi-byte continuations sort after ASCII
      {"talp", 10},
      {"tamma", 11},
  };
  const auto file = build(items);
  const FstMap map = open(file);
  struct Case {
    std::string prefix;
    Items expected;
  };
  const std::vector<Case> cases = {
      {"talo", Items(items.begin() + 2, items.begin() + 9)},
      {"tal", Items(items.begin() + 1, items.begin() + 10)},
      {"", items},
      {"taloa", {{"taloa", 5}}},
      {"talo ", {{"talo elää tavallaan, vieras tulee ajallaan", 4}}},
      {"taloä", {{"taloä", 9}}},
      {"talo\xC3", {{"taloä", 9}}},  // a prefix may end inside a character
      {"taloo", {}},
      {"x", {}},
      {"T", {{"Talo", 1}}},
      {"tamma on hevonen", {}},  // longer than every key
  };
  for (const Case& c : cases) EXPECT_EQ(pull(stream_prefix(map, c.prefix)), c.expected) << c.prefix;
  EXPECT_EQ(pull(stream_all(map)), items);
}

TEST(FstStream, EmptyKeyComesFirstAndOnlyWithoutPrefix) {
  const Items items = {{"", 42}, {"a", 1}, {"ab", 2}, {"b", 3}};
  const auto file = build(items);
  const FstMap map = open(file);
  EXPECT_EQ(pull(stream_all(map)), items);
  EXPECT_EQ(pull(stream_prefix(map, "")), items);
  EXPECT_EQ(pull(stream_prefix(map, "a")), (Items{{"a", 1}, {"ab", 2}}));
  EXPECT_EQ(pull(stream_prefix(map, "c")), Items{});

  // The map of the empty key alone: its root is the empty final state.
  const auto only_empty = build({{"", 0}});
  const FstMap empty_map = open(only_empty);
  EXPECT_EQ(pull(stream_all(empty_map)), (Items{{"", 0}}));
  EXPECT_EQ(pull(stream_prefix(empty_map, "a")), Items{});

  // No keys at all.
  const auto none = build({});
  EXPECT_EQ(pull(stream_all(open(none))), Items{});
}

TEST(FstStream, StaysOverOnceOver) {
  const auto file = build({{"a", 1}});
  const FstMap map = open(file);
  FstStream s = stream_prefix(map, "a");
  ASSERT_TRUE(s.next());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(s.next(), std::nullopt);
}

// Level i has transitions "a" (output 0) and "b" (output 2^(i-1)) to level
// i - 1; level 0 is the empty final state. The map holds every {a,b} string
// of length `levels`, its value the string read as a binary number with "b"
// as 1, the last byte lowest. With `dead_end` the bottom is a stored
// non-final node instead, and the map holds nothing at all.
std::vector<uint8_t> binary_strings_map(int levels, bool dead_end) {
  std::vector<uint8_t> body;
  uint64_t below = 0;
  if (dead_end) below = put_general(body, HandGeneral{});
  for (int i = 1; i <= levels; ++i) {
    HandGeneral g;
    g.transitions = {{'a', below, 0}, {'b', below, uint64_t{1} << (i - 1)}};
    g.output_width = 8;
    below = put_general(body, g);
  }
  return assemble(3, body, dead_end ? 0 : uint64_t{1} << levels, below);
}

TEST(FstStream, PullsOnlyWhatIsAsked) {
  // 2^60 keys: anything but a lazy walk would never come back.
  const auto file = binary_strings_map(60, false);
  const FstMap map = open(file);
  const Items first = pull(stream_all(map), 100);
  ASSERT_EQ(first.size(), 100u);
  for (uint64_t i = 0; i < first.size(); ++i) {
    std::string expected(60, 'a');
    for (int bit = 0; bit < 60; ++bit)
      if (i >> bit & 1) expected[59 - bit] = 'b';
    EXPECT_EQ(first[i].first, expected);
    EXPECT_EQ(first[i].second, i);
  }
  const Items under_b = pull(stream_prefix(map, "b"), 3);
  ASSERT_EQ(under_b.size(), 3u);
  EXPECT_EQ(under_b[1].first, "b" + std::string(58, 'a') + "b");
  EXPECT_EQ(under_b[2].first, "b" + std::string(57, 'a') + "ba");
  EXPECT_EQ(under_b[2].second, (uint64_t{1} << 59) + 2);
}

TEST(FstStream, DamagedDeadEndSharingEndsTheStream) {
  // 2^60 paths, none ending on a final node: a well-formed file never has a
  // dead end, so the walk gives up instead of trying them all.
  const auto file = binary_strings_map(60, true);
  const FstMap map = open(file);
  EXPECT_EQ(pull(stream_all(map)), Items{});
  EXPECT_EQ(pull(stream_prefix(map, "ab")), Items{});
  EXPECT_EQ(map.get(std::string(60, 'a')), std::nullopt);
}

}  // namespace
}  // namespace kvm
