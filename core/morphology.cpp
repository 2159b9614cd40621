#include "core/morphology.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "index/fst_keys.h"
#include "util/utf8.h"

namespace kvm {

namespace {

constexpr uint32_t kMultiBit = 0x80000000u;
constexpr const char* kMismatch = "glosses.fst does not fit glosses.bin";

// FstMap::open's error under the name of the file it refused: the message
// reads "invalid fst: FST error" (or "invalid inflections.fst: FST error"),
// a line that start-up reports have always begun with, and the check that
// failed stays below it as its cause.
Error invalid_index(std::string_view file, Error opened) {
  return Error(std::string(file) + ": " + opened.message, std::move(opened.causes));
}

// Room to reserve for the headword table. The footer's key count is trusted
// only as far as the index file could plausibly hold that many keys; the
// table still grows past the reservation if the walk yields more.
size_t headword_reservation(const FstMap& index) {
  return static_cast<size_t>(
      std::min<uint64_t>(index.len(), index.bytes().size()));
}

// What the walk over the headword index must find for the index to belong
// to the record area: as many keys as its footer counts (the count the
// search box shows), and records in the order of their headwords. Offsets
// past the record area are let through: such a headword is absent when
// looked up.
class HeadwordCheck {
 public:
  HeadwordCheck(const FstMap& headwords, uint64_t record_bytes)
      : count_(headwords.len()), records_(record_bytes) {}

  Status next(uint64_t value) {
    if (walked_ == count_)
      return Error("more headwords than the footer counts (" + std::to_string(count_) + ")");
    const uint64_t offset = static_cast<uint32_t>(value);
    if (offset < records_) {
      if (offset < previous_)
        return Error("record offset " + std::to_string(offset) + " of headword " +
                     std::to_string(walked_) + " is below the previous " + std::to_string(previous_));
      previous_ = offset;
    }
    ++walked_;
    return Ok{};
  }

  Status finish() const {
    if (walked_ != count_)
      return Error(std::to_string(walked_) + " headwords where the footer counts " +
                   std::to_string(count_));
    return Ok{};
  }

