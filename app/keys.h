// Keyboard handling: turns one key event into quit, an Action, or nothing.
// It reads only whether the legal viewer is open; what a key does in each
// mode follows from the Action and apply().
#pragma once

#include <variant>

#include "app/app.h"
#include "tui/event.h"

namespace kvm {

struct KeyIgnored {
  bool operator==(const KeyIgnored&) const = default;
};
struct KeyQuit {
  bool operator==(const KeyQuit&) const = default;
};
using KeyResult = std::variant<KeyIgnored, KeyQuit, Action>;

KeyResult handle_key(const App& app, const tui::KeyEvent& key);

}  // namespace kvm
