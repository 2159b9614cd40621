// A rectangle of terminal cells: x, y, width, height, origin top-left, all
// unsigned 16-bit. Sums that could overflow are computed by the callers as
// their rules say (wrapping or saturating).
#pragma once

#include <cstdint>

namespace kvm::tui {

struct Rect {
  uint16_t x = 0;
  uint16_t y = 0;
  uint16_t width = 0;
  uint16_t height = 0;

  bool operator==(const Rect&) const = default;
  bool empty() const { return width == 0 || height == 0; }
  uint32_t area() const { return uint32_t{width} * height; }
  // x <= column < x + width and y <= row < y + height, ends saturating at 65535.
  bool contains(uint16_t column, uint16_t row) const {
    uint32_t right = uint32_t{x} + width, bottom = uint32_t{y} + height;
    if (right > 65535) right = 65535;
    if (bottom > 65535) bottom = 65535;
    return column >= x && column < right && row >= y && row < bottom;
  }
};

}  // namespace kvm::tui
