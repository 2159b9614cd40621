// Input events of the terminal: keys, mouse reports, resizes, focus changes
// and bracketed pastes, as plain values. The decoder (tui/decoder.h) makes
// them from bytes; the event sources (tui/backend.h) deliver them.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <variant>

namespace kvm::tui {

struct Modifiers {
  bool shift = false;
  bool control = false;
  bool alt = false;
  bool operator==(const Modifiers&) const = default;
};

// Keys that are not text. Other stands for any key this toolkit does not
// name (Begin, keypad specials, unknown escape sequences).
enum class NamedKey : uint8_t {
  Backspace, Enter, Left, Right, Up, Down, Home, End, PageUp, PageDown,
  Tab, BackTab, Delete, Insert, Esc, Other,
};

// A function key F1, F2, ...
struct FunctionKey {
  uint8_t number = 0;
  bool operator==(const FunctionKey&) const = default;
};

// A character (a Unicode scalar value) or a named or function key.
using KeyCode = std::variant<char32_t, NamedKey, FunctionKey>;

// Terminals without an extended keyboard protocol report presses only.
enum class KeyKind : uint8_t { Press, Repeat, Release };

// Control+letter arrives as the lower-case letter with `control` set
// (ctrl+c is 'c' + control); with Shift also held the letter is upper case
// ('C' + control + shift). Backspace comes as the named key whether the
// terminal sends 0x7F or 0x08.
struct KeyEvent {
  KeyCode code;
  Modifiers modifiers;
  KeyKind kind = KeyKind::Press;
  bool operator==(const KeyEvent&) const = default;
};

enum class MouseKind : uint8_t {
  Press, Release, Drag, Move, WheelUp, WheelDown, WheelLeft, WheelRight,
};

// The button of a press, release or drag; None for moves and the wheel.
// Back and Forward are the side buttons (8 and 9) that browsers go back and
// forward with; the buttons past them are None.
enum class MouseButton : uint8_t { None, Left, Right, Middle, Back, Forward };

// Column and row are 0-based cells from the top-left corner.
struct MouseEvent {
  MouseKind kind = MouseKind::Press;
  MouseButton button = MouseButton::None;
  uint16_t column = 0;
  uint16_t row = 0;
  Modifiers modifiers;
  bool operator==(const MouseEvent&) const = default;
};

// The terminal's new size in cells.
struct ResizeEvent {
  uint16_t width = 0;
  uint16_t height = 0;
  bool operator==(const ResizeEvent&) const = default;
};

struct FocusEvent {
  bool gained = false;
  bool operator==(const FocusEvent&) const = default;
};

// Text that arrived between the bracketed-paste markers.
struct PasteEvent {
  std::string text;
  bool operator==(const PasteEvent&) const = default;
};

// The process was stopped and continued (job control): what the screen
// shows is unknown, so the next frame repaints all of it.
struct ResumeEvent {
  bool operator==(const ResumeEvent&) const = default;
};

using Event = std::variant<KeyEvent, MouseEvent, ResizeEvent, FocusEvent, PasteEvent, ResumeEvent>;

// Shorthands for building events, mostly in tests and scripted sources.
inline KeyEvent key(char32_t ch, Modifiers m = {}) { return KeyEvent{ch, m}; }
inline KeyEvent key(NamedKey k, Modifiers m = {}) { return KeyEvent{k, m}; }
inline KeyEvent key(FunctionKey k, Modifiers m = {}) { return KeyEvent{k, m}; }
inline constexpr Modifiers kCtrl{.control = true};

}  // namespace kvm::tui

namespace kvm::tui {

// A readable form for test failures and debugging, e.g. "key ctrl+'c'",
// "mouse drag left at 10,4", "resize 80x24".
std::string describe(const Event& ev);
void PrintTo(const Event& ev, std::ostream* os);
inline void PrintTo(const KeyEvent& ev, std::ostream* os) { PrintTo(Event{ev}, os); }
inline void PrintTo(const MouseEvent& ev, std::ostream* os) { PrintTo(Event{ev}, os); }

}  // namespace kvm::tui
