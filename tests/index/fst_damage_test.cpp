// Randomly damaged maps: whatever the bytes, open/get/streams and the walk
// over every key read nothing outside the file (the sanitizer build checks
// every access), terminate, and keep their contracts.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "index/fst_keys.h"
#include "index/fst_map.h"
#include "index/fst_stream.h"
#include "index/fst_walk.h"
#include "tests/index/fst_files.h"
#include "tools/fst/fst_writer.h"
#include "util/utf8.h"

namespace kvm {
namespace {

std::vector<std::vector<uint8_t>> base_maps() {
  std::mt19937_64 rng(99);
  std::vector<std::vector<uint8_t>> maps;
  for (const char* alphabet : {"ab", "talosikn", "\x01\x7F\x80\xFE"}) {
    std::map<std::string, uint64_t> m;
    const std::string a(alphabet);
    for (int i = 0; i < 400; ++i) {
      std::string key(rng() % 9, 'x');
      for (char& c : key) c = a[rng() % a.size()];
      m[key] = rng() >> (rng() % 64);
    }
    for (int b = 0; b < 70; ++b) m["w" + std::string(1, static_cast<char>(b * 3))] = b;
    auto file = tools::build_fst({m.begin(), m.end()});
    EXPECT_TRUE(file.ok());
    if (file.ok()) maps.push_back(*file);
  }
  return maps;
}

// An exactly sized copy, so that a read one past the end is caught.
struct ExactCopy {
  explicit ExactCopy(const std::vector<uint8_t>& v)
      : size(v.size()), data(std::make_unique<uint8_t[]>(v.size())) {
    std::copy(v.begin(), v.end(), data.get());
  }
  Bytes bytes() const { return {data.get(), size}; }
  size_t size;
  std::unique_ptr<uint8_t[]> data;
};

void check_stream(FstStream stream, const std::string& prefix, size_t file_size) {
  for (int i = 0; i < 200; ++i) {
    auto e = stream.next();
    if (!e) {
      ASSERT_EQ(stream.next(), std::nullopt);
      return;
    }
    ASSERT_TRUE(e->key_chars().starts_with(prefix));
    ASSERT_LE(e->key.size(), file_size);
    if (!prefix.empty()) {
      ASSERT_FALSE(e->key.empty());
    }
  }
}

// The walk over every key yields what the whole stream yields, damage and
// all, and says of each key whether it is UTF-8.
void check_walk_is_stream(const FstMap& map) {
  FstStream stream = stream_all(map);
  bool same = true;
  for_each_fst_key(map, [&](const FstKey& k) {
    const std::optional<FstEntry> e = stream.next();
    same = e && e->key_chars() == as_chars(k.key) && e->value == k.value &&
           k.utf8 == is_utf8(as_chars(k.key));
    return same;
  });
  ASSERT_TRUE(same);
  ASSERT_EQ(stream.next(), std::nullopt);
}

// Every road to a key answers alike, whatever the bytes: get(), the prefix
// lookup of one walk, a walk of cursors and a prefix stream's first result
// all decode a node the same way, so damage cannot make them disagree.
void check_lookups_agree(const FstMap& map, const std::string& key) {
  const std::optional<uint64_t> value = map.get(key);

  std::vector<size_t> lengths;
  for (size_t n = 0; n <= key.size(); ++n) lengths.push_back(n);
  std::vector<std::optional<uint64_t>> got(lengths.size(), 99);
  map.get_prefixes(as_bytes(key), lengths, got);
  for (size_t n = 0; n <= key.size(); ++n)
    ASSERT_EQ(got[n], map.get(key.substr(0, n))) << "prefix lookup up to " << n;

  std::optional<uint64_t> walked;
  if (auto root = fst_root(map)) {
    if (auto at = fst_walk(map, *root, as_bytes(key)); at && at->is_final()) walked = at->value();
  }
  ASSERT_EQ(walked, value) << "walk";

  auto stream = stream_prefix(map, key);
  auto first = stream.next();
  if (value) {
    ASSERT_TRUE(first.has_value()) << "stream";
    ASSERT_EQ(first->key_chars(), key);
    ASSERT_EQ(first->value, *value);
  } else if (first) {
    ASSERT_NE(first->key_chars(), key) << "stream";
  }
}

TEST(FstDamage, MutatedMapsAreReadSafely) {
  std::mt19937_64 rng(12345);
  const auto maps = base_maps();
  ASSERT_FALSE(maps.empty());
  const std::vector<std::string> keys = {"", "a", "ab", "ba", "talo", "w", "wc", "\x01\x7F",
                                         "aaaaaaaa", "sikn"};
  size_t opened = 0;
  for (int round = 0; round < 1500; ++round) {
    std::vector<uint8_t> file = maps[rng() % maps.size()];
    const size_t nodes_end = file.size() - 20;
    switch (rng() % 4) {
      case 0:  // a few random bytes among the nodes
        for (int i = 1 + rng() % 8; i > 0; --i) file[16 + rng() % (nodes_end - 16)] = rng();
        break;
      case 1: {  // a run of nodes cut out, shifting everything above it
        const size_t at = 16 + rng() % (nodes_end - 16);
        file.erase(file.begin() + at, file.begin() + std::min(nodes_end, at + 1 + rng() % 40));
        break;
      }
      case 2: {  // the root address anywhere, the version 1 to 3
        const uint64_t root = rng() % (file.size() + 8);
        for (int i = 0; i < 8; ++i) file[file.size() - 12 + i] = static_cast<uint8_t>(root >> (8 * i));
        file[0] = 1 + rng() % 3;
        break;
      }
      default:  // widths and counts: state and size bytes near the root
        for (int i = 1 + rng() % 3; i > 0; --i) file[nodes_end - 1 - rng() % 8] = rng();
        break;
    }
    const ExactCopy copy(file);
    auto map = FstMap::open(copy.bytes());
    if (!map.ok()) {
      EXPECT_EQ(map.error().message, "FST error");
      continue;
    }
    ++opened;
    for (const auto& k : keys) {
      check_lookups_agree(*map, k);
      check_lookups_agree(*map, k + k + k);
    }
    check_stream(stream_all(*map), "", copy.size);
    check_walk_is_stream(*map);
    for (const auto& k : keys) check_stream(stream_prefix(*map, k), k, copy.size);
  }
  EXPECT_GT(opened, 1000u);
}

TEST(FstDamage, RandomFilesWithValidHeaders) {
  std::mt19937_64 rng(777);
  for (int round = 0; round < 3000; ++round) {
    std::vector<uint8_t> body(4 + rng() % 64);  // 36 bytes at least
    for (auto& b : body) b = rng();
    const uint64_t version = 1 + rng() % 3;
    const uint64_t root = 1 + rng() % (16 + body.size() + 4);
    const ExactCopy copy(testing::assemble(version, body, rng() % 5, root));
    auto map = FstMap::open(copy.bytes());
    ASSERT_TRUE(map.ok());
    for (int i = 0; i < 8; ++i) {
      std::string key(rng() % 4, '\0');
      for (char& c : key) c = static_cast<char>(rng());
      check_lookups_agree(*map, key);
      check_stream(stream_prefix(*map, key.substr(0, 1)), key.substr(0, 1), copy.size);
    }
    check_stream(stream_all(*map), "", copy.size);
    check_walk_is_stream(*map);
  }
}

}  // namespace
}  // namespace kvm
