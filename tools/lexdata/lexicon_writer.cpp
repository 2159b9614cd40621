/*
 * Gathers headwords, inflected forms, tags and English senses, then turns them into a set of index
 * and data files. Texts that name a headword are interned by slot_of as slot numbers, so an
 * addition may refer to a headword that gets its groups later. build() sorts the defined slots,
 * gives them ids by position and translates slots to ids from then on. The gloss and form indexes
 * must be finished before tags_file runs, because it takes their checksums and checks tags against
 * the merged (form, id) pairs.
 */
#include "tools/lexdata/lexicon_writer.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "index/fst_map.h"
#include "tools/fst/fst_writer.h"
#include "tools/lexdata/gloss_writer.h"
#include "tools/lexdata/multi_writer.h"
#include "tools/lexdata/tags_writer.h"
#include "util/utf8.h"

namespace kvm::lexdata {

namespace {

// The position in this list is the byte stored in each group: "noun" is 0, "verb" 1, "devlog" 23.
// Reordering or inserting names changes the encoded groups.
constexpr const char* kStandardPos[] = {
    "noun",   "verb",      "adj",         "name",   "adv",      "pron",
    "phrase", "num",       "intj",        "proverb", "suffix",  "postp",
    "prefix", "conj",      "character",   "contraction", "prep", "det",
    "particle", "interfix", "symbol",     "punct",  "abbrev",   "devlog"};

// The largest length that fits the low 24 bits of FormRec::text_at; form_of also uses it as the
// mask for those bits.
constexpr uint64_t kMaxFormBytes = (uint64_t{1} << 24) - 1;
// The offset has the 40 bits of text_at above the length.
constexpr uint64_t kMaxFormArea = uint64_t{1} << 40;
constexpr uint32_t kMultiBit = 0x80000000u;

std::string in_quotes(std::string_view s) {
  std::string out = "\"";
  out += s;
  out += '"';
  return out;
}

// Packs the first eight bytes with the first one highest, so comparing two integers agrees with
// byte order: "ab" gives 0x6162000000000000. Padding makes "ab" and "ab" plus a zero byte equal
// here, so equal prefixes still need a full comparison.
uint64_t prefix_of(std::string_view s) {
  uint64_t v = 0;
  for (size_t i = 0; i < 8; ++i)
    v = (v << 8) | (i < s.size() ? static_cast<uint8_t>(s[i]) : 0);
  return v;
}

// Orders by unsigned bytes, and a text that is a prefix of another comes first: "talo" before
// "talossa". memcmp is skipped for length 0, where a view's data pointer may be null.
int compare_bytes(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  if (int c = n ? std::memcmp(a.data(), b.data(), n) : 0; c != 0) return c;
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// "what" is not UTF-8, with the decoding error as cause.
Status check_text(const std::string& what, std::string_view text) {
  if (auto err = check_utf8(text)) return context(what + " is not UTF-8", err->to_error());
  return Ok{};
}

}  // namespace

LexiconWriter::LexiconWriter(LexiconWriterOptions options)
    : options_(options) {
  for (const char* name : kStandardPos) {
    pos_index_.emplace(name, static_cast<uint8_t>(pos_names_.size()));
    pos_names_.emplace_back(name);
  }
}

// Finds the slot of a text or creates one that is not yet defined; only add_group defines it. Slot
// numbers are positions in slots_ and never change, so other records can store them.
uint32_t LexiconWriter::slot_of(std::string_view text) {
  auto it = slot_index_.find(text);
  if (it != slot_index_.end()) return it->second;
  const auto id = static_cast<uint32_t>(slots_.size());
  slots_.push_back(Slot{std::string(text), {}, 0, false});
  // The key must view the slot's own copy, since the storage behind the argument may be gone after
  // the call.
  slot_index_.emplace(slots_.back().text, id);
  return id;
}

// Unpacks text_at: offset 10 with length 4 is stored as (10 << 24) | 4. The view points into
// form_text_, so a later add_form may invalidate it.
std::string_view LexiconWriter::form_of(const FormRec& r) const {
  return std::string_view(form_text_).substr(r.text_at >> 24,
                                             r.text_at & kMaxFormBytes);
}

bool LexiconWriter::has_headword(std::string_view headword) const {
  auto it = slot_index_.find(headword);
  // A slot can exist merely because a form, tag or English sense named it, so finding one is not
  // enough.
  return it != slot_index_.end() && slots_[it->second].defined;
}

Status LexiconWriter::add_group(std::string_view headword,
                                std::string_view pos,
                                std::span<const std::string_view> glosses) {
  if (!options_.allow_non_utf8) {
    if (auto st = check_text("headword " + in_quotes(headword), headword); !st) return st;
    if (auto st = check_text("part of speech of " + in_quotes(headword), pos); !st)
      return st;
    for (auto g : glosses)
      if (auto st = check_text("gloss of " + in_quotes(headword), g); !st) return st;
  }
  // Looks the headword up with find, not slot_of, so that a call that fails creates no slot.
  auto it = slot_index_.find(headword);
  if (it != slot_index_.end() && slots_[it->second].group_count >= kMaxGroups)
    return Error("headword " + in_quotes(headword) +
                 " has more than 255 part-of-speech groups");
  if (pos.size() > kMaxPosNameBytes)
    return Error("part-of-speech name too long (" + std::to_string(pos.size()) +
                 " bytes, at most 255): " + in_quotes(pos));

  uint8_t pos_idx;
  bool new_pos = false;
  if (auto p = pos_index_.find(std::string(pos)); p != pos_index_.end()) {
    pos_idx = p->second;
  } else {
    if (pos_names_.size() >= kMaxPosNames)
      return Error("too many part-of-speech names: " + in_quotes(pos) +
                   " would be the 256th");
    // Only picks the number the new name would get. The name is registered after append_group has
    // succeeded, so a rejected gloss does not use up a place in the table.
    pos_idx = static_cast<uint8_t>(pos_names_.size());
    new_pos = true;
  }

  // Encoded into a buffer of its own first; past this check the call has no more error returns,
  // and the writer's state may change.
  std::vector<uint8_t> group;
  if (auto st = append_group(group, pos_idx, glosses); !st)
    return context("headword " + in_quotes(headword), st.error());

  if (new_pos) {
    pos_index_.emplace(std::string(pos), pos_idx);
    pos_names_.emplace_back(pos);
  }
  Slot& slot = slots_[slot_of(headword)];
  if (!slot.defined) {
    slot.defined = true;
    ++headword_count_;
  }
  slot.groups.insert(slot.groups.end(), group.begin(), group.end());
  ++slot.group_count;
  return Ok{};
}

Status LexiconWriter::add_tags(std::string_view form, std::string_view base,
                               std::span<const InflectionTag> tags) {
  if (tags.empty()) return Error("form " + in_quotes(form) + " of " + in_quotes(base) + " has no tags");
  if (!options_.allow_non_utf8) {
    if (auto st = check_text("form " + in_quotes(form), form); !st) return st;
    if (auto st = check_text("base of " + in_quotes(form), base); !st) return st;
  }
  // The base is interned even if it has no group yet; tags_file rejects it if that is still so at
  // build time.
  tags_.push_back(TagRec{std::string(form), slot_of(base), {tags.begin(), tags.end()}});
  return Ok{};
}

Status LexiconWriter::add_form(std::string_view form,
                               std::span<const std::string_view> bases) {
  if (bases.empty()) return Error("form " + in_quotes(form) + " has no base");
  if (!options_.allow_non_utf8) {
    if (auto st = check_text("form " + in_quotes(form), form); !st) return st;
    for (auto b : bases)
      if (auto st = check_text("base of " + in_quotes(form), b); !st) return st;
  }
  if (form.size() > kMaxFormBytes)
    return Error("form too long: " + std::to_string(form.size()) + " bytes");
  if (form_text_.size() + form.size() > kMaxFormArea)
    return Error("too much form text");
  if (form_bases_.size() + bases.size() > UINT32_MAX)
    return Error("too many form bases");

  FormRec rec;
  rec.prefix = prefix_of(form);
  // The offset is the size of form_text_ before the append, and bases_at likewise the size of
  // form_bases_, so both must be taken before the lines that add to them.
  rec.text_at = (static_cast<uint64_t>(form_text_.size()) << 24) | form.size();
  rec.bases_at = static_cast<uint32_t>(form_bases_.size());
  rec.base_count = static_cast<uint32_t>(bases.size());
  form_text_.append(form);
  // Duplicate bases are stored as given; build() drops them after merging the records of equal
  // forms.
  for (auto b : bases) form_bases_.push_back(slot_of(b));
  forms_.push_back(rec);
  return Ok{};
}

Status LexiconWriter::add_english_gloss(std::string_view headword, std::string_view pos,
                                        std::string_view gloss) {
  if (!options_.allow_non_utf8) {
    if (auto st = check_text("headword " + in_quotes(headword), headword); !st) return st;
    if (auto st = check_text("gloss of " + in_quotes(headword), gloss); !st) return st;
  }
  const uint32_t slot = slot_of(headword);
  // insert().second is true just the first time a slot is seen, which marks this gloss as the
  // headword's main sense.
  english_.add_gloss(slot, gloss, pos == "verb", english_glossed_.insert(slot).second);
  return Ok{};
}

Status LexiconWriter::add_english_translation(std::string_view english,
                                              std::string_view headword) {
  if (!options_.allow_non_utf8) {
    if (auto st = check_text("English headword " + in_quotes(english), english); !st)
      return st;
    if (auto st = check_text("headword " + in_quotes(headword), headword); !st) return st;
  }
  english_.add_translation(english, slot_of(headword));
  return Ok{};
}

Status LexiconWriter::set_weight(std::string_view headword, uint64_t weight) {
  if (!options_.allow_non_utf8)
    if (auto st = check_text("headword " + in_quotes(headword), headword); !st) return st;
  english_.set_weight(slot_of(headword), weight);
  return Ok{};
}

Result<LexiconFiles> LexiconWriter::build() {
  LexiconFiles files;

  // Headword ids: the defined slots in byte order.
  std::vector<uint32_t> order;
  order.reserve(headword_count_);
  // Slots without a group get no id and keep kNoId in id_of_slot, which is how undefined bases are
  // found later.
  for (uint32_t s = 0; s < slots_.size(); ++s)
    if (slots_[s].defined) order.push_back(s);
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    return compare_bytes(slots_[a].text, slots_[b].text) < 0;
  });
  // A form's code keeps bit 31 for the multi flag.
  if (order.size() > kMultiBit) return Error("too many headwords");
  // Cannot clash with a real id, because the check above keeps ids below bit 31.
  constexpr uint32_t kNoId = UINT32_MAX;
  std::vector<uint32_t> id_of_slot(slots_.size(), kNoId);
  // If slot 0 is "talo" and slot 1 is "auto", order is {1, 0}, so "talo" gets id 1 and "auto" id
  // 0.
  for (uint32_t id = 0; id < order.size(); ++id) id_of_slot[order[id]] = id;

