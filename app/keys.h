// Keyboard handling: turns one key event into quit, an Action, or nothing.
// It reads only whether the legal viewer, the key help or the inflection
// table is open (Esc then closes it instead of quitting); what a key does in
// each mode follows from the Action and apply().
#pragma once

#include <optional>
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
// ctrl+z: raw mode delivers it as a key, and it means what it means in a
// shell: stop the program (the main loop suspends it).
struct KeySuspend {
  bool operator==(const KeySuspend&) const = default;
};
using KeyResult = std::variant<KeyIgnored, KeyQuit, Action, KeySuspend>;

KeyResult handle_key(const App& app, const tui::KeyEvent& key);

// What a bracketed paste types: its text as one InsertText. Line breaks and
// tabs become spaces (those at either end of the paste, a copied line's own
// end, are dropped), other control characters and invalid UTF-8 are
// dropped, and the text is cut to kMaxQueryChars. Nothing when no character
// is left.
std::optional<Action> handle_paste(const tui::PasteEvent& paste);

}  // namespace kvm
