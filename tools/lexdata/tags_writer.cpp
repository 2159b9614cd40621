/*
 * Turns (form, base, tags) triples into the bytes of a tags file in two phases. add() checks each
 * triple, cuts the form against its headword and keeps a small record of numbers, with suffix
 * texts and tag sets interned once each. build() works on copies: it merges repeated pairs,
 * numbers tags, sets, slots and paradigms in turn, each step using the numbers of the one before,
 * and writes the sections. The numbers add() hands out depend on the order of calls, so build()
 * sorts by content before numbering for the file.
 */
#include "tools/lexdata/tags_writer.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "format/file_formats.h"

namespace kvm::lexdata {

namespace {

using file_format::kTagsNoParadigm;

// Both lengths go into the file as one byte each, so 255 is the largest that fits.
constexpr size_t kMaxPart = 255;   // bytes stripped, bytes of a suffix
constexpr size_t kMaxNumbered = 0x10000;  // tags, tag sets: 2-byte numbers

// In UTF-8 the bytes after a character's first look like 10xxxxxx: of the two bytes of ä, C3 fails
// the test and A4 passes.
bool continuation(char c) { return (static_cast<uint8_t>(c) & 0xC0) == 0x80; }

// Where `form` and `base` part: the length of their common prefix, cut back
// to a character boundary of both.
size_t split_point(std::string_view form, std::string_view base) {
  size_t n = 0;
  const size_t m = std::min(form.size(), base.size());
  while (n < m && form[n] == base[n]) ++n;
  // The texts can part inside a character: ä (C3 A4) and ö (C3 B6) share C3, so n stops at 1 and
  // moves back to 0. Both texts are tested because n may already be the end of one.
  while (n > 0 && ((n < form.size() && continuation(form[n])) ||
                   (n < base.size() && continuation(base[n]))))
    --n;
  return n;
}

void put_u32(std::vector<uint8_t>& out, uint64_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void put_u16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
// Seven bits a byte, lowest first, with the high bit set on all bytes but the last: 300 gives AC
// 02, and numbers below 128 take one byte.
void put_varint(std::vector<uint8_t>& out, uint32_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<uint8_t>(v | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<uint8_t>(v));
}

// The raw bytes are a map key in memory and never reach the file, so the machine's byte order does
// not matter.
std::string key_of(const std::vector<uint32_t>& codes) {
  std::string k;
  for (uint32_t c : codes) k.append(reinterpret_cast<const char*>(&c), sizeof c);
  return k;
}

bool code_before(uint32_t a, uint32_t b) {
  InflectionTag x, y;
  unpack_tag(a, x);
  unpack_tag(b, y);
  return tag_before(x, y);
}

}  // namespace

TagsWriter::TagsWriter(std::vector<std::string> headwords, uint32_t glosses_fst_checksum,
                       uint32_t inflections_fst_checksum)
    : headwords_(std::move(headwords)),
      glosses_fst_checksum_(glosses_fst_checksum),
      inflections_fst_checksum_(inflections_fst_checksum) {}

uint32_t TagsWriter::intern_suffix(std::string_view suffix) {
  auto [it, added] = suffix_index_.try_emplace(std::string(suffix),
                                               static_cast<uint32_t>(suffix_texts_.size()));
  if (added) suffix_texts_.emplace_back(suffix);
  return it->second;
}

// Sorting and removing duplicates first makes {b, a, a} and {a, b} the same set with one number.
uint32_t TagsWriter::intern_set(std::vector<uint32_t> codes) {
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  auto [it, added] = set_index_.try_emplace(key_of(codes), static_cast<uint32_t>(sets_.size()));
  if (added) sets_.push_back(std::move(codes));
  return it->second;
}

// Every check comes before the first interning, so a refused triple leaves the writer unchanged.
Status TagsWriter::add(std::string_view form, uint32_t base, std::span<const InflectionTag> tags) {
  if (base >= headwords_.size())
    return Error("base id " + std::to_string(base) + " of form \"" + std::string(form) +
                 "\" out of range");
  const std::string& head = headwords_[base];
  if (tags.empty())
    return Error("form \"" + std::string(form) + "\" of \"" + head + "\" has no tags");
  // For "veden" of "vesi" the stem is the 2 bytes "ve": 2 bytes are stripped and the suffix is
  // "den".
  const size_t stem = split_point(form, head);
  // This limit lets the strip length here and the suffix length in build() be cast to one byte
  // without loss.
  if (head.size() - stem > kMaxPart || form.size() - stem > kMaxPart)
    return Error("form \"" + std::string(form) + "\" lies too far from \"" + head + "\"");
  std::vector<uint32_t> codes;
  for (const InflectionTag& t : tags) codes.push_back(pack_tag(t));
  pairs_.push_back({base, intern_suffix(form.substr(stem)), intern_set(std::move(codes)),
                    static_cast<uint8_t>(head.size() - stem)});
  return Ok{};
}

Result<std::vector<uint8_t>> TagsWriter::build(TagsFileStats* stats) const {
  // One entry per (base, form): a form added twice gets the union of its
  // tags, as a set of its own after the added ones.
  std::vector<std::vector<uint32_t>> sets = sets_;
  std::vector<Pair> merged = pairs_;
  // Suffix texts are interned, so equal base, strip and suffix number mean the same form; the sort
  // brings such pairs together.
  std::sort(merged.begin(), merged.end(), [](const Pair& a, const Pair& b) {
    return std::tie(a.base, a.strip, a.suffix, a.set) < std::tie(b.base, b.strip, b.suffix, b.set);
  });
  {
    // Pairs with the same union share one new set. A union that equals an added set falls together
    // with it when the sets are numbered below.
    std::map<std::vector<uint32_t>, uint32_t> unions;
    size_t kept = 0;
    for (size_t i = 0; i < merged.size();) {
      size_t j = i + 1;
      while (j < merged.size() && merged[j].base == merged[i].base &&
             merged[j].strip == merged[i].strip && merged[j].suffix == merged[i].suffix)
        ++j;
      Pair p = merged[i];
      if (j - i > 1) {
        std::vector<uint32_t> codes;
        for (size_t k = i; k < j; ++k) codes.insert(codes.end(), sets[merged[k].set].begin(), sets[merged[k].set].end());
        std::sort(codes.begin(), codes.end());
        codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
        auto [it, added] = unions.try_emplace(codes, static_cast<uint32_t>(sets.size()));
        if (added) sets.push_back(std::move(codes));
        p.set = it->second;
      }
      merged[kept++] = p;
      i = j;
    }
    merged.resize(kept);
  }

  // Tags in tag_before order; sets as ascending tag numbers, in order.
  std::vector<bool> set_used(sets.size(), false);
  // Sets that only took part in a union are no longer named by a pair; leaving them out keeps them
  // from being counted or written.
  for (const Pair& p : merged) set_used[p.set] = true;
  std::vector<uint32_t> codes;
  for (size_t s = 0; s < sets.size(); ++s)
    if (set_used[s]) codes.insert(codes.end(), sets[s].begin(), sets[s].end());
  // The numeric sort lets unique() work and also fixes the order of codes that tag_before treats
  // as equal, because the second sort is stable.
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  std::stable_sort(codes.begin(), codes.end(), code_before);
  if (codes.size() > kMaxNumbered) return Error("too many distinct tags: " + std::to_string(codes.size()));
  std::unordered_map<uint32_t, uint32_t> tag_number;
  for (uint32_t i = 0; i < codes.size(); ++i) tag_number.emplace(codes[i], i);
  std::map<std::vector<uint32_t>, uint32_t> set_numbers;
  // Pointers to the keys of set_numbers stay valid as it grows, since a std::map does not move its
  // entries.
  std::vector<const std::vector<uint32_t>*> numbers_of_set(sets.size(), nullptr);
  for (size_t s = 0; s < sets.size(); ++s) {
    if (!set_used[s]) continue;
    std::vector<uint32_t> numbers;
    for (uint32_t c : sets[s]) numbers.push_back(tag_number.at(c));
    std::sort(numbers.begin(), numbers.end());
    // The 0 is a placeholder: numbers follow the map's final order, so they can be given only
    // after the last set is in.
    numbers_of_set[s] = &set_numbers.emplace(std::move(numbers), 0).first->first;
  }
  if (set_numbers.size() > kMaxNumbered)
    return Error("too many distinct tag sets: " + std::to_string(set_numbers.size()));
  {
    uint32_t n = 0;
    for (auto& [numbers, number] : set_numbers) number = n++;
  }
  std::vector<uint32_t> set_number(sets.size(), 0);
  for (size_t s = 0; s < sets.size(); ++s)
    if (numbers_of_set[s]) set_number[s] = set_numbers.at(*numbers_of_set[s]);

  // Slots by content, (strip, suffix text, set), numbered in that order for
  // now; an entry names its slot by (strip, suffix number, set number).
  auto raw_key = [&](const Pair& p) {
    // Strip takes bits 48 to 55, the suffix number bits 16 to 47 and the set number the low 16,
    // which the limit on sets above makes enough: strip 3, suffix 5, set 2 give
    // 0x0003000000050002.
    return uint64_t{p.strip} << 48 | uint64_t{p.suffix} << 16 | set_number[p.set];
  };
  std::vector<uint64_t> raw;
  raw.reserve(merged.size());
  for (const Pair& p : merged) raw.push_back(raw_key(p));
  std::sort(raw.begin(), raw.end());
  raw.erase(std::unique(raw.begin(), raw.end()), raw.end());
  using SlotKey = std::tuple<uint8_t, std::string_view, uint32_t>;
  auto content = [&](uint64_t k) {
    return SlotKey{static_cast<uint8_t>(k >> 48), suffix_texts_[(k >> 16) & 0xFFFFFFFFu],
                   static_cast<uint32_t>(k & 0xFFFF)};
  };
  // Suffix numbers depend on the order of add() calls, so the lasting order compares the texts.
  // Distinct keys have distinct contents, so there are no ties.
  std::sort(raw.begin(), raw.end(), [&](uint64_t a, uint64_t b) { return content(a) < content(b); });
  std::vector<SlotKey> slot_keys;
  std::unordered_map<uint64_t, uint32_t> slot_number;
  for (uint64_t k : raw) {
    slot_number.emplace(k, static_cast<uint32_t>(slot_keys.size()));
    slot_keys.push_back(content(k));
  }
  raw = {};
  auto slot_index = [&](const Pair& p) { return slot_number.at(raw_key(p)); };

  // Paradigms: each headword's slots, numbered by the first headword with them.
  std::vector<uint32_t> paradigm_of(headwords_.size(), kTagsNoParadigm);
  std::map<std::vector<uint32_t>, uint32_t> paradigm_numbers;
  std::vector<const std::vector<uint32_t>*> paradigms;
  // `merged` is sorted by base, so each run of equal bases is one headword, met in id order.
  for (size_t i = 0; i < merged.size();) {
    const uint32_t base = merged[i].base;
    std::vector<uint32_t> slots;
    for (; i < merged.size() && merged[i].base == base; ++i) slots.push_back(slot_index(merged[i]));
    std::sort(slots.begin(), slots.end());
    auto [it, added] = paradigm_numbers.try_emplace(std::move(slots), static_cast<uint32_t>(paradigms.size()));
    if (added) paradigms.push_back(&it->first);
    paradigm_of[base] = it->second;
  }
  // The marker value for headwords without forms must not be the number of a real paradigm.
  if (paradigms.size() >= kTagsNoParadigm) return Error("too many paradigms");

  // Final slot numbers: the slots most paradigms use first.
  std::vector<uint32_t> uses(slot_keys.size(), 0);
  for (const auto* p : paradigms)
    for (uint32_t s : *p) ++uses[s];
  std::vector<uint32_t> order(slot_keys.size());
  for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  // Slots used equally often keep their content order, so ties do not depend on the order of
  // input.
  std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return uses[a] > uses[b]; });
  std::vector<uint32_t> final_number(slot_keys.size());
  // `order` leads from new number to old, final_number back: order {2, 0, 1} gives final_number
  // {1, 2, 0}.
  for (uint32_t n = 0; n < order.size(); ++n) final_number[order[n]] = n;