  // Records in headword order, and the headword index over their offsets.
  {
    std::vector<uint8_t> records;
    tools::FstWriter index;
    for (uint32_t s : order) {
      const Slot& slot = slots_[s];
      // records.size() is the offset of the record about to be written, so the insert must precede
      // the appends. A first record with 6 bytes of groups takes 7 with its count, and the second
      // headword maps to 7.
      if (auto st = index.insert(slot.text, records.size()); !st)
        return context("building glosses.fst", st.error());
      // Fits a byte because add_group refuses a group beyond kMaxGroups.
      records.push_back(static_cast<uint8_t>(slot.group_count));
      records.insert(records.end(), slot.groups.begin(), slot.groups.end());
    }
    auto fst = index.finish();
    if (!fst) return context("building glosses.fst", fst.error());
    files.glosses_fst = std::move(*fst);
    auto bin = write_glosses_bin(pos_names_, records,
                                 GlossFileOptions{options_.zstd_level});
    if (!bin) return context("building glosses.bin", bin.error());
    files.glosses_bin = std::move(*bin);
  }

  // Forms in byte order; equal forms are adjacent and merge.
  std::sort(forms_.begin(), forms_.end(),
            [&](const FormRec& a, const FormRec& b) {
              if (a.prefix != b.prefix) return a.prefix < b.prefix;
              return compare_bytes(form_of(a), form_of(b)) < 0;
            });
  MultiTable multi;
  tools::FstWriter form_index;
  std::vector<uint32_t> ids;
  // The (form, base id) pairs, in order, when tags need them checked.
  std::vector<std::pair<std::string_view, uint32_t>> pairs;
  for (size_t i = 0; i < forms_.size();) {
    const std::string_view form = form_of(forms_[i]);
    ids.clear();
    // Moves j past the run of records with the same form; the prefix test spares most full
    // comparisons. The next round starts at j.
    size_t j = i;
    for (; j < forms_.size() && forms_[j].prefix == forms_[i].prefix &&
           form_of(forms_[j]) == form;
         ++j) {
      const FormRec& r = forms_[j];
      for (uint32_t k = 0; k < r.base_count; ++k) {
        const uint32_t slot = form_bases_[r.bases_at + k];
        // The base was named by add_form but never given a group.
        if (id_of_slot[slot] == kNoId)
          return Error("base " + in_quotes(slots_[slot].text) + " of form " +
                       in_quotes(form) + " is not a headword");
        ids.push_back(id_of_slot[slot]);
      }
    }
    // Sorting first makes duplicates adjacent for unique: ids 5, 2, 5 become 2, 5.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    // Forms arrive in byte order and ids ascending, so the pairs are already sorted the way the
    // binary search in tags_file needs.
    if (!tags_.empty())
      for (uint32_t id : ids) pairs.emplace_back(form, id);
    uint32_t code;
    // add_form refuses an empty base list, so ids has at least one entry and the other branch
    // means two or more. Multi index 3 then gives the code 0x80000003.
    if (ids.size() == 1) {
      code = ids[0];
    } else {
      auto idx = add_multi_entry(multi, ids);
      if (!idx) return context("form " + in_quotes(form), idx.error());
      code = kMultiBit | *idx;
    }
    if (auto st = form_index.insert(form, code); !st)
      return context("building inflections.fst", st.error());
    i = j;
  }
  auto fst = form_index.finish();
  if (!fst) return context("building inflections.fst", fst.error());
  files.inflections_fst = std::move(*fst);
  files.inflections_multi_bin = multi_file(multi);

