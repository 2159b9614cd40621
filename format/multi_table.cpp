/*
 * Reads a table of id lists in which an entry is a count byte followed by that many 4-byte ids. As
 * entries vary in length, parse_multi_header walks them once and records where each starts; the
 * lookups then take that body and those offsets and go straight to an entry. The ids stay in the
 * caller's bytes unless multi_ids copies them.
 */
#include "format/multi_table.h"

#include <algorithm>
#include <string>
#include <utility>

#include "format/file_formats.h"

namespace kvm {

Result<MultiHeader> parse_multi_header(Bytes file) {
  constexpr size_t kMultiHeaderSize = file_format::kMultiHeaderSize;
  if (file.size() < kMultiHeaderSize) return Error("truncated multi header");
  if (!file_format::has_magic(file, file_format::kMultiMagic)) return Error("bad multi magic");
  if (file[4] != file_format::kMultiVersion)
    return Error("unsupported multi version " + std::to_string(file[4]));
  const uint32_t entry_count = *read_u32_le(file, 5);

  MultiHeader out;
  out.body = file.subspan(kMultiHeaderSize);
  const size_t body_len = out.body.size();
  // Every entry takes at least one byte, so a count beyond the body length
  // can only come from a damaged header; it must not size the reservation.
  out.offsets.reserve(std::min<size_t>(entry_count, body_len));
  size_t p = 0;
  for (uint32_t i = 0; i < entry_count; ++i) {
    if (p >= body_len) return Error("truncated multi entry header");
    out.offsets.push_back(static_cast<uint32_t>(p));
    // An entry of 3 ids takes 1 + 4 * 3 = 13 bytes. Ending exactly at the body's end is valid, so
    // only p > body_len is an error.
    p += 1 + 4 * static_cast<size_t>(out.body[p]);
    if (p > body_len) return Error("truncated multi entry body");
  }
  return out;
}

Result<MultiIdsView> multi_ids_view(Bytes body,
                                    std::span<const uint32_t> offsets,
                                    uint32_t index) {
  if (index >= offsets.size())
    return Error("multi index " + std::to_string(index) + " out of range");
  const size_t o = offsets[index];
  if (o >= body.size()) return Error("truncated multi entry");
  const size_t n = body[o];
  // The check on `o` above leaves at least the count byte, so the subtraction cannot wrap.
  if (4 * n > body.size() - o - 1) return Error("truncated multi ids");
  // This is a view into `body`, whose bytes must outlive it.
  return MultiIdsView{body.subspan(o + 1, 4 * n)};
}

Result<std::vector<uint32_t>> multi_ids(Bytes body,
                                        std::span<const uint32_t> offsets,
                                        uint32_t index) {
  auto view = multi_ids_view(body, offsets, index);
  if (!view) return std::move(view).error();
  std::vector<uint32_t> ids;
  ids.reserve(view->size());
  for (size_t k = 0; k < view->size(); ++k) ids.push_back((*view)[k]);
  return ids;
}

}  // namespace kvm
