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
  // The cells that lie in both rectangles (zero-sized when none do).
  Rect intersection(Rect o) const {
    uint32_t x0 = x > o.x ? x : o.x, y0 = y > o.y ? y : o.y;
    uint32_t x1 = uint32_t{x} + width, y1 = uint32_t{y} + height;
    uint32_t ox1 = uint32_t{o.x} + o.width, oy1 = uint32_t{o.y} + o.height;
    if (ox1 < x1) x1 = ox1;
    if (oy1 < y1) y1 = oy1;
    if (x1 <= x0 || y1 <= y0) return Rect{static_cast<uint16_t>(x0), static_cast<uint16_t>(y0), 0, 0};
    return Rect{static_cast<uint16_t>(x0), static_cast<uint16_t>(y0),
                static_cast<uint16_t>(x1 - x0), static_cast<uint16_t>(y1 - y0)};
  }
};

}  // namespace kvm::tui
