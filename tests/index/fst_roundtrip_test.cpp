// Maps built by the writer from random key sets, read back against std::map:
// exact lookups, the whole stream, the walk over every key and prefix
// streams.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "index/fst_keys.h"
#include "index/fst_map.h"
#include "index/fst_stream.h"
#include "tools/fst/fst_writer.h"
#include "util/utf8.h"

namespace kvm {
namespace {

using Model = std::map<std::string, uint64_t>;
using Items = std::vector<std::pair<std::string, uint64_t>>;

// Lengths run from 0 to max_len inclusive, so the empty key can come up. The alphabet must not be
// empty, as its size is a divisor.
std::string random_key(std::mt19937_64& rng, const std::string& alphabet, size_t max_len) {
  std::string key(rng() % (max_len + 1), '\0');
  for (char& c : key) c = alphabet[rng() % alphabet.size()];
  return key;
}

// Mixes zeros, values on both sides of the one-byte limit, and values of widely varying bit
// length, so that nodes need different output widths.
uint64_t random_value(std::mt19937_64& rng) {
  switch (rng() % 4) {
    case 0: return 0;
    case 1: return rng() % 300;
    case 2: return rng() >> (rng() % 64);
    default: return rng();  // often needs all 8 bytes
  }
}

std::string all_bytes() {
  std::string s;
  for (int b = 0; b < 256; ++b) s.push_back(static_cast<char>(b));
  return s;
}

// Keys every set shares: the empty key, a node with 256 transitions (below
// "F"), and nodes with 33 and 64 transitions.
void add_wide_nodes(Model& m, std::mt19937_64& rng) {
  // These assignments replace the value of a key the random part already made. The factors keep
  // the bytes distinct and in range: 32 * 7 = 224, and 255 - 63 * 3 = 66.
  m[""] = random_value(rng);
  for (int b = 0; b < 256; ++b) m["F" + std::string(1, static_cast<char>(b))] = random_value(rng);
  for (int b = 0; b < 33; ++b) m["G" + std::string(1, static_cast<char>(b * 7))] = random_value(rng);
  for (int b = 0; b < 64; ++b) m["H" + std::string(1, static_cast<char>(255 - b * 3))] = random_value(rng);
}

struct KeySet {
  const char* name;
  Model model;
};

// One generator with a fixed seed feeds the sets in turn, so each run sees the same keys, and one
// more draw in an early set changes the sets after it. Repeated random keys fall together in the
// model, so its size, not the loop count, is the number of keys.
std::vector<KeySet> key_sets() {
  std::mt19937_64 rng(20240611);
  std::vector<KeySet> sets;
  {
    KeySet s{"any bytes", {}};
    for (int i = 0; i < 2000; ++i) s.model[random_key(rng, all_bytes(), 6)] = random_value(rng);
    add_wide_nodes(s.model, rng);
    sets.push_back(std::move(s));
  }
  {
    // Four letters and up to 12 bytes give many keys that are prefixes of others, with the lowest
    // and highest byte values among them.
    KeySet s{"dense over 0x00, a, b, 0xFF", {}};
    for (int i = 0; i < 3000; ++i)
      s.model[random_key(rng, std::string("\0ab\xFF", 4), 12)] = random_value(rng);
    add_wide_nodes(s.model, rng);
    sets.push_back(std::move(s));
  }
  {
    // Word-like stems with long shared endings, values in key order (as for
    // record offsets) and random ones.
    KeySet s{"stems with long shared endings", {}};
    const std::vector<std::string> endings = {
        "", "a", "ssa", "ssakaan", "staanko", "llensakaan", "ttomuudellansakinko",
        "ttomuudellansakaan", "ksemmekin", "ä", "ssä", "llä"};
    // Each stem takes about two thirds of the endings, so stems share most but not all of their
    // tails. About half of the values are 0.
    for (int i = 0; i < 300; ++i) {
      const std::string stem = random_key(rng, "aeiouyklmnprstvhj", 7);
      for (const auto& e : endings)
        if (rng() % 3 != 0) s.model[stem + e] = rng() % 2 ? random_value(rng) : 0;
    }
    uint64_t next = 0;
    // The model iterates in key order, so keys with an odd number of bytes get strictly rising
    // values while the others keep theirs. The wide nodes come afterwards and may overwrite some.
    for (auto& [k, v] : s.model)
      if (k.size() % 2) v = next += 1 + rng() % 5000;
    add_wide_nodes(s.model, rng);
    sets.push_back(std::move(s));
  }
  return sets;
}

Items pull_all(FstStream stream) {
  Items out;
  while (auto e = stream.next()) out.push_back({std::string(e->key_chars()), e->value});
  return out;
}

// Keys with a common prefix are adjacent in byte order and begin at lower_bound(prefix), so the
// scan can stop at the first key without it. std::string compares bytes as unsigned, which puts
// 0xFF last, as the stream does.
Items expected_under(const Model& m, const std::string& prefix) {
  Items out;
  for (auto it = m.lower_bound(prefix); it != m.end() && it->first.starts_with(prefix); ++it)
    out.push_back(*it);
  return out;
}

TEST(FstRoundTrip, LookupsAndStreamsMatchTheModel) {
  std::mt19937_64 rng(7);
  for (const KeySet& set : key_sets()) {
    SCOPED_TRACE(set.name);
    // Taken from a std::map, the items are sorted and free of duplicates.
    const Items items(set.model.begin(), set.model.end());
    auto file = tools::build_fst(items);
    ASSERT_TRUE(file.ok());
    auto map = FstMap::open(*file);
    ASSERT_TRUE(map.ok());
    EXPECT_EQ(map->len(), items.size());

    for (const auto& [k, v] : items) ASSERT_EQ(map->get(k), v) << k;
    std::vector<std::string> probes;
    // Probes one byte longer or shorter than a key stop just past or just before a final node.
    // Some are keys themselves, so the model decides the expected answer. The empty key is not
    // shortened, since size() - 1 would wrap.
    for (const auto& [k, v] : items) {
      probes.push_back(k + '\0');
      probes.push_back(k + '\xFF');
      if (!k.empty()) probes.push_back(k.substr(0, k.size() - 1));
    }
    for (int i = 0; i < 2000; ++i) probes.push_back(random_key(rng, all_bytes(), 8));
    for (const auto& p : probes) {
      auto it = set.model.find(p);
      const std::optional<uint64_t> want =
          it == set.model.end() ? std::nullopt : std::optional<uint64_t>(it->second);
      ASSERT_EQ(map->get(p), want) << p;
    }

    // The prefixes of a probe in one walk answer as get() of each does.
    for (size_t i = 0; i < probes.size(); i += 7) {
      const std::string& p = probes[i];
      std::vector<size_t> lengths;
      // Lengths rise from 0 in steps of 1 or 2, so some prefixes are passed over and their values
      // must not leak into the next answer.
      for (size_t n = 0; n <= p.size(); n += 1 + rng() % 2) lengths.push_back(n);
      std::vector<std::optional<uint64_t>> got(lengths.size(), 99);
      map->get_prefixes(as_bytes(p), lengths, got);
      for (size_t j = 0; j < lengths.size(); ++j)
        ASSERT_EQ(got[j], map->get(p.substr(0, lengths[j]))) << p << " up to " << lengths[j];
    }

    EXPECT_EQ(pull_all(stream_all(*map)), items);
    Items walked;
    // Returning true keeps the walk going; stopping early would leave walked shorter than items.
    for_each_fst_key(*map, [&](const FstKey& k) {
      EXPECT_EQ(k.utf8, is_utf8(as_chars(k.key))) << as_chars(k.key);
      walked.push_back({std::string(as_chars(k.key)), k.value});
      return true;
    });
    EXPECT_EQ(walked, items);

    std::vector<std::string> prefixes = {"", "F", "G", "H", std::string(1, '\0'), "\xFF",
                                         std::string(40, 'a')};
    // Adds a random beginning of a key, from nothing to the whole key and possibly cut inside a
    // character, and a key with "x" appended, which often matches nothing.
    for (size_t i = 0; i < 150; ++i) {
      const std::string& k = items[rng() % items.size()].first;
      prefixes.push_back(k.substr(0, rng() % (k.size() + 1)));
      prefixes.push_back(k + "x");
    }
    for (int i = 0; i < 50; ++i) prefixes.push_back(random_key(rng, all_bytes(), 3));
    for (const auto& p : prefixes) {
      const Items got = pull_all(stream_prefix(*map, p));
      ASSERT_EQ(got, expected_under(set.model, p)) << "prefix " << p;
      if (!p.empty()) {
        for (const auto& [k, v] : got) ASSERT_FALSE(k.empty());
      }
    }
  }
}

}  // namespace
}  // namespace kvm
