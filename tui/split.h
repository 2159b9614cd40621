// Splitting a rectangle into stacked (vertical) or side-by-side
// (horizontal) parts by fixed-length and minimum constraints.
//
// The rule, small and predictable:
//  1. In order, each constraint takes its value (the length, or the
//     minimum), but no more than what is left; earlier constraints win when
//     space is short, later ones then get 0.
//  2. What is left after that goes to the minimum constraints, shared
//     equally, the first ones getting one more cell when it does not divide
//     evenly. With no minimum constraint it stays unused after the last part.
//  3. The parts follow each other from the top (left) edge, each spanning
//     the full width (height) of the area.
#pragma once

#include <cstdint>
#include <vector>

#include "tui/rect.h"

namespace kvm::tui {

struct Constraint {
  enum class Kind : uint8_t { Length, Min };
  Kind kind = Kind::Length;
  uint16_t value = 0;

  static Constraint length(uint16_t n) { return {Kind::Length, n}; }
  static Constraint min(uint16_t n) { return {Kind::Min, n}; }
  bool operator==(const Constraint&) const = default;
};

// One rectangle per constraint, in order.
std::vector<Rect> split_vertical(Rect area, const std::vector<Constraint>& constraints);
std::vector<Rect> split_horizontal(Rect area, const std::vector<Constraint>& constraints);

}  // namespace kvm::tui
