/*
 * Validates, decodes, encodes and classifies UTF-8 text. Both check_utf8() overloads and as_utf8()
 * rest on one scanner, check(), which reports the first bad position. The counting and decoding
 * functions do no validation of their own and give meaningful results only on text that has passed
 * it.
 */
#include "util/utf8.h"

#include <utf8proc.h>

#include <cstdint>
#include <cstring>

namespace kvm {

std::string Utf8Error::text() const {
  if (error_len) {
    return "invalid utf-8 sequence of " + std::to_string(*error_len) +
           " bytes from index " + std::to_string(valid_up_to);
  }
  return "incomplete utf-8 byte sequence from index " +
         std::to_string(valid_up_to);
}

namespace {

bool is_cont(uint8_t b) { return (b & 0xC0) == 0x80; }

// The maximal-subpart rule: a lead byte followed by bytes that can still
// continue it counts as one invalid unit; the first byte that cannot ends it.
std::optional<Utf8Error> check(const uint8_t* p, size_t n) {
  size_t i = 0;
  while (i < n) {
    // Most text here is ASCII: eight bytes at a time while no high bit is set.
    while (i + 8 <= n) {
      // Copied with memcpy because p + i need not be aligned for a 64-bit read. The mask is the
      // same in every byte, so byte order does not matter.
      uint64_t word;
      std::memcpy(&word, p + i, 8);
      if (word & 0x8080808080808080u) break;
      i += 8;
    }
    // The eight-byte steps may have used up the text exactly, and p[i] would then lie past its
    // end.
    if (i == n) break;
    uint8_t b = p[i];
    if (b < 0x80) {
      ++i;
      continue;
    }
    size_t width;
    // Four lead bytes narrow the second byte: E0 and F0 to refuse overlong forms, ED to refuse
    // surrogates, F4 to stay within U+10FFFF.
    uint8_t lo = 0x80, hi = 0xBF;  // range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
      width = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      width = 3;
      if (b == 0xE0) lo = 0xA0;
      if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      width = 4;
      if (b == 0xF0) lo = 0x90;
      if (b == 0xF4) hi = 0x8F;
    } else {
      // Continuation bytes, C0, C1 and F5 to FF can begin no character.
      return Utf8Error{i, 1};
    }
    for (size_t k = 1; k < width; ++k) {
      // Running out of bytes is not the same as a wrong byte: E2 82 at the end is incomplete,
      // while E2 82 41 is an invalid sequence of 2 bytes, the k that were good.
      if (i + k >= n) return Utf8Error{i, std::nullopt};
      uint8_t c = p[i + k];
      bool good = (k == 1) ? (c >= lo && c <= hi) : is_cont(c);
      if (!good) return Utf8Error{i, static_cast<uint8_t>(k)};
    }
    i += width;
  }
  return std::nullopt;
}

}  // namespace

std::optional<Utf8Error> check_utf8(std::string_view bytes) {
  return check(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::optional<Utf8Error> check_utf8(std::span<const uint8_t> bytes) {
  return check(bytes.data(), bytes.size());
}

Result<std::string_view> as_utf8(std::span<const uint8_t> bytes) {
  if (auto e = check_utf8(bytes)) return e->to_error();
  return std::string_view(reinterpret_cast<const char*>(bytes.data()),
                          bytes.size());
}

size_t char_count(std::string_view text) {
  size_t n = 0;
  // Each character has exactly one byte that is not a continuation byte, so counting those needs
  // no decoding.
  for (char ch : text) n += !is_cont(static_cast<uint8_t>(ch));
  return n;
}

// `pos` must be less than text.size(), since the lead byte is read unchecked.
char32_t next_char(std::string_view text, size_t& pos) {
  auto b = static_cast<uint8_t>(text[pos]);
  size_t len = utf8_seq_len(b);
  if (pos + len > text.size()) len = text.size() - pos;
  char32_t c;
  switch (len) {
    case 1: c = b; break;
    case 2: c = b & 0x1F; break;
    case 3: c = b & 0x0F; break;
    default: c = b & 0x07; break;
  }
  // Each further byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82, then 0x20AC.
  for (size_t k = 1; k < len; ++k)
    c = (c << 6) | (static_cast<uint8_t>(text[pos + k]) & 0x3F);
  pos += len;
  return c;
}

size_t byte_offset_of_chars(std::string_view text, size_t n) {
  size_t pos = 0;
  while (n > 0 && pos < text.size()) {
    pos += utf8_seq_len(static_cast<uint8_t>(text[pos]));
    --n;
  }
  // The last step can pass the end when the text stops inside a character, so the result is capped
  // at its length.
  return pos < text.size() ? pos : text.size();
}

bool is_unicode_letter(char32_t c) {
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
      return true;
    default:
      return false;
  }
}

bool is_unicode_space(char32_t c) {
  switch (c) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20:
    case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029:
    case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      // The run of spaces U+2000 to U+200A; the zero-width space U+200B is not White_Space.
      return c >= 0x2000 && c <= 0x200A;
  }
}

// Picks the shortest form by range: U+00E9 becomes C3 A9. `c` must be a scalar value, as this is
// not checked here.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace kvm
