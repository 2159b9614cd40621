// Editing the query at its cursor and moving the entry, as the list machine
// (app.cpp) does it in every mode. The cursor is the session's query_tail;
// with it at the end, where it always is unless Left or Home moved it,
// typing appends and Backspace removes the last character.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/session.h"

namespace kvm::editing {

// The visitor of an Action from one lambda per alternative.
template <class... Fs>
struct Overloaded : Fs... {
  using Fs::operator()...;
};
template <class... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

inline uint16_t add_saturating(uint16_t value, int32_t delta) {
  const int64_t v = int64_t{value} + delta;
  return static_cast<uint16_t>(std::clamp<int64_t>(v, 0, 65535));
}

// Typing and Backspace leave the full-screen view before editing the query.
inline void leave_fullscreen(Session& s) {
  if (s.entry_fullscreen) {
    s.entry_fullscreen = false;
    s.entry_scroll = 0;
  }
}

// Inserts `text` (valid UTF-8) at the cursor, as far as kMaxQueryChars
// allows; a character that would cross the bound is dropped with all after
// it. The cursor stays behind the inserted text.
void insert_at_cursor(Session& s, std::string_view text);

// A value that is no Unicode scalar would break the query's UTF-8; it is
// dropped.
void insert_char(Session& s, char32_t c);

// A paste that is not UTF-8 is dropped whole.
void insert_text(Session& s, std::string_view text);

// Backspace: the character before the cursor, all its bytes (none at the
// start of the query).
void delete_before_cursor(Session& s);

// Delete: the character after the cursor. Returns whether there was one.
bool delete_after_cursor(Session& s);

// ctrl+w, alt+Backspace: the white space before the cursor and the word
// before that, up to the white space in front of it. Returns whether
// anything was deleted.
bool delete_word_before_cursor(Session& s);

// ctrl+u: the whole query. Returns whether it held anything.
bool clear_query(Session& s);

enum class CursorMove : uint8_t { Left, Right, Home, End };

// Moves the cursor one character or to either end. Returns whether it moved.
bool move_cursor(Session& s, CursorMove move);

}  // namespace kvm::editing
