/*
 * Gathers postings of English keys to headword numbers in memory, then turns them into one file in
 * build(). The add functions may come in any order, since build() sorts the keys, merges repeated
 * postings and ranks each key's headwords itself. Every kept list is stored once in a byte area,
 * and the FST maps each key to its list's offset there. build() is const and leaves the postings
 * as they were.
 */
#include "tools/lexdata/english_writer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <tuple>
#include <unordered_set>

#include "format/file_formats.h"
#include "tools/fst/fst_writer.h"
#include "util/utf8.h"

namespace kvm::lexdata {

namespace {

// The first part of the ranking (english_writer.h), from a headword's best
// (match, source) under a key and whether its first sense gives the key.
int tier_of(uint8_t rank, bool first_sense) {
  // The rank must come without kFirstGloss, so it is 0 to 3 here: 1 is Exact from EngFin, which
  // lands in tier 1 with a first sense and in tier 2 without.
  const bool exact = rank / 2 == static_cast<uint8_t>(EnglishMatch::Exact);
  const bool fin_eng = rank % 2 == static_cast<uint8_t>(EnglishSource::FinEng);
  if (exact && fin_eng) return 0;
  if (first_sense) return 1;
  return exact ? 2 : 3;
}

// Seven bits per byte, lowest group first, with the high bit set on all but the last byte: 300
// becomes AC 02, and 0 still takes one byte.
void put_varint(std::string& out, uint64_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<char>((v & 0x7F) | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<char>(v));
}

// Bits above the width are dropped silently, so the caller has to check the range first.
void put_le(std::vector<uint8_t>& out, uint64_t v, unsigned width) {
  for (unsigned i = 0; i < width; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

void EnglishIndexBuilder::add(std::string key, uint32_t headword, EnglishMatch match,
                              EnglishSource source, bool first_gloss) {
  // Match and source fill only the two lowest bits, so the flag stays separable: Contains from
  // FinEng in a first gloss is 2 + 0 + 128 = 130.
  const auto rank = static_cast<uint8_t>(static_cast<uint8_t>(match) * 2 +
                                         static_cast<uint8_t>(source) +
                                         (first_gloss ? kFirstGloss : 0));
  postings_[std::move(key)].push_back(Posting{headword, rank});
}

void EnglishIndexBuilder::add_gloss(uint32_t headword, std::string_view gloss, bool verb,
                                    bool first_gloss) {
  for (std::string& head : english_gloss_heads(gloss, verb)) {
    // The words are taken before the head is moved away below. A headword posted twice under one
    // key is merged in build().
    for (std::string& word : english_content_words(head))
      add(std::move(word), headword, EnglishMatch::Contains, EnglishSource::FinEng, first_gloss);
    add(std::move(head), headword, EnglishMatch::Exact, EnglishSource::FinEng, first_gloss);
  }
}

void EnglishIndexBuilder::add_translation(std::string_view english, uint32_t headword) {
  // Text that is not UTF-8, or whose key is empty or has no letter, is skipped without an error.
  if (!is_utf8(english)) return;
  std::string key = english_key(english);
  if (key.empty() || !english_has_letter(key)) return;
  for (std::string& word : english_content_words(key))
    add(std::move(word), headword, EnglishMatch::Contains, EnglishSource::EngFin);
  add(std::move(key), headword, EnglishMatch::Exact, EnglishSource::EngFin);
}

void EnglishIndexBuilder::set_weight(uint32_t headword, uint64_t weight) {
  // Zero is kept as absence, which build() reads back as weight 0; a later call replaces an
  // earlier one.
  if (weight == 0) weights_.erase(headword);
  else weights_[headword] = weight;
}

Result<std::vector<uint8_t>> EnglishIndexBuilder::build(
    std::span<const uint32_t> id_of, std::span<const std::string_view> text_of_id,
    const std::function<std::string(uint32_t)>& name_of, size_t limit,
    EnglishIndexStats* stats) const {
  const auto t0 = std::chrono::steady_clock::now();
  // Pointers avoid copying keys and postings. The sort is required because FstWriter rejects keys
  // that are not strictly ascending; the map already rules out duplicates.
  std::vector<const std::pair<const std::string, std::vector<Posting>>*> keys;
  keys.reserve(postings_.size());
  for (const auto& kv : postings_) keys.push_back(&kv);
  std::sort(keys.begin(), keys.end(),
            [](const auto* a, const auto* b) { return a->first < b->first; });

  std::vector<size_t> chars(text_of_id.size());
  for (size_t id = 0; id < text_of_id.size(); ++id) chars[id] = char_count(text_of_id[id]);
  std::vector<uint64_t> weight(text_of_id.size(), 0);
  // A weight whose number has no valid id is ignored, whereas a posting with such a number fails
  // the build.
  for (const auto& [number, w] : weights_)
    if (number < id_of.size() && id_of[number] < weight.size()) weight[id_of[number]] = w;

  std::string area;
  std::unordered_map<std::string, uint64_t> offset_of_list;
  tools::FstWriter index;
  std::vector<std::pair<uint32_t, uint8_t>> ranked, sorted;  // (id, rank), reused
  std::vector<bool> both;   // of each ranked headword: both sides give the key
  std::vector<bool> first;  // of each ranked headword: its first sense gives it
  std::unordered_set<uint32_t> first_of_key;  // ids whose first sense gives the key
  std::string list;
  EnglishIndexStats s;
  for (const auto* kv : keys) {
    const std::string& key = kv->first;
    ranked.clear();
    first_of_key.clear();
    for (const Posting& p : kv->second) {
      const uint32_t id = p.headword < id_of.size() ? id_of[p.headword] : kNoHeadword;
      if (id == kNoHeadword || id >= text_of_id.size())
        return Error(name_of(p.headword) + " of English key \"" + key + "\" is not a headword");
      ranked.emplace_back(id, p.rank);
      if (p.rank & kFirstGloss) first_of_key.insert(id);
    }
    // Each headword once, by its best sense, knowing whether both sides
    // give it the key and whether its first sense does.
    for (auto& r : ranked) r.second = static_cast<uint8_t>(r.second & ~kFirstGloss);
    // Groups equal ids with the lowest rank first. With the flag still set, a rank of 0 would read
    // as 128 and sort behind 3.
    std::sort(ranked.begin(), ranked.end());
    both.clear();
    first.clear();
    size_t kept = 0;
    for (size_t i = 0; i < ranked.size();) {
      size_t j = i;
      uint8_t sides = 0;
      // Bit 0 stands for FinEng and bit 1 for EngFin, so ranks 0 and 3 of one id give 1 | 2 = 3,
      // meaning both.
      for (; j < ranked.size() && ranked[j].first == ranked[i].first; ++j)
        sides |= static_cast<uint8_t>(1u << (ranked[j].second % 2));
      // Compacts in place: kept never passes i, so no unread entry is overwritten.
      ranked[kept++] = ranked[i];
      both.push_back(sides == 3);
      first.push_back(first_of_key.contains(ranked[i].first));
      i = j;
    }
    ranked.resize(kept);
    s.postings += ranked.size();
    // Positions are sorted instead of the pairs, because both and first are looked up by position
    // in ranked.
    std::vector<size_t> order(ranked.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Ids are in byte order of the headwords, so the id breaks the last tie.
    auto key_of = [&](size_t i) {
      const auto [id, rank] = ranked[i];
      // Tuples sort ascending, so the values where more is better are inverted: !both puts shared
      // headwords first, and the subtraction puts larger weights first.
      return std::tuple(tier_of(rank, first[i]), !both[i], UINT64_MAX - weight[id], rank,
                        chars[id], id);
    };
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return key_of(a) < key_of(b); });
    sorted.clear();
    for (size_t i : order) sorted.push_back(ranked[i]);
    ranked.swap(sorted);
    // Cutting after the sort keeps the best entries. A limit of 0 empties the list, and the key is
    // then left out of the index.
    if (ranked.size() > limit) ranked.resize(limit);
    if (ranked.empty()) continue;
    list.clear();
    put_varint(list, ranked.size());
    for (const auto& [id, rank] : ranked) put_varint(list, id);
    // The encoded bytes identify a list. A new one gets the area's current size as its offset and
    // is then appended; a repeated one reuses the earlier offset.
    auto [it, added] = offset_of_list.try_emplace(list, area.size());
    if (added) area += list;
    if (auto st = index.insert(key, it->second); !st)
      return context("building the english keys", st.error());
    ++s.keys;
  }
  auto fst = index.finish();
  if (!fst) return context("building the english keys", fst.error());
  // The length field below has four bytes, so a larger area would be truncated.
  if (area.size() > UINT32_MAX) return Error("english lists too large");

  std::vector<uint8_t> file(file_format::kEnglishMagic.begin(), file_format::kEnglishMagic.end());
  file.push_back(file_format::kEnglishVersion);
  put_le(file, area.size(), 4);
  file.insert(file.end(), area.begin(), area.end());
  file.insert(file.end(), fst->begin(), fst->end());
  s.lists = offset_of_list.size();
  s.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  // Written only on success; an early error return leaves the caller's stats untouched.
  if (stats) *stats = s;
  return file;
}

}  // namespace kvm::lexdata
