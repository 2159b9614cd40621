// The layout file's parser over arbitrary text: it never throws, always
// gives percentages in 10..90, and reads back what layout_file_text writes
// for the result.
#include <cstdint>
#include <string_view>

#include "core/layout_file.h"
#include "fuzz/support/fuzz_input.h"

using kvm::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const kvm::LayoutConfig got = kvm::parse_layout(text);
  for (uint16_t v : {got.left_pct, got.matches_pct}) require(v >= 10 && v <= 90);
  require(kvm::parse_layout(kvm::layout_file_text(got)) == got);
  return 0;
}
