/*
 * Checks the UTF-8 helpers from validation to decoding. The first test compares the error text for
 * broken input, including the byte index where the bad sequence starts. The others use valid text
 * to check counting, a round trip through append_utf8() and next_char(), byte offsets of
 * characters, and the white-space test on single code points.
 */
#include "util/utf8.h"

#include <gtest/gtest.h>

namespace kvm {
namespace {

TEST(Utf8Test, ErrorTexts) {
  struct Case {
    std::string bytes;
    std::string expected;  // empty: valid
  };
  // The byte count is the length of the part that was still valid: F0 9F 98 41 breaks at its
  // fourth byte, so 3. A sequence cut off by the end of the text is "incomplete" instead, as more
  // bytes could have finished it. In the mixed case the index is 8 + 2 + 8 = 18.
  const Case cases[] = {
      {"", ""},
      {"talo", ""},
      {"\xC3\xA4iti", ""},                   // äiti
      {"\xE2\x80\x9D", ""},                  // ”
      {"\xF0\x9F\x98\x80", ""},              // emoji
      {"\xF0\x9F\x98\x41", "invalid utf-8 sequence of 3 bytes from index 0"},
      {"\xC0\x80", "invalid utf-8 sequence of 1 bytes from index 0"},
      {"ab\x80", "invalid utf-8 sequence of 1 bytes from index 2"},
      {"a\xFF", "invalid utf-8 sequence of 1 bytes from index 1"},
      {"\xE2\x28\xA1", "invalid utf-8 sequence of 1 bytes from index 0"},
      {"\xE2\x82\x28", "invalid utf-8 sequence of 2 bytes from index 0"},
      {"\xED\xA0\x80", "invalid utf-8 sequence of 1 bytes from index 0"},  // surrogate
      {"\xE0\x80\x80", "invalid utf-8 sequence of 1 bytes from index 0"},  // overlong
      {"\xF4\x90\x80\x80", "invalid utf-8 sequence of 1 bytes from index 0"},  // > U+10FFFF
      {"\xF5\x80", "invalid utf-8 sequence of 1 bytes from index 0"},
      {"x\xC3", "incomplete utf-8 byte sequence from index 1"},
      {"x\xE2\x80", "incomplete utf-8 byte sequence from index 1"},
      {"\xF0\x9F\x98", "incomplete utf-8 byte sequence from index 0"},
      {"\xC3\xA4\xF0", "incomplete utf-8 byte sequence from index 2"},
      // Long ASCII runs are checked eight bytes at a time: a fault right
      // after one, inside the next eight, or in a short tail.
      {"0123456789abcdef\x80", "invalid utf-8 sequence of 1 bytes from index 16"},
      {"0123456\xE2\x82\x28xxxxxxxx", "invalid utf-8 sequence of 2 bytes from index 7"},
      {"01234567\xC3\xA4" "89abcdef" "\xC3", "incomplete utf-8 byte sequence from index 18"},
      {"01234567\xC3\xA4" "89abcdefghijklmnop\xC3\xA4", ""},
  };
  for (const auto& c : cases) {
    auto err = check_utf8(c.bytes);
    if (c.expected.empty()) {
      EXPECT_FALSE(err) << c.bytes;
    } else {
      // Stops the test before text() is called on an absent error.
      ASSERT_TRUE(err) << c.expected;
      EXPECT_EQ(err->text(), c.expected);
    }
  }
}

TEST(Utf8Test, CountsScalarValuesNotBytes) {
  EXPECT_EQ(char_count(""), 0u);
  EXPECT_EQ(char_count("talo"), 4u);
  EXPECT_EQ(char_count("\xC3\xA4\xC3\xB6"), 2u);       // äö
  // Seven characters in eight bytes, since the middle dot takes two.
  EXPECT_EQ(char_count(" kvm \xC2\xB7 "), 7u);        // middle dot
  EXPECT_EQ(char_count("\xF0\x9F\x98\x80!"), 2u);
}

TEST(Utf8Test, DecodesAndEncodesRoundTrip) {
  // Covers each encoded length, from one byte for 'a' to four for the emoji.
  const char32_t chars[] = {U'a', U'ä', U'·', U'”', U'\u3000', U'\U0001F600'};
  std::string s;
  for (char32_t c : chars) append_utf8(s, c);
  size_t pos = 0;
  // next_char() moves pos past the character it returns, so pos must finish at the end of the
  // string.
  for (char32_t c : chars) EXPECT_EQ(next_char(s, pos), c);
  EXPECT_EQ(pos, s.size());
  // 'a' takes one byte and 'ä' two, so two characters end at byte 3. A count beyond the text gives
  // its size.
  EXPECT_EQ(byte_offset_of_chars(s, 2), 3u);
  EXPECT_EQ(byte_offset_of_chars(s, 99), s.size());
}

TEST(Utf8Test, WhiteSpaceProperty) {
  for (char32_t c : {U'\t', U'\n', U'\v', U'\f', U'\r', U' ', U'\u0085',
                     U'\u00A0', U'\u1680', U'\u2000', U'\u200A', U'\u2028',
                     U'\u2029', U'\u202F', U'\u205F', U'\u3000'})
    EXPECT_TRUE(is_unicode_space(c)) << static_cast<uint32_t>(c);
  // Near misses: U+200B comes right after the space U+200A and has "space" in its name, but lacks
  // the property.
  for (char32_t c : {U'a', U'-', U'\u200B', U'\u180E', U'\uFEFF', U'\u00B7', U'\0'})
    EXPECT_FALSE(is_unicode_space(c)) << static_cast<uint32_t>(c);
}

}  // namespace
}  // namespace kvm
