#include "app/keys.h"

namespace kvm {

namespace {

KeyResult quit_or_escape(const App& app) {
  if (app.legal_document) return Action{action::Escape{}};
  return KeyQuit{};
}

KeyResult character_key(const App& app, char32_t ch, bool control) {
  // A character that arrives with control held is never text, whatever the
  // keyboard layout made of it; only four lower-case letters mean anything.
  if (!control) return Action{action::InsertChar{ch}};
  switch (ch) {
    case U'c': return quit_or_escape(app);
    case U'e': return Action{action::ToggleEnglish{}};
    case U'f': return Action{action::ToggleFullscreen{}};
    case U'l': return Action{action::Legal{}};
    default: return KeyIgnored{};
  }
}

KeyResult named_key(const App& app, tui::NamedKey key, bool control) {
  using tui::NamedKey;
  switch (key) {
    case NamedKey::Esc: return quit_or_escape(app);
    case NamedKey::Backspace: return Action{action::Backspace{}};
    case NamedKey::Enter: return Action{action::Enter{}};
    case NamedKey::Tab: return Action{action::Tab{}};
    case NamedKey::Up:
      if (control) return Action{action::Scroll{-1}};
      return Action{action::Move{-1}};
    case NamedKey::Down:
      if (control) return Action{action::Scroll{+1}};
      return Action{action::Move{+1}};
    default: return KeyIgnored{};
  }
}

}  // namespace

KeyResult handle_key(const App& app, const tui::KeyEvent& key) {
  if (key.kind != tui::KeyKind::Press) return KeyIgnored{};
  bool control = key.modifiers.control;
  if (const auto* ch = std::get_if<char32_t>(&key.code))
    return character_key(app, *ch, control);
  if (const auto* named = std::get_if<tui::NamedKey>(&key.code))
    return named_key(app, *named, control);
  return KeyIgnored{};  // function keys
}

}  // namespace kvm
