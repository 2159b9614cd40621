#include "core/morphology.h"

// ZSTD_decompressBound is in the advanced part of the API.
#define ZSTD_STATIC_LINKING_ONLY
#include <zstd.h>

#include <algorithm>
#include <memory>

#include "index/fst_stream.h"
#include "util/utf8.h"

namespace kvm {

namespace {

constexpr uint32_t kMultiBit = 0x80000000u;

// Room to reserve for the headword table. The footer's key count is trusted
// only as far as the index file could plausibly hold that many keys; the
// table still grows past the reservation if the walk yields more.
size_t headword_reservation(const FstMap& index) {
  return static_cast<size_t>(
      std::min<uint64_t>(index.len(), index.bytes().size()));
}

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

std::optional<Entry> GlossStore::entry_at(uint32_t offset) const {
  if (offset > records.size()) return std::nullopt;
  auto decoded = decode_entry(Bytes(records).subspan(offset), pos_names);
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

namespace {

struct DctxDeleter {
  void operator()(ZSTD_DCtx* d) const { ZSTD_freeDCtx(d); }
};

}  // namespace

Result<GlossStore> load_gloss_store(Bytes glosses_fst, Bytes glosses_bin) {
  auto index = FstMap::open(glosses_fst);
  if (!index) return Error("invalid fst: " + index.error().message);

  auto header = parse_gloss_header(glosses_bin);
  if (!header)
    return context("parsing glosses.bin header", std::move(header).error());

  // The buffer's capacity is the plain size, except that a damaged header
  // must not make us allocate more than the frame can possibly produce: with
  // a smaller buffer the outcome (content or error) is the same.
  size_t capacity = header->plain_size;
  const unsigned long long bound =
      ZSTD_decompressBound(header->frame.data(), header->frame.size());
  if (bound != ZSTD_CONTENTSIZE_ERROR && bound < capacity)
    capacity = static_cast<size_t>(bound);
  std::vector<uint8_t> records(capacity);
  std::unique_ptr<ZSTD_DCtx, DctxDeleter> dctx(ZSTD_createDCtx());
  if (!dctx)
    return context("decompressing glosses.bin",
                   Error("zstd: cannot create a decompression context"));
  const size_t produced =
      ZSTD_decompressDCtx(dctx.get(), records.data(), records.size(),
                          header->frame.data(), header->frame.size());
  if (ZSTD_isError(produced))
    return context("decompressing glosses.bin",
                   Error(std::string("zstd: ") + ZSTD_getErrorName(produced)));
  if (produced != header->plain_size)
    return Error("plain size mismatch: expected " +
                 std::to_string(header->plain_size) + ", got " +
                 std::to_string(produced));

  GlossStore store{std::move(*index), {}, std::move(records)};
  store.pos_names.assign(header->pos_names.begin(), header->pos_names.end());
  return store;
}

Result<InflectionIndex> load_inflection_index(Bytes inflections_fst,
                                              Bytes inflections_multi_bin,
                                              const GlossStore& glosses) {
  auto forms = FstMap::open(inflections_fst);
  if (!forms) return Error("invalid inflections.fst: " + forms.error().message);

  auto multi = parse_multi_header(inflections_multi_bin);
  if (!multi)
    return context("parsing inflections-multi.bin", std::move(multi).error());

  InflectionIndex out{std::move(*forms), multi->body,
                      std::move(multi->offsets), {}};
  // Headwords are short: the text takes less room than the index file that
  // spells it, bar pathological sharing (and then the buffer just grows).
  out.base_words.reserve(headword_reservation(glosses.index),
                         2 * glosses.index.bytes().size());
  auto keys = stream_all(glosses.index);
  while (auto entry = keys.next()) {
    auto word = as_utf8(entry->key);
    if (!word)
      return context("non-utf8 word in glosses.fst", std::move(word).error());
    if (!out.base_words.push_back(*word))
      return Error("headword table too large");
  }
  return out;
}

}  // namespace kvm
