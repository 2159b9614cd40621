/*
 * Edits the query as UTF-8 bytes in steps of whole code points. The cursor is kept as query_tail,
 * the number of bytes after it, so an edit first takes the byte offset from query_cursor, then
 * changes the string and leaves a tail that fits the new length. Partial deletions all go through
 * erase, and insertions through insert_at_cursor, which also bounds the length.
 */
#include "app/editing.h"

#include "app/app.h"
#include "util/utf8.h"

namespace kvm::editing {

namespace {

// Continuation bytes have the top bits 10: in "ä" (C3 A4), A4 & C0 is 80, while the lead byte C3
// gives C0.
bool is_continuation(char c) { return (static_cast<uint8_t>(c) & 0xC0) == 0x80; }

// The start of the character that ends at `at`.
size_t previous_char_start(std::string_view text, size_t at) {
  if (at == 0) return 0;
  size_t i = at - 1;
  while (i > 0 && is_continuation(text[i])) --i;
  return i;
}

// The end of the character that starts at `at`.
size_t next_char_end(std::string_view text, size_t at) {
  if (at >= text.size()) return text.size();
  size_t i = at + 1;
  while (i < text.size() && is_continuation(text[i])) ++i;
  return i;
}

// Needs `at` > 0; the loops that call it test that first.
bool space_before(std::string_view text, size_t at) {
  size_t pos = previous_char_start(text, at);
  return is_unicode_space(next_char(text, pos));
}

// Removes the bytes [from, to) of the query; the cursor keeps its place
// among the characters that stay.
void erase(Session& s, size_t from, size_t to) {
  const size_t cursor = query_cursor(s);
  s.query.erase(from, to - from);
  // Erasing [2, 5) of 8 bytes leaves a cursor at 1 alone, moves one at 7 to 4, and pulls one at 3
  // back to 2.
  const size_t new_cursor = cursor <= from ? cursor : cursor >= to ? cursor - (to - from) : from;
  s.query_tail = s.query.size() - new_cursor;
}

}  // namespace

void insert_at_cursor(Session& s, std::string_view text) {
  const size_t have = char_count(s.query);
  if (have >= kMaxQueryChars) return;
  const size_t at = query_cursor(s);
  s.query_tail = s.query.size() - at;  // what stands after the cursor stays after it
  // The room left is counted in characters but substr takes bytes, hence the conversion.
  s.query.insert(at, text.substr(0, byte_offset_of_chars(text, kMaxQueryChars - have)));
}

void insert_char(Session& s, char32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return;
  std::string ch;
  append_utf8(ch, c);
  insert_at_cursor(s, ch);
}

void insert_text(Session& s, std::string_view text) {
  if (is_utf8(text)) insert_at_cursor(s, text);
}

void delete_before_cursor(Session& s) {
  const size_t at = query_cursor(s);
  if (at > 0) erase(s, previous_char_start(s.query, at), at);
}

bool delete_after_cursor(Session& s) {
  const size_t at = query_cursor(s);
  if (at >= s.query.size()) return false;
  erase(s, at, next_char_end(s.query, at));
  return true;
}

bool delete_word_before_cursor(Session& s) {
  const size_t at = query_cursor(s);
  // With the cursor at the end of "foo bar  " (9 bytes), the first loop moves `from` to 7 and the
  // second to 4, so "foo " remains.
  size_t from = at;
  while (from > 0 && space_before(s.query, from)) from = previous_char_start(s.query, from);
  while (from > 0 && !space_before(s.query, from)) from = previous_char_start(s.query, from);
  if (from == at) return false;
  erase(s, from, at);
  return true;
}

bool clear_query(Session& s) {
  s.query_tail = 0;
  if (s.query.empty()) return false;
  s.query.clear();
  return true;
}

bool move_cursor(Session& s, CursorMove move) {
  const size_t at = query_cursor(s);
  size_t to = at;
  switch (move) {
    case CursorMove::Left: to = previous_char_start(s.query, at); break;
    case CursorMove::Right: to = next_char_end(s.query, at); break;
    case CursorMove::Home: to = 0; break;
    case CursorMove::End: to = s.query.size(); break;
  }
  s.query_tail = s.query.size() - to;
  return to != at;
}

}  // namespace kvm::editing