  // Suffix text, each distinct text once, in the order the slots first use it.
  std::string suffix_text;
  std::unordered_map<std::string_view, uint32_t> suffix_at;
  std::vector<uint32_t> slot_suffix_at(slot_keys.size());
  for (uint32_t s : order) {
    const std::string_view text = std::get<1>(slot_keys[s]);
    auto [it, added] = suffix_at.try_emplace(text, static_cast<uint32_t>(suffix_text.size()));
    if (added) suffix_text.append(text);
    slot_suffix_at[s] = it->second;
  }

  // The sections.
  std::vector<uint8_t> tag_set_area, tag_set_starts;
  // There is one start more than there are sets, so set k runs from start k to start k + 1: sets
  // of 2 and 1 tags give 0, 4, 6.
  put_u32(tag_set_starts, 0);
  for (const auto& [numbers, number] : set_numbers) {
    for (uint32_t n : numbers) put_u16(tag_set_area, n);
    put_u32(tag_set_starts, tag_set_area.size());
  }
  std::vector<uint8_t> paradigm_area, paradigm_starts;
  put_u32(paradigm_starts, 0);
  std::vector<uint32_t> numbers;
  for (const auto* p : paradigms) {
    numbers.clear();
    for (uint32_t s : *p) numbers.push_back(final_number[s]);
    // Renumbering broke the ascending order, which the differences below need.
    std::sort(numbers.begin(), numbers.end());
    uint32_t last = 0;
    for (size_t k = 0; k < numbers.size(); ++k) {
      // The first number is stored whole, the rest as gaps to the one before: 3, 7, 300 become 3,
      // 4, 293.
      put_varint(paradigm_area, k == 0 ? numbers[k] : numbers[k] - last);
      last = numbers[k];
    }
    put_u32(paradigm_starts, paradigm_area.size());
  }
  // Both areas are addressed by 32-bit offsets, so nothing is returned if one has outgrown them.
  if (paradigm_area.size() > UINT32_MAX || suffix_text.size() > UINT32_MAX)
    return Error("tags file too large");

