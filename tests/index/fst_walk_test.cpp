/*
 * Tests the cursors that move through a map one byte at a time. fst_root() gives the first cursor,
 * or none if the root cannot be read; fst_step(), fst_walk() and the callbacks of
 * fst_for_each_step() lead on from it. A cursor carries its node and the sum of outputs so far, so
 * value() at a final node must equal what get() returns for the same path. Maps come from the
 * writer, except for one assembled with a bad root address.
 */
#include "index/fst_walk.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "index/fst_stream.h"
#include "tests/index/fst_files.h"
#include "tools/fst/fst_writer.h"

namespace kvm {
namespace {

using Items = std::vector<std::pair<std::string, uint64_t>>;

std::vector<uint8_t> build(const Items& items) {
  auto file = tools::build_fst(items);
  EXPECT_TRUE(file.ok());
  return file.ok() ? *file : std::vector<uint8_t>{};
}

// Every key and value reached by a depth-first walk of fst_for_each_step,
// in the order the walk meets them.
Items walk_all(const FstMap& map) {
  // One key buffer serves the whole recursion: a byte is pushed before the visit and popped after
  // it, so key always spells the path to the current cursor. The final check comes before the
  // steps, which puts a key ahead of its extensions, as in the stream. The lambda needs a
  // std::function because it calls itself.
  Items out;
  std::string key;
  std::function<void(const FstCursor&)> visit = [&](const FstCursor& at) {
    if (at.is_final()) out.push_back({key, at.value()});
    fst_for_each_step(map, at, [&](uint8_t b, const FstCursor& next) {
      key.push_back(static_cast<char>(b));
      visit(next);
      key.pop_back();
      return true;
    });
  };
  if (auto root = fst_root(map)) visit(*root);
  return out;
}

// Keys sharing prefixes and suffixes, with outputs on every kind of node:
// the walk must add them up the way get() does.
const Items kItems = {
    {"", 7},          {"a", 1},           {"ab", 300},       {"abc", 70000},
    {"talo", 9183533}, {"taloa", 12},     {"talossa", 5},    {"tuoli", 0},
    {"zz", 1ull << 40}, {"\xC3\xA4iti", 42}, {"\xC3\xA4l\xC3\xA4", 43},
};

TEST(FstWalk, DepthFirstWalkMeetsEveryKeyInStreamOrderWithItsValue) {
  const auto file = build(kItems);
  const FstMap map = *FstMap::open(file);
  Items streamed;
  FstStream stream = stream_all(map);
  while (auto e = stream.next()) streamed.push_back({std::string(e->key_chars()), e->value});
  EXPECT_EQ(walk_all(map), streamed);
  // Holds only while kItems is listed in byte order, where the keys starting with 0xC3 come after
  // "zz".
  EXPECT_EQ(walk_all(map), kItems);
}

TEST(FstWalk, StepsAndWalksAgreeWithGet) {
  const auto file = build(kItems);
  const FstMap map = *FstMap::open(file);
  struct Case {
    std::string path;
    bool reached;
    std::optional<uint64_t> value;  // present when the path is a key
  };
  const Case cases[] = {
      {"", true, 7},           {"a", true, 1},        {"ab", true, 300},
      {"tal", true, {}},       {"talo", true, 9183533}, {"talos", true, {}},
      {"talossa", true, 5},    {"talossaa", false, {}}, {"x", false, {}},
      {"\xC3", true, {}},      {"\xC3\xA4iti", true, 42}, {"zz", true, 1ull << 40},
  };
  for (const Case& c : cases) {
    // A path can be reached without being a key: "tal" leads to a node that is not final, while
    // "talossaa" runs out of transitions and gives no cursor.
    auto at = fst_walk(map, *fst_root(map), as_bytes(c.path));
    ASSERT_EQ(at.has_value(), c.reached) << c.path;
    if (!at) continue;
    EXPECT_EQ(at->is_final(), c.value.has_value()) << c.path;
    if (c.value) {
      EXPECT_EQ(at->value(), *c.value) << c.path;
    }
    EXPECT_EQ(map.get(c.path), c.value) << c.path;
  }
}

TEST(FstWalk, StoppingEarlyVisitsNoFurtherTransition) {
  const auto file = build(kItems);
  const FstMap map = *FstMap::open(file);
  std::vector<uint8_t> seen;
  // The callback's false ends the loop and becomes the return value. The root's lowest transition
  // is 'a', so exactly one byte is seen.
  const bool finished = fst_for_each_step(map, *fst_root(map), [&](uint8_t b, const FstCursor&) {
    seen.push_back(b);
    return b != 'a';
  });
  EXPECT_FALSE(finished);
  EXPECT_EQ(seen, (std::vector<uint8_t>{'a'}));
}

TEST(FstWalk, EdgesFollowedLeadWhereSteps) {
  const auto file = build(kItems);
  const FstMap map = *FstMap::open(file);
  const FstCursor root = *fst_root(map);
  std::vector<uint8_t> inputs;
  fst_for_each_edge(map, root, [&](const FstEdge& e) {
    inputs.push_back(e.input);
    const auto followed = fst_follow(map, e);
    const auto stepped = fst_step(map, root, e.input);
    EXPECT_EQ(followed.has_value(), stepped.has_value());
    if (followed && stepped) {
      // Both parts are compared because keys with common endings can share a node: the address may
      // be right while the sum belongs to another path.
      EXPECT_EQ(followed->node.addr, stepped->node.addr);
      EXPECT_EQ(followed->sum, stepped->sum);
    }
    return true;
  });
  // One edge per distinct first byte, ascending. The empty key adds none, as it ends on the root
  // itself.
  EXPECT_EQ(inputs, (std::vector<uint8_t>{'a', 't', 'z', 0xC3}));
}

TEST(FstWalk, UnreadableRootGivesNoCursor) {
  // A root address past the end of the file: open() does not look, the walk
  // must not read there.
  std::vector<uint8_t> body = {0x00, 0x00, 0x00, 0x00};
  // The file is 40 bytes long, so address 5000 lies well outside it.
  const auto file = testing::assemble(3, body, 1, 5000);
  const FstMap map = *FstMap::open(file);
  EXPECT_FALSE(fst_root(map).has_value());
}

}  // namespace
}  // namespace kvm
