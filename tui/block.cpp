/*
 * Draws a pane's frame straight into a cell buffer, later writes overwriting earlier ones: rules
 * first, then sides, corners and title.
 */
#include "tui/block.h"

#include <string>

namespace kvm::tui {

// A 10x5 area at (0, 0) gives 8x3 at (1, 1); a width or height below 2 becomes 0 instead of
// wrapping around.
Rect inner(Rect area) {
  Rect r = area;
  r.x = area.x == UINT16_MAX ? area.x : static_cast<uint16_t>(area.x + 1);
  r.y = area.y == UINT16_MAX ? area.y : static_cast<uint16_t>(area.y + 1);
  r.width = area.width >= 2 ? static_cast<uint16_t>(area.width - 2) : 0;
  r.height = area.height >= 2 ? static_cast<uint16_t>(area.height - 2) : 0;
  return r;
}

void render(const Block& block, Rect area, Buffer& buf) {
  // The frame follows the clipped rectangle, so a pane reaching past the buffer still gets a
  // closed border at the buffer's edge.
  const Rect a = area.intersection(buf.area);
  if (a.empty()) return;
  const Style st = block.border_style;
  const uint16_t left = a.x, top = a.y;
  const uint16_t right = static_cast<uint16_t>(a.x + a.width - 1);
  const uint16_t bottom = static_cast<uint16_t>(a.y + a.height - 1);
  // The horizontal rules as one run each: one call per row, not per cell.
  std::string rule;
  // The rule character takes three bytes in UTF-8.
  rule.reserve(size_t{a.width} * 3);
  for (uint32_t x = left; x <= right; ++x) rule += "─";
  buf.set_string(left, top, rule, st);
  buf.set_string(left, bottom, rule, st);
  for (uint32_t y = top; y <= bottom; ++y) {
    buf.set_string(left, static_cast<uint16_t>(y), "│", st);
    buf.set_string(right, static_cast<uint16_t>(y), "│", st);
  }
  buf.set_string(left, top, "┌", st);
  buf.set_string(right, top, "┐", st);
  buf.set_string(left, bottom, "└", st);
  buf.set_string(right, bottom, "┘", st);
  if (a.width > 2)
    buf.set_string(static_cast<uint16_t>(left + 1), top, block.title, st,
                   static_cast<uint16_t>(a.width - 2));
}

}  // namespace kvm::tui
