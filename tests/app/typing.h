// Typing into the App in the tests of app/: text as the keys that insert
// it, one character at a time through the list machine.
#pragma once

#include <cstddef>
#include <string_view>

#include "app/app.h"
#include "util/utf8.h"

namespace kvm::testing {

inline void type(App& app, std::string_view text) {
  size_t pos = 0;
  while (pos < text.size()) kvm::apply(app, action::InsertChar{next_char(text, pos)});
}

}  // namespace kvm::testing
