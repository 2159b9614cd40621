// Styles and styled text: the named colours and text attributes of the
// toolkit, spans (text plus style) and lines (a row of spans). Plain values;
// widgets render them into a buffer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvm::tui {

// Named foreground colours. Reset is the terminal's default colour.
enum class Color : uint8_t { Reset, Red, Cyan, Yellow, DarkGray };

// Text attributes, a bit set.
enum Modifier : uint8_t {
  kNoModifier = 0,
  kBold = 1 << 0,
  kDim = 1 << 1,
  kUnderlined = 1 << 2,
  kReversed = 1 << 3,
};

struct Style {
  Color fg = Color::Reset;
  uint8_t modifiers = kNoModifier;

  bool operator==(const Style&) const = default;
  Style with_fg(Color c) const { return Style{c, modifiers}; }
  Style with(uint8_t m) const { return Style{fg, static_cast<uint8_t>(modifiers | m)}; }
  // `other` drawn over this style: its colour wins unless it is Reset, its
  // attributes are added.
  Style patched(Style other) const {
    return Style{other.fg == Color::Reset ? fg : other.fg,
                 static_cast<uint8_t>(modifiers | other.modifiers)};
  }
};

struct Span {
  std::string text;
  Style style;
  bool operator==(const Span&) const = default;
};

struct Line {
  std::vector<Span> spans;
  bool operator==(const Line&) const = default;
};

}  // namespace kvm::tui
