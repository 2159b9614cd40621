/*
 * Lower-cases text in one pass: ASCII bytes directly, everything else decoded, mapped and encoded
 * again through utf8proc. lower_case() wraps lower_case_into() with a fresh string.
 */
#include "util/lower_case.h"

#include <utf8proc.h>

namespace kvm {

void lower_case_into(std::string_view text, std::string& out) {
  // `text` must not view into `out`, which is emptied before `text` is read.
  out.clear();
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    const auto b = static_cast<unsigned char>(text[pos]);
    if (b < 0x80) {  // the common case, without a table lookup
      out.push_back(b >= 'A' && b <= 'Z' ? static_cast<char>(b + ('a' - 'A')) : text[pos]);
      ++pos;
      continue;
    }
    utf8proc_int32_t cp = 0;
    const utf8proc_ssize_t n =
        utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + pos),
                         static_cast<utf8proc_ssize_t>(text.size() - pos), &cp);
    // Only one byte is copied, so decoding is tried again at the very next one.
    if (n <= 0) {
      out.push_back(text[pos]);
      ++pos;
      continue;
    }
    utf8proc_uint8_t buf[4];
    const utf8proc_ssize_t m = utf8proc_encode_char(utf8proc_tolower(cp), buf);
    out.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(m));
    pos += static_cast<size_t>(n);
  }
}

std::string lower_case(std::string_view text) {
  std::string out;
  lower_case_into(text, out);
  return out;
}

}  // namespace kvm
