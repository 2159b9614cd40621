// The gloss store's readers: the input as a whole glosses.bin (header, then
// the bounded decompression of its frame and every record in it) and as a
// record area of its own. Whatever the bytes, the header's views stay inside
// the file, decompression stays within its limit, and each record either
// fails or decodes to names of the table and UTF-8 glosses, consuming bytes
// it was given. The record area streamed on demand ends with what the whole
// decompression gives: the same bytes, or damage.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "format/gloss_store.h"
#include "fuzz/support/fuzz_input.h"
#include "util/utf8.h"

namespace {

using kvm::fuzz::require;

// Decodes records back to back, as entry_of would find them.
void decode_all(kvm::Bytes area, const std::vector<std::string>& names) {
  size_t p = 0;
  for (int n = 0; p < area.size() && n < 2000; ++n) {
    auto r = kvm::decode_entry(area.subspan(p), names);
    if (!r) {
      ++p;
      continue;
    }
    require(r->consumed >= 1 && r->consumed <= area.size() - p);
    for (const kvm::PosGroup& g : r->entry.groups) {
      require(std::find(names.begin(), names.end(), g.pos) != names.end());
      for (const std::string& gloss : g.glosses) require(kvm::is_utf8(gloss));
    }
    p += r->consumed;
  }
}

bool inside(kvm::Bytes outer, const void* p, size_t n) {
  const auto* b = static_cast<const uint8_t*>(p);
  return b >= outer.data() && b + n <= outer.data() + outer.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> file(data, data + size);
  std::vector<std::string> names = {"noun", "verb", "adj"};
  auto header = kvm::parse_gloss_header(file);
  if (header) {
    names.assign(header->pos_names.begin(), header->pos_names.end());
    for (std::string_view n : header->pos_names) require(inside(file, n.data(), n.size()) && kvm::is_utf8(n));
    require(header->frame.empty() || inside(file, header->frame.data(), header->frame.size()));
    // The limit stays small, so that the fuzzer explores instead of inflating.
    const uint32_t limit = std::min<uint32_t>(header->plain_size, 1u << 20);
    auto records = kvm::decompress_records(header->frame, limit);
    if (records) {
      require(records->size() <= limit);
      decode_all(*records, names);
    } else {
      require(records.error().message.rfind("zstd: ", 0) == 0);
    }
    if (auto area = kvm::RecordArea::stream(header->frame, limit)) {
      require(area->size() == limit);
      // A view from the middle first, then the whole: what is streamed is
      // at most what was asked for, and never more than the area.
      const kvm::Bytes middle = area->view(limit / 2, 64);
      require(middle.size() <= 64);
      const kvm::Bytes all = area->all();
      require(all.size() <= limit);
      if (records && records->size() == limit) {
        require(!area->damage());
        require(std::equal(all.begin(), all.end(), records->begin(), records->end()));
      } else {
        require(area->damage().has_value());
      }
    } else {
      require(!records || records->size() != limit);
    }
  }
  decode_all(file, names);
  return 0;
}
