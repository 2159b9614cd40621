/*
 * Translates terminal input into Actions and changes nothing itself. handle_key sorts a key event
 * by the type of its code into character_key, named_key or the F1 case, and handle_paste reduces
 * pasted text to what the query can hold. The App's state matters in one place, quit_or_escape,
 * where the same key either closes something or quits.
 */
#include "app/keys.h"

#include <string_view>

#include "util/utf8.h"

namespace kvm {

namespace {

// Esc and ctrl+c close what covers the entry (the legal viewer, the
// inflection table) before they quit.
KeyResult quit_or_escape(const App& app) {
  if (app.legal_document || app.help_open || shows_table(app)) return Action{action::Escape{}};
  return KeyQuit{};
}

KeyResult character_key(const App& app, char32_t ch, bool control) {
  // A character that arrives with control held is never text, whatever the
  // keyboard layout made of it; only a few lower-case letters mean anything.
  if (!control) return Action{action::InsertChar{ch}};
  // Only lower case is matched, so control with `C` is ignored. Alt is not passed in: alt with a
  // letter types that letter.
  switch (ch) {
    case U'c': return quit_or_escape(app);
    case U'e': return Action{action::ToggleEnglish{}};
    case U'f': return Action{action::ToggleFullscreen{}};
    case U'g': return Action{action::ToggleTable{}};
    case U'l': return Action{action::Legal{}};
    case U'o': return Action{action::Copy{CopyWhat::Headword}};
    case U't': return Action{action::ToggleCompact{}};
    case U'u': return Action{action::ClearQuery{}};
    case U'w': return Action{action::DeleteWord{}};
    case U'y': return Action{action::Copy{CopyWhat::Entry}};
    case U'z': return KeySuspend{};
    default: return KeyIgnored{};
  }
}

KeyResult named_key(const App& app, tui::NamedKey key, tui::Modifiers mods) {
  using editing::CursorMove;
  using tui::NamedKey;
  const bool control = mods.control;
  switch (key) {
    case NamedKey::Esc: return quit_or_escape(app);
    case NamedKey::Backspace:
      // Alt is tested before the plain meaning, here and for Left and Right. Control makes no
      // difference to these keys, so ctrl+Backspace deletes as Backspace does.
      if (mods.alt) return Action{action::DeleteWord{}};
      return Action{action::Backspace{}};
    case NamedKey::Delete: return Action{action::DeleteForward{}};
    case NamedKey::Left:
      if (mods.alt) return Action{action::Back{}};
      return Action{action::MoveCursor{CursorMove::Left}};
    case NamedKey::Right:
      if (mods.alt) return Action{action::Forward{}};
      return Action{action::MoveCursor{CursorMove::Right}};
    case NamedKey::Home: return Action{action::MoveCursor{CursorMove::Home}};
    case NamedKey::End: return Action{action::MoveCursor{CursorMove::End}};
    case NamedKey::PageUp: return Action{action::Page{-1}};
    case NamedKey::PageDown: return Action{action::Page{+1}};
    case NamedKey::Enter: return Action{action::Enter{}};
    case NamedKey::Tab: return Action{action::Tab{}};
    case NamedKey::Up:
      // Control turns the arrows from the selection to the entry's text; the sign gives the
      // direction in both cases, -1 for up and +1 for down.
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
  // Terminals may also report a key's release; without this test one keystroke could act twice.
  if (key.kind != tui::KeyKind::Press) return KeyIgnored{};
  bool control = key.modifiers.control;
  if (const auto* ch = std::get_if<char32_t>(&key.code))
    return character_key(app, *ch, control);
  if (const auto* named = std::get_if<tui::NamedKey>(&key.code))
    return named_key(app, *named, key.modifiers);
  if (const auto* f = std::get_if<tui::FunctionKey>(&key.code); f && f->number == 1)
    return Action{action::Help{}};
  return KeyIgnored{};  // the other function keys
}

std::optional<Action> handle_paste(const tui::PasteEvent& paste) {
  std::string_view in = paste.text;
  auto is_break = [](char c) { return c == '\r' || c == '\n'; };
  while (!in.empty() && is_break(in.front())) in.remove_prefix(1);
  while (!in.empty() && is_break(in.back())) in.remove_suffix(1);
  std::string text;
  size_t chars = 0;
  // The limit counts the characters kept, not the bytes read, so dropped ones do not use it up.
  for (size_t i = 0; i < in.size() && chars < kMaxQueryChars;) {
    // One character, or one byte that begins none.
    size_t len = utf8_seq_len(static_cast<uint8_t>(in[i]));
    // The length is tested first because substr would silently shorten a sequence cut off by the
    // end of the paste. Only one byte is skipped on failure, so reading resumes at the next valid
    // character: the bytes `a`, 0xFF, `b` give "ab".
    if (i + len > in.size() || check_utf8(in.substr(i, len))) {
      ++i;
      continue;
    }
    const std::string_view ch = in.substr(i, len);
    size_t pos = 0;
    const char32_t c = next_char(ch, pos);
    i += len;
    // The CR is passed over and the LF after it makes the space: "talo\r\nauto\n" becomes "talo
    // auto", its last break already trimmed above. A CR on its own makes the space itself.
    if (c == '\r' && i < in.size() && in[i] == '\n') continue;  // CR LF: one break
    if (c == '\r' || c == '\n' || c == '\t') {
      text += ' ';
    } else if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
      continue;
    } else {
      text += ch;
    }
    ++chars;
  }
  // A paste of nothing but line breaks or control characters gives no Action, so it neither edits
  // the query nor starts a search.
  if (text.empty()) return std::nullopt;
  return Action{action::InsertText{std::move(text)}};
}

}  // namespace kvm
