/*
 * Builds the table that lists the headword ids of forms with several bases: add_multi_entry
 * appends entries to a growing body, and multi_file puts the header and entry count in front of
 * it.
 */
#include "tools/lexdata/multi_writer.h"

#include <string>

#include "format/file_formats.h"

namespace kvm::lexdata {

namespace {

void put_u32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

Result<uint32_t> add_multi_entry(MultiTable& table,
                                 std::span<const uint32_t> ids) {
  // Checked before anything is appended, since the count is stored in one byte.
  if (ids.size() > 255)
    return Error("too many bases for one form: " + std::to_string(ids.size()) +
                 " (at most 255)");
  // The index is stored in the low 31 bits of a form's code.
  if (table.count >= 0x80000000u) return Error("too many multi-base entries");
  // Ids 1 and 258 append nine bytes: 02, 01 00 00 00, 02 01 00 00.
  table.body.push_back(static_cast<uint8_t>(ids.size()));
  for (uint32_t id : ids) put_u32(table.body, id);
  // Returns the new entry's own index, 0 for the first, and then counts it.
  return table.count++;
}

std::vector<uint8_t> multi_file(const MultiTable& table) {
  std::vector<uint8_t> out;
  out.reserve(file_format::kMultiHeaderSize + table.body.size());
  out.assign(file_format::kMultiMagic.begin(), file_format::kMultiMagic.end());
  out.push_back(file_format::kMultiVersion);
  put_u32(out, table.count);
  out.insert(out.end(), table.body.begin(), table.body.end());
  return out;
}

}  // namespace kvm::lexdata
