/*
 * Opens the tags file and answers, from its bytes in place, which tags a form of a headword has
 * and which forms a headword has. A headword id leads to a paradigm, the paradigm to slots, a slot
 * to a suffix and a tag set, and the set to packed tags. open_tag_store must come first: it checks
 * the section sizes and the numbers that link the sections, and the lookups index by those without
 * checking again. The slot numbers inside a paradigm are checked only as walk_paradigm decodes
 * them, so a lookup can still meet damage there.
 */
#include "format/tags.h"

#include <algorithm>

#include "format/file_formats.h"

namespace kvm {

namespace {

using file_format::kTagsHeaderSize;
using file_format::kTagsNoParadigm;
using file_format::kTagsSlotSize;

uint32_t u32_at(Bytes b, size_t offset) {
  // Built byte by byte, so neither the host's byte order nor alignment matters; the caller must
  // ensure that 4 bytes exist at `offset`.
  return static_cast<uint32_t>(b[offset]) | static_cast<uint32_t>(b[offset + 1]) << 8 |
         static_cast<uint32_t>(b[offset + 2]) << 16 | static_cast<uint32_t>(b[offset + 3]) << 24;
}
uint16_t u16_at(Bytes b, size_t offset) {
  return static_cast<uint16_t>(b[offset] | b[offset + 1] << 8);
}

// A LEB128 number of at most 32 bits at `pos`, which it advances.
std::optional<uint32_t> read_varint(Bytes b, size_t& pos) {
  uint64_t v = 0;
  // Five bytes carry up to 35 bits, hence the 64-bit sum and the test against UINT32_MAX. The
  // bytes AC 02 give 0x2C + (2 << 7) = 44 + 256 = 300.
  for (unsigned shift = 0; shift < 35; shift += 7) {
    if (pos >= b.size()) return std::nullopt;
    const uint8_t byte = b[pos++];
    v |= uint64_t{byte & 0x7Fu} << shift;
    if ((byte & 0x80) == 0) {
      if (v > UINT32_MAX) return std::nullopt;
      return static_cast<uint32_t>(v);
    }
  }
  return std::nullopt;
}

// Whether `starts` ((count + 1) offsets) runs strictly upwards from 0 to
// `area`, every step a multiple of `step`.
bool good_starts(Bytes starts, size_t count, uint64_t area, uint32_t step) {
  // With a count of 0 both reads hit the same offset, so the area must be empty.
  if (u32_at(starts, 0) != 0 || u32_at(starts, 4 * count) != area) return false;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t a = u32_at(starts, 4 * i), b = u32_at(starts, 4 * i + 4);
    // Testing b <= a first keeps b - a from wrapping; it also rules out empty ranges.
    if (b <= a || (b - a) % step != 0) return false;
  }
  return true;
}

// A slot makes a form by cutting `strip` bytes off the headword's end and appending `suffix_size`
// bytes found at `suffix_at`: "kuusi" with strip 2 and suffix "den" gives "kuuden".
struct Slot {
  uint32_t suffix_at;
  uint16_t set;
  uint8_t suffix_size;
  uint8_t strip;
};

Slot slot_at(Bytes slots, uint32_t i) {
  const size_t o = size_t{i} * kTagsSlotSize;
  return {u32_at(slots, o), u16_at(slots, o + 4), slots[o + 6], slots[o + 7]};
}

// Walks the slots of one paradigm in stored order, checking each: `visit`
// gets every slot; false when the paradigm is damaged (a number that does
// not decode, does not ascend or names no slot).
template <class Visit>
bool walk_paradigm(const TagStore& s, uint32_t paradigm, Visit&& visit) {
  const uint32_t from = u32_at(s.paradigm_starts, 4 * size_t{paradigm});
  const uint32_t to = u32_at(s.paradigm_starts, 4 * size_t{paradigm} + 4);
  const Bytes area = s.paradigm_area.subspan(from, to - from);
  const uint64_t slot_count = s.slots.size() / kTagsSlotSize;
  size_t pos = 0;
  uint64_t slot = 0;
  bool first = true;
  while (pos < area.size()) {
    const std::optional<uint32_t> v = read_varint(area, pos);
    if (!v || (!first && *v == 0)) return false;
    // The first number is a slot, the later ones are gaps: 5, 2, 1 means slots 5, 7 and 8. The
    // 64-bit sum cannot wrap before the range check.
    slot = first ? *v : slot + *v;
    first = false;
    if (slot >= slot_count) return false;
    // Stopping early counts as success and leaves the rest unchecked, so a visitor that stops on
    // an error must record it itself, as forms_of does with `fits`.
    if (!visit(slot_at(s.slots, static_cast<uint32_t>(slot)))) return true;
  }
  return true;
}

TagList tags_of_set(const TagStore& s, uint16_t set) {
  const uint32_t from = u32_at(s.set_starts, 4 * size_t{set});
  const uint32_t to = u32_at(s.set_starts, 4 * size_t{set} + 4);
  return TagList(s.set_area.subspan(from, to - from), s.tags);
}

std::optional<uint32_t> paradigm_of(const TagStore& s, uint32_t id) {
  // An id out of range and a headword without a paradigm look the same to callers.
  if (id >= s.headword_count()) return std::nullopt;
  const uint32_t p = u32_at(s.headwords, 4 * size_t{id});
  if (p == kTagsNoParadigm) return std::nullopt;
  return p;
}

}  // namespace

