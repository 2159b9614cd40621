/*
 * Turns an event into one line of readable text by testing which alternative the variant holds;
 * key events go through a helper of their own, and keys and mouse reports share the same modifier
 * prefix.
 */
#include "tui/event.h"

#include <ostream>

#include "util/utf8.h"

namespace kvm::tui {
namespace {

// The order is fixed, so control and shift together always give "ctrl+shift+", and no modifiers
// give an empty string.
std::string modifier_prefix(Modifiers m) {
  std::string out;
  if (m.control) out += "ctrl+";
  if (m.alt) out += "alt+";
  if (m.shift) out += "shift+";
  return out;
}

// The enumerator's value is the array index, so the names must stay in the order of NamedKey in
// tui/event.h, and a new key needs its entry at the same position.
const char* name_of(NamedKey k) {
  static constexpr const char* kNames[] = {
      "Backspace", "Enter", "Left", "Right", "Up", "Down", "Home", "End", "PageUp",
      "PageDown", "Tab", "BackTab", "Delete", "Insert", "Esc", "Other"};
  return kNames[static_cast<size_t>(k)];
}

const char* name_of(MouseKind k) {
  static constexpr const char* kNames[] = {"press", "release", "drag", "move",
                                           "wheel up", "wheel down", "wheel left", "wheel right"};
  return kNames[static_cast<size_t>(k)];
}

const char* name_of(MouseButton b) {
  static constexpr const char* kNames[] = {"none", "left", "right", "middle", "back", "forward"};
  return kNames[static_cast<size_t>(b)];
}

std::string describe_key(const KeyEvent& k) {
  std::string out = "key " + modifier_prefix(k.modifiers);
  if (const char32_t* c = std::get_if<char32_t>(&k.code)) {
    out += '\'';
    if (*c < 0x20 || *c == 0x7f) out += "U+" + std::to_string(static_cast<uint32_t>(*c));
    else append_utf8(out, *c);
    out += '\'';
  } else if (const NamedKey* n = std::get_if<NamedKey>(&k.code)) {
    out += name_of(*n);
  } else {
    // FunctionKey is the one alternative left here, so std::get cannot throw; number 5 gives "F5".
    out += "F" + std::to_string(std::get<FunctionKey>(k.code).number);
  }
  if (k.kind == KeyKind::Repeat) out += " (repeat)";
  if (k.kind == KeyKind::Release) out += " (release)";
  return out;
}

}  // namespace

std::string describe(const Event& ev) {
  if (const KeyEvent* k = std::get_if<KeyEvent>(&ev)) return describe_key(*k);
  // Wheel and move events carry no button and still print it, as in "mouse wheel up none at 3,7".
  if (const MouseEvent* m = std::get_if<MouseEvent>(&ev))
    return "mouse " + modifier_prefix(m->modifiers) + name_of(m->kind) + " " + name_of(m->button) +
           " at " + std::to_string(m->column) + "," + std::to_string(m->row);
  if (const ResizeEvent* r = std::get_if<ResizeEvent>(&ev))
    return "resize " + std::to_string(r->width) + "x" + std::to_string(r->height);
  if (const FocusEvent* f = std::get_if<FocusEvent>(&ev)) return f->gained ? "focus gained" : "focus lost";
  if (std::holds_alternative<ResumeEvent>(ev)) return "resumed";
  // Only the size is printed, in bytes rather than characters. A new alternative in Event needs
  // its own test above, or std::get throws here.
  return "paste of " + std::to_string(std::get<PasteEvent>(ev).text.size()) + " bytes";
}

// Event is an alias of std::variant, but its type arguments let an unqualified call find this
// overload in their namespace.
void PrintTo(const Event& ev, std::ostream* os) { *os << describe(ev); }

}  // namespace kvm::tui