  std::vector<uint8_t> out(file_format::kTagsMagic.begin(), file_format::kTagsMagic.end());
  out.push_back(file_format::kTagsVersion);
  out.insert(out.end(), 3, 0);
  put_u32(out, headwords_.size());
  put_u32(out, codes.size());
  put_u32(out, set_numbers.size());
  put_u32(out, slot_keys.size());
  put_u32(out, paradigms.size());
  put_u32(out, tag_set_area.size());
  put_u32(out, paradigm_area.size());
  put_u32(out, suffix_text.size());
  put_u32(out, glosses_fst_checksum_);
  put_u32(out, inflections_fst_checksum_);
  for (uint32_t p : paradigm_of) put_u32(out, p);
  for (uint32_t c : codes) put_u32(out, c);
  out.insert(out.end(), tag_set_starts.begin(), tag_set_starts.end());
  out.insert(out.end(), tag_set_area.begin(), tag_set_area.end());
  // Records follow the final numbers and take 8 bytes each: 4 for where the suffix starts, 2 for
  // the set, 1 for the suffix length, 1 for the strip.
  for (uint32_t s : order) {
    const auto& [strip, text, set] = slot_keys[s];
    put_u32(out, slot_suffix_at[s]);
    put_u16(out, set);
    out.push_back(static_cast<uint8_t>(text.size()));
    out.push_back(strip);
  }
  out.insert(out.end(), paradigm_starts.begin(), paradigm_starts.end());
  out.insert(out.end(), paradigm_area.begin(), paradigm_area.end());
  out.insert(out.end(), suffix_text.begin(), suffix_text.end());

  if (stats) {
    *stats = TagsFileStats{};
    stats->pairs = merged.size();
    stats->tags = codes.size();
    stats->tag_sets = set_numbers.size();
    stats->slots = slot_keys.size();
    stats->paradigms = paradigms.size();
    for (uint32_t p : paradigm_of) stats->headwords_with_forms += p != kTagsNoParadigm;
  }
  return out;
}

}  // namespace kvm::lexdata