InflectionTag TagList::operator[](size_t i) const {
  InflectionTag tag;
  // The table was checked when the file was opened; the number too.
  (void)unpack_tag(u32_at(tags_, 4 * size_t{u16_at(numbers_, 2 * i)}), tag);
  return tag;
}

std::string tags_text(const TagList& tags) {
  std::string out;
  for (size_t i = 0; i < tags.size(); ++i) append_tag_name(out, tags[i]);
  return out;
}

bool TagList::operator==(const TagList& other) const {
  if (size() != other.size()) return false;
  // Compares the decoded tags, not their numbers, so lists from stores that number their tags
  // differently can be equal; order counts.
  for (size_t i = 0; i < size(); ++i)
    if (!((*this)[i] == other[i])) return false;
  return true;
}

std::vector<InflectionTag> TagList::to_vector() const {
  std::vector<InflectionTag> out;
  out.reserve(size());
  for (size_t i = 0; i < size(); ++i) out.push_back((*this)[i]);
  return out;
}

bool TagStore::has_forms(uint32_t id) const { return paradigm_of(*this, id).has_value(); }

std::optional<TagList> TagStore::tags_of(std::string_view form, uint32_t id,
                                         std::string_view headword) const {
  const std::optional<uint32_t> paradigm = paradigm_of(*this, id);
  if (!paradigm) return std::nullopt;
  std::optional<TagList> found;
  walk_paradigm(*this, *paradigm, [&](const Slot& slot) {
    if (slot.strip > headword.size()) return true;
    const size_t stem = headword.size() - slot.strip;
    // Lengths come first: once they agree, `stem` lies within `form`, as the compare and substr
    // below need.
    if (stem + slot.suffix_size != form.size()) return true;
    if (form.compare(0, stem, headword, 0, stem) != 0) return true;
    const std::string_view suffix = as_chars(suffixes.subspan(slot.suffix_at, slot.suffix_size));
    if (form.substr(stem) != suffix) return true;
    found = tags_of_set(*this, slot.set);
    return false;
  });
  return found;
}

bool TagStore::tags_of_forms(uint32_t id, std::string_view headword,
                             std::span<const std::string_view> forms, std::span<TagList> out) const {
  // Cleared before any return, so a form that is not found, or a damaged paradigm, leaves empty
  // lists.
  for (TagList& t : out) t = TagList{};
  const std::optional<uint32_t> paradigm = paradigm_of(*this, id);
  if (!paradigm) return true;
  // The slots by a hash of (bytes stripped, suffix), for a binary search
  // per form that compares numbers; the texts are compared on a hit.
  struct Entry {
    uint64_t key;
    std::string_view suffix;
    uint8_t strip;
    uint16_t set;
    bool operator<(const Entry& o) const { return key < o.key; }
  };
  auto key_of = [](uint8_t strip, std::string_view suffix) {
    uint64_t h = 1469598103934665603ull ^ strip;  // FNV-1a
    for (char c : suffix) h = (h ^ static_cast<uint8_t>(c)) * 1099511628211ull;
    return h;
  };
  std::vector<Entry> entries;
  const bool whole = walk_paradigm(*this, *paradigm, [&](const Slot& slot) {
    const std::string_view suffix = as_chars(suffixes.subspan(slot.suffix_at, slot.suffix_size));
    entries.push_back({key_of(slot.strip, suffix), suffix, slot.strip, slot.set});
    return true;
  });
  if (!whole) return false;
  std::sort(entries.begin(), entries.end());
  for (size_t i = 0; i < forms.size() && i < out.size(); ++i) {
    const std::string_view form = forms[i];
    // The stem is a prefix of both: at most their common prefix long.
    size_t common = 0;
    while (common < form.size() && common < headword.size() && form[common] == headword[common])
      ++common;
    bool found = false;
    // Tries stems from the whole common prefix down to 0 bytes; it starts one higher because the
    // condition decrements before the body runs. For "kuusi" and "kuuden" the first stem is 3,
    // giving strip 2 and suffix "den".
    for (size_t stem = common + 1; stem-- > 0 && !found;) {
      const size_t strip = headword.size() - stem;
      // The strip grows as the stem shrinks and a slot holds it in one byte, so no shorter stem
      // can match either.
      if (strip > 0xFF) break;
      const std::string_view suffix = form.substr(stem);
      const Entry key{key_of(static_cast<uint8_t>(strip), suffix), {}, 0, 0};
      // Entries with the same hash stand side by side after the sort; comparing strip and suffix
      // then picks the real match.
      for (auto at = std::lower_bound(entries.begin(), entries.end(), key);
           at != entries.end() && at->key == key.key; ++at)
        if (at->strip == strip && at->suffix == suffix) {
          out[i] = tags_of_set(*this, at->set);
          found = true;
          break;
        }
    }
  }
  return true;
}

