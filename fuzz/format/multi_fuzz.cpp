// The multi-base table's reader: the input as a whole inflections-multi.bin.
// Whatever it holds, the offsets it finds lie inside the body in ascending
// order, every entry they name resolves (copied and in place alike, to the
// same ids), and an index past the last entry is an error.
#include <cstdint>
#include <vector>

#include "format/multi_table.h"
#include "fuzz/support/fuzz_input.h"

using kvm::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> file(data, data + size);
  auto header = kvm::parse_multi_header(file);
  if (!header) return 0;
  const auto& offsets = header->offsets;
  for (size_t i = 0; i < offsets.size(); ++i) {
    require(offsets[i] < header->body.size());
    if (i > 0) require(offsets[i] > offsets[i - 1]);
  }
  const uint32_t count = static_cast<uint32_t>(offsets.size());
  for (uint32_t i = 0; i <= count && i < 4096; ++i) {
    auto ids = kvm::multi_ids(header->body, offsets, i);
    auto view = kvm::multi_ids_view(header->body, offsets, i);
    require(ids.ok() == (i < count) && view.ok() == ids.ok());
    if (!ids) continue;
    require(view->size() == ids->size());
    for (size_t k = 0; k < ids->size(); ++k) require((*view)[k] == (*ids)[k]);
  }
  return 0;
}