  // Headword texts by id, as views into slots_, which does not change during the build.
  std::vector<std::string_view> text_of_id;
  text_of_id.reserve(order.size());
  for (uint32_t s : order) text_of_id.push_back(slots_[s].text);
  auto english = english_.build(
      id_of_slot, text_of_id,
      [&](uint32_t slot) { return "\"" + slots_.at(slot).text + "\""; }, kEnglishListLimit,
      &files.english_stats);
  if (!english) return context("building english.bin", english.error());
  files.english_bin = std::move(*english);

  if (!tags_.empty()) {
    auto file = tags_file(files, pairs, id_of_slot, text_of_id);
    if (!file) return context("building inflections-tags.bin", file.error());
    files.inflections_tags_bin = std::move(*file);
  }
  return files;
}

Result<std::vector<uint8_t>> LexiconWriter::tags_file(
    const LexiconFiles& files, std::span<const std::pair<std::string_view, uint32_t>> pairs,
    std::span<const uint32_t> id_of_slot, std::span<const std::string_view> text_of_id) const {
  // The file names the index files it was built beside.
  auto checksum = [](const std::vector<uint8_t>& fst) -> uint32_t {
    auto map = FstMap::open(fst);
    return map ? map->checksum().value_or(0) : 0;
  };
  TagsWriter writer(std::vector<std::string>(text_of_id.begin(), text_of_id.end()),
                    checksum(files.glosses_fst), checksum(files.inflections_fst));
  for (const TagRec& t : tags_) {
    // The slot number becomes an id here; UINT32_MAX is the kNoId of build() and is tested before
    // the search.
    const uint32_t id = id_of_slot[t.base];
    const std::pair<std::string_view, uint32_t> pair{t.form, id};
    if (id == UINT32_MAX || !std::binary_search(pairs.begin(), pairs.end(), pair,
                                                [](const auto& a, const auto& b) {
                                                  // Must give the same order as the one `pairs` was
                                                  // built in, form bytes first and then id, or the
                                                  // search would miss pairs that exist.
                                                  const int c = compare_bytes(a.first, b.first);
                                                  return c != 0 ? c < 0 : a.second < b.second;
                                                }))
      return Error("tags of " + in_quotes(t.form) + " as a form of " +
                   in_quotes(slots_[t.base].text) + ", which no form names");
    if (Status st = writer.add(t.form, id, t.tags); !st)
      return context("form " + in_quotes(t.form), st.error());
  }
  return writer.build();
}

}  // namespace kvm::lexdata