 private:
  uint64_t count_;
  uint64_t records_;
  uint64_t walked_ = 0;
  uint64_t previous_ = 0;
};

}  // namespace

void WordTable::reserve(size_t words, size_t bytes) {
  ends_.reserve(words);
  text_.reserve(bytes);
}

bool WordTable::push_back(std::string_view word) {
  if (text_.size() + word.size() > UINT32_MAX) return false;
  text_.insert(text_.end(), word.begin(), word.end());
  ends_.push_back(static_cast<uint32_t>(text_.size()));
  return true;
}

std::optional<uint32_t> GlossStore::record_of(std::string_view headword) const {
  auto value = index.get(headword);
  if (!value) return std::nullopt;
  const auto offset = static_cast<uint32_t>(*value);
  if (offset > records.size()) return std::nullopt;
  return offset;
}

Bytes GlossStore::record_at(uint32_t offset) const {
  if (offset > records.size()) return {};
  // Most records are short: one small view usually holds the whole record,
  // and the extent read from it says how much more to ask for otherwise.
  constexpr size_t kFirstLook = 256;
  Bytes bytes = records.view(offset, kFirstLook);
  for (;;) {
    const size_t need = record_extent(bytes);
    if (need <= bytes.size()) return bytes.first(need);
    const Bytes more = records.view(offset, std::max(need, 2 * bytes.size()));
    if (more.size() <= bytes.size()) return bytes;  // the area ends (or is cut) here
    bytes = more;
  }
}

std::optional<Entry> GlossStore::entry_at(uint32_t offset) const {
  if (offset > records.size()) return std::nullopt;
  auto decoded = decode_entry(record_at(offset), pos_names);
  if (!decoded) return std::nullopt;
  return std::move(decoded->entry);
}

std::optional<Entry> GlossStore::entry_of(std::string_view headword) const {
  auto offset = record_of(headword);
  if (!offset) return std::nullopt;
  return entry_at(*offset);
}

Status InflectionIndex::append_bases_of_value(
    uint64_t value, std::vector<std::string_view>& out) const {
  const auto code = static_cast<uint32_t>(value);
  if ((code & kMultiBit) == 0) {
    if (code >= base_words.size())
      return Error("base id " + std::to_string(code) + " out of range");
    out.push_back(base_words[code]);
    return Ok{};
  }
  // Read in place: search resolves every form it pulls from a stream here.
  auto ids = multi_ids_view(multi_body, multi_offsets, code & ~kMultiBit);
  if (!ids) return std::move(ids).error();
  // Every id is checked before anything is appended: nothing partial.
  for (size_t k = 0; k < ids->size(); ++k)
    if ((*ids)[k] >= base_words.size())
      return Error("multi base id " + std::to_string((*ids)[k]) + " out of range");
  for (size_t k = 0; k < ids->size(); ++k) out.push_back(base_words[(*ids)[k]]);
  return Ok{};
}

Result<std::vector<std::string_view>> InflectionIndex::bases_of_value(
    uint64_t value) const {
  std::vector<std::string_view> out;
  if (auto st = append_bases_of_value(value, out); !st)
    return std::move(st).error();
  return out;
}

std::vector<std::string_view> InflectionIndex::bases_of(
    std::string_view form) const {
  auto value = forms.get(form);
  if (!value) return {};
  auto bases = bases_of_value(*value);
  if (!bases) return {};
  return std::move(*bases);
}

std::optional<Error> GlossStore::damage() const {
  const std::optional<RecordArea::Damage>& d = records.damage();
  if (!d) return std::nullopt;
  if (d->in_zstd) return context("decompressing glosses.bin", d->error);
  return d->error;
}

namespace {

// The gloss store before its record area: the index and the header, with
// the checks that need nothing decompressed.
struct GlossParts {
  FstMap index;
  GlossHeader header;
};

Result<GlossParts> open_gloss_parts(Bytes glosses_fst, Bytes glosses_bin) {
  auto index = FstMap::open(glosses_fst);
  if (!index) return invalid_index("invalid fst", std::move(index).error());

  auto header = parse_gloss_header(glosses_bin);
  if (!header)
    return context("parsing glosses.bin header", std::move(header).error());

  // Every headword has a record of at least one byte; a key count beyond
  // the record area (two index files swapped, a damaged footer) is damage,
  // found before anything is decompressed.
  if (index->len() > header->plain_size)
    return context(kMismatch, Error(std::to_string(index->len()) + " headwords for " +
                                    std::to_string(header->plain_size) + " bytes of records"));
  return GlossParts{std::move(*index), std::move(*header)};
}

Result<RecordArea> open_record_area(const GlossHeader& header, LoadDepth depth) {
  if (depth == LoadDepth::OnDemand) {
    Result<RecordArea> streamed = RecordArea::stream(header.frame, header.plain_size);
    if (!streamed) return context("decompressing glosses.bin", std::move(streamed).error());
    return streamed;
  }
  auto records = decompress_records(header.frame, header.plain_size);
  if (!records) return context("decompressing glosses.bin", std::move(records).error());
  const size_t produced = records->size();
  if (produced != header.plain_size)
    return Error("plain size mismatch: expected " + std::to_string(header.plain_size) +
                 ", got " + std::to_string(produced));
  return RecordArea(std::move(*records));
}

GlossStore make_gloss_store(GlossParts parts, RecordArea area) {
  GlossStore store{std::move(parts.index), {}, std::move(area)};
  store.pos_names.assign(parts.header.pos_names.begin(), parts.header.pos_names.end());
  return store;
}

// The inflection index over the headwords of `headwords`, whose records
// take `record_bytes`: all the walk needs of the gloss store.
Result<InflectionIndex> index_over_headwords(Bytes inflections_fst, Bytes inflections_multi_bin,
                                             const FstMap& headwords, uint64_t record_bytes);

}  // namespace

Result<GlossStore> load_gloss_store(Bytes glosses_fst, Bytes glosses_bin, LoadDepth depth) {
  Result<GlossParts> parts = open_gloss_parts(glosses_fst, glosses_bin);
  if (!parts) return std::move(parts).error();
  Result<RecordArea> area = open_record_area(parts->header, depth);
  if (!area) return std::move(area).error();
  return make_gloss_store(std::move(parts).value(), std::move(area).value());
}

Result<InflectionIndex> load_inflection_index(Bytes inflections_fst,
                                              Bytes inflections_multi_bin,
                                              const GlossStore& glosses) {
  return index_over_headwords(inflections_fst, inflections_multi_bin, glosses.index,
                              glosses.records.size());
}

namespace {

Result<InflectionIndex> index_over_headwords(Bytes inflections_fst, Bytes inflections_multi_bin,
                                             const FstMap& headwords, uint64_t record_bytes) {
  auto forms = FstMap::open(inflections_fst);
  if (!forms) return invalid_index("invalid inflections.fst", std::move(forms).error());

  auto multi = parse_multi_header(inflections_multi_bin);
  if (!multi)
    return context("parsing inflections-multi.bin", std::move(multi).error());

  InflectionIndex out{std::move(*forms), multi->body,
                      std::move(multi->offsets), {}};
  // Headwords are short: the text takes less room than the index file that
  // spells it, bar pathological sharing (and then the buffer just grows).
  out.base_words.reserve(headword_reservation(headwords), 2 * headwords.bytes().size());
  HeadwordCheck check(headwords, record_bytes);
  std::optional<Error> failed;
  for_each_fst_key(headwords, [&](const FstKey& k) {
    if (Status st = check.next(k.value); !st) {
      failed = context(kMismatch, std::move(st).error());
    } else if (!k.utf8) {
      failed = context("non-utf8 word in glosses.fst", as_utf8(k.key).error());
    } else if (!out.base_words.push_back(as_chars(k.key))) {
      failed = Error("headword table too large");
    }
    return !failed;
  });
  if (failed) return std::move(*failed);
  if (Status st = check.finish(); !st) return context(kMismatch, std::move(st).error());
  return out;
}

}  // namespace

std::optional<uint32_t> InflectionIndex::headword_id(std::string_view headword) const {
  auto at = std::lower_bound(base_words.begin(), base_words.end(), headword,
                             [](std::string_view a, std::string_view b) { return a < b; });
  if (at == base_words.end() || std::string_view(*at) != headword) return std::nullopt;
  return static_cast<uint32_t>(at - base_words.begin());
}

Result<std::optional<TagStore>> load_tag_store(Bytes inflections_tags_bin,
                                               const GlossStore& glosses,
                                               const InflectionIndex& inflections) {
  if (inflections_tags_bin.empty()) return std::optional<TagStore>{};
  auto store = open_tag_store(inflections_tags_bin);
  if (!store) return context("parsing inflections-tags.bin", std::move(store).error());
  constexpr const char* kDoesNotFit = "inflections-tags.bin does not fit the index files";
  if (store->headword_count() != inflections.base_words.size())
    return context(kDoesNotFit, Error(std::to_string(store->headword_count()) + " headwords for " +
                                      std::to_string(inflections.base_words.size())));
  // A tags file left beside rebuilt index files would name forms they no
  // longer hold.
  auto differs = [](uint32_t stored, const FstMap& map) { return stored != map.checksum().value_or(0); };
  if (differs(store->glosses_fst_checksum, glosses.index))
    return context(kDoesNotFit, Error("made for another glosses.fst"));
  if (differs(store->inflections_fst_checksum, inflections.forms))
    return context(kDoesNotFit, Error("made for another inflections.fst"));
  return std::optional<TagStore>(std::move(*store));
}

TagList Lexicon::tags_of(std::string_view form, std::string_view base) const {
  if (!tags) return {};
  const std::optional<uint32_t> id = inflections.headword_id(base);
  if (!id) return {};
  return tags->tags_of(form, *id, base).value_or(TagList{});
}

bool Lexicon::forms_of(std::string_view headword, HeadwordForms& out) const {
  out.clear();
  if (!tags) return false;
  const std::optional<uint32_t> id = inflections.headword_id(headword);
  if (!id) return false;
  return tags->forms_of(*id, inflections.base_words[*id], out).ok();
}

Result<LexiconCounts> lexicon_counts(const DataFiles& files) {
  auto headwords = FstMap::open(files.glosses_fst);
  if (!headwords) return invalid_index("invalid fst", std::move(headwords).error());
  auto forms = FstMap::open(files.inflections_fst);
  if (!forms) return invalid_index("invalid inflections.fst", std::move(forms).error());
  return LexiconCounts{headwords->len(), forms->len()};
}

Result<Lexicon> load_lexicon(const DataFiles& files, LoadDepth depth) {
  Result<GlossParts> parts = open_gloss_parts(files.glosses_fst, files.glosses_bin);
  if (!parts) return std::move(parts).error();
  // The walk over the headwords needs the index and the area's size, not
  // its bytes: loading whole, it runs on a second thread while this one
  // decompresses the area, the two halves of the start-up. The errors are
  // those of the steps one after the other: the area's before the walk's.
  std::optional<Result<InflectionIndex>> inflections;
  std::exception_ptr walk_failed;
  auto walk = [&] {
    try {
      inflections.emplace(index_over_headwords(files.inflections_fst,
                                               files.inflections_multi_bin, parts->index,
                                               parts->header.plain_size));
    } catch (...) {
      walk_failed = std::current_exception();
    }
  };
  // On demand the area costs nothing yet, and the walk runs after it here.
  std::thread walker;
  if (depth == LoadDepth::Whole) {
    try {
      walker = std::thread(walk);
    } catch (const std::system_error&) {
      // No second thread: the walk runs here, after the area.
    }
  }
  Result<RecordArea> area = [&] {
    try {
      return open_record_area(parts->header, depth);
    } catch (...) {
      if (walker.joinable()) walker.join();
      throw;
    }
  }();
  if (walker.joinable()) walker.join();
  else if (area) walk();
  if (!area) return std::move(area).error();
  if (walk_failed) std::rethrow_exception(walk_failed);
  if (!inflections->ok()) return std::move(*inflections).error();

  GlossStore glosses = make_gloss_store(std::move(parts).value(), std::move(area).value());
  Result<std::optional<TagStore>> tags =
      load_tag_store(files.inflections_tags_bin, glosses, **inflections);
  if (!tags.ok()) return std::move(tags).error();
  return Lexicon{std::move(glosses), std::move(*inflections).value(), std::move(tags).value()};
}

}  // namespace kvm