Status TagStore::forms_of(uint32_t id, std::string_view headword, HeadwordForms& out) const {
  out.clear();
  // paradigm_of would report a bad id as a headword without forms, so the range is tested here
  // first.
  if (id >= headword_count()) return Error("headword id " + std::to_string(id) + " out of range");
  const std::optional<uint32_t> paradigm = paradigm_of(*this, id);
  if (!paradigm) return Ok{};
  bool fits = true;
  const bool whole = walk_paradigm(*this, *paradigm, [&](const Slot& slot) {
    if (slot.strip > headword.size()) {
      fits = false;
      return false;
    }
    const size_t stem = headword.size() - slot.strip;
    // A form is recorded by offset and length, which stay valid while later forms extend the
    // shared text.
    const auto at = static_cast<uint32_t>(out.text.size());
    out.text.append(headword.substr(0, stem));
    out.text.append(as_chars(suffixes.subspan(slot.suffix_at, slot.suffix_size)));
    out.forms.push_back({at, static_cast<uint32_t>(out.text.size() - at), tags_of_set(*this, slot.set)});
    return true;
  });
  if (!whole || !fits) {
    // Forms built before the damage was met are dropped too, so an error comes with no partial
    // result.
    out.clear();
    return Error("damaged paradigm " + std::to_string(*paradigm));
  }
  return Ok{};
}

Result<TagStore> open_tag_store(Bytes file) {
  if (file.size() < kTagsHeaderSize) return Error("truncated tags header");
  if (!std::equal(file_format::kTagsMagic.begin(), file_format::kTagsMagic.end(), file.begin()))
    return Error("bad tags magic");
  if (file[4] != file_format::kTagsVersion) return Error("unsupported tags version " + std::to_string(file[4]));
  const uint64_t h = u32_at(file, 8), t = u32_at(file, 12), s = u32_at(file, 16),
                 l = u32_at(file, 20), p = u32_at(file, 24), a = u32_at(file, 28),
                 b = u32_at(file, 32), x = u32_at(file, 36);
  // Section sizes, in file order; 64-bit sums cannot wrap.
  const uint64_t sizes[] = {4 * h, 4 * t, 4 * (s + 1), a, kTagsSlotSize * l, 4 * (p + 1), b, x};
  uint64_t total = kTagsHeaderSize;
  for (uint64_t n : sizes) total += n;
  if (total > file.size()) return Error("truncated tags file");
  if (total < file.size()) return Error("bytes after the tags sections");
  Bytes sections[8];
  size_t at = kTagsHeaderSize;
  for (size_t i = 0; i < 8; ++i) {
    sections[i] = file.subspan(at, static_cast<size_t>(sizes[i]));
    at += static_cast<size_t>(sizes[i]);
  }
  TagStore store{u32_at(file, 40), u32_at(file, 44), sections[0], sections[1], sections[2],
                 sections[3],     sections[4],     sections[5], sections[6], sections[7]};

  // This loop is what lets TagList::operator[] ignore the result of unpack_tag.
  for (uint64_t i = 0; i < t; ++i) {
    InflectionTag tag;
    const uint32_t code = u32_at(store.tags, 4 * i);
    if (!unpack_tag(code, tag))
      return Error("bad tag code " + std::to_string(code) + " at tag " + std::to_string(i));
  }
  // A tag set is stored by a 2-byte number in its slots.
  if (s > 0x10000 || !good_starts(store.set_starts, s, a, 2)) return Error("bad tag set starts");
  for (uint64_t i = 0; i < s; ++i) {
    const uint32_t from = u32_at(store.set_starts, 4 * i), to = u32_at(store.set_starts, 4 * i + 4);
    for (uint32_t k = from; k < to; k += 2)
      if (const uint16_t n = u16_at(store.set_area, k); n >= t)
        return Error("tag set " + std::to_string(i) + " names tag " + std::to_string(n) +
                     " out of range");
  }
  for (uint64_t i = 0; i < l; ++i) {
    const Slot slot = slot_at(store.slots, static_cast<uint32_t>(i));
    // Widened to 64 bits, so an offset near the 32-bit limit plus the size cannot wrap to a small
    // sum.
    if (uint64_t{slot.suffix_at} + slot.suffix_size > x)
      return Error("slot " + std::to_string(i) + " suffix out of range");
    if (slot.set >= s)
      return Error("slot " + std::to_string(i) + " names tag set " + std::to_string(slot.set) +
                   " out of range");
  }
  // The step is 1 because encoded slot numbers differ in length; decoding them is left to
  // walk_paradigm.
  if (!good_starts(store.paradigm_starts, p, b, 1)) return Error("bad paradigm starts");
  for (uint64_t i = 0; i < h; ++i)
    if (const uint32_t n = u32_at(store.headwords, 4 * i); n != kTagsNoParadigm && n >= p)
      return Error("headword " + std::to_string(i) + " names paradigm " + std::to_string(n) +
                   " out of range");
  return store;
}

}  // namespace kvm
