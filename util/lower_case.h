// Lower-casing of UTF-8 text by the Unicode simple case mapping, one scalar
// value at a time (no length-changing special cases, no locale). The English
// index stores its keys this way and the English search folds what is typed
// the same way, so that both sides agree byte for byte.
#pragma once

#include <string>
#include <string_view>

namespace kvm {

// `text` with every scalar value mapped to its simple lower-case form; bytes
// that are not valid UTF-8 are copied unchanged.
std::string lower_case(std::string_view text);

// The same, into `out` (replacing its contents), for callers that reuse one
// buffer per keystroke.
void lower_case_into(std::string_view text, std::string& out);

}  // namespace kvm
