// UTF-8 validation with exact error texts, character counting and the
// Unicode White_Space property. Counts are of Unicode scalar values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "util/error.h"

namespace kvm {

struct Utf8Error {
  size_t valid_up_to = 0;           // where the valid prefix ends
  std::optional<uint8_t> error_len;  // 1..3 for an invalid sequence; absent when
                                     // the text ends inside a sequence that
                                     // could still be completed

  // "invalid utf-8 sequence of {} bytes from index {}" or
  // "incomplete utf-8 byte sequence from index {}".
  std::string text() const;
  Error to_error() const { return Error(text()); }
  bool operator==(const Utf8Error&) const = default;
};

// Absent when `bytes` is valid UTF-8.
std::optional<Utf8Error> check_utf8(std::string_view bytes);
std::optional<Utf8Error> check_utf8(std::span<const uint8_t> bytes);
inline bool is_utf8(std::string_view bytes) { return !check_utf8(bytes); }

// The view as text, or the decoding error as an Error value.
Result<std::string_view> as_utf8(std::span<const uint8_t> bytes);

// Number of scalar values in valid UTF-8 text.
size_t char_count(std::string_view text);

// Decodes the scalar value starting at `pos` of valid UTF-8 text and advances
// `pos` past it.
char32_t next_char(std::string_view text, size_t& pos);

// Byte length of the sequence whose lead byte is `lead` (1 for ASCII and for
// stray continuation bytes, so that walking never stalls).
inline size_t utf8_seq_len(uint8_t lead) {
  if (lead < 0xC0) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

// Byte offset of the first `n` characters of valid UTF-8 text (the whole
// length when it has fewer).
size_t byte_offset_of_chars(std::string_view text, size_t n);

// Unicode White_Space property.
bool is_unicode_space(char32_t c);

// A letter by its Unicode general category (Lu, Ll, Lt, Lm, Lo).
bool is_unicode_letter(char32_t c);

// Appends the UTF-8 encoding of `c`.
void append_utf8(std::string& out, char32_t c);

}  // namespace kvm
