// Editing the query and moving the entry, as the list machine (app.cpp)
// does it in every mode.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/app.h"
#include "util/utf8.h"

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

// A value that is no Unicode scalar would break the query's UTF-8; it is
// dropped.
inline void insert_char(Session& s, char32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return;
  std::string ch;
  append_utf8(ch, c);
  append_to_query(s, ch);
}

// A paste that is not UTF-8 is dropped whole.
inline void insert_text(Session& s, std::string_view text) {
  if (is_utf8(text)) append_to_query(s, text);
}

// Backspace: the query's last character, all its bytes.
inline void drop_last_char(std::string& text) {
  size_t n = text.size();
  while (n > 0 && (static_cast<uint8_t>(text[n - 1]) & 0xC0) == 0x80) --n;
  text.resize(n > 0 ? n - 1 : 0);
}

}  // namespace kvm::editing
