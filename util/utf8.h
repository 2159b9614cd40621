// UTF-8 validation with exact error texts, character counting and the
// Unicode White_Space property. Counts are of Unicode scalar values.
#pragma once

#include <array>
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

// UTF-8 validation one byte at a time, for text that is built a byte at a
// time (keys spelled out by a walk over an index): the state after a prefix,
// advanced by the next byte. Text is valid exactly when the state after its
// last byte is kUtf8Accept; kUtf8Reject, once reached, stays. Accepts what
// check_utf8 accepts; it does not say where or why text fails (check_utf8
// does).
enum Utf8State : uint8_t {
  kUtf8Accept = 0,  // between characters
  kUtf8Need1,       // one continuation byte (80..BF) to go
  kUtf8Need2,       // two to go
  kUtf8Need3,       // three to go
  kUtf8AfterE0,     // E0: the next byte is A0..BF, then one more
  kUtf8AfterED,     // ED: 80..9F, then one more (no surrogates)
  kUtf8AfterF0,     // F0: 90..BF, then two more
  kUtf8AfterF4,     // F4: 80..8F, then two more (nothing past U+10FFFF)
  kUtf8Reject,
  kUtf8StateCount,
};

namespace utf8_detail {
constexpr std::array<std::array<uint8_t, 256>, kUtf8StateCount> make_steps() {
  std::array<std::array<uint8_t, 256>, kUtf8StateCount> t{};
  for (auto& row : t) row.fill(kUtf8Reject);
  for (unsigned b = 0; b < 0x80; ++b) t[kUtf8Accept][b] = kUtf8Accept;
  for (unsigned b = 0xC2; b <= 0xDF; ++b) t[kUtf8Accept][b] = kUtf8Need1;
  for (unsigned b = 0xE1; b <= 0xEF; ++b) t[kUtf8Accept][b] = kUtf8Need2;
  t[kUtf8Accept][0xE0] = kUtf8AfterE0;
  t[kUtf8Accept][0xED] = kUtf8AfterED;
  for (unsigned b = 0xF1; b <= 0xF3; ++b) t[kUtf8Accept][b] = kUtf8Need3;
  t[kUtf8Accept][0xF0] = kUtf8AfterF0;
  t[kUtf8Accept][0xF4] = kUtf8AfterF4;
  for (unsigned b = 0x80; b <= 0xBF; ++b) {
    t[kUtf8Need1][b] = kUtf8Accept;
    t[kUtf8Need2][b] = kUtf8Need1;
    t[kUtf8Need3][b] = kUtf8Need2;
  }
  for (unsigned b = 0xA0; b <= 0xBF; ++b) t[kUtf8AfterE0][b] = kUtf8Need1;
  for (unsigned b = 0x80; b <= 0x9F; ++b) t[kUtf8AfterED][b] = kUtf8Need1;
  for (unsigned b = 0x90; b <= 0xBF; ++b) t[kUtf8AfterF0][b] = kUtf8Need2;
  for (unsigned b = 0x80; b <= 0x8F; ++b) t[kUtf8AfterF4][b] = kUtf8Need2;
  return t;
}
inline constexpr std::array<std::array<uint8_t, 256>, kUtf8StateCount> kSteps = make_steps();
}  // namespace utf8_detail

inline Utf8State utf8_step(Utf8State state, uint8_t byte) {
  return static_cast<Utf8State>(utf8_detail::kSteps[state][byte]);
}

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
