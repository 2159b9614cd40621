/*
 * Divides one axis of a rectangle among the constraints, then places the parts edge to edge. Both
 * public functions get their sizes from distribute() and differ only in the axis they walk.
 */
#include "tui/split.h"

#include <algorithm>

namespace kvm::tui {
namespace {

// The sizes of the parts along an axis of `total` cells.
std::vector<uint16_t> distribute(uint16_t total, const std::vector<Constraint>& constraints) {
  std::vector<uint16_t> sizes;
  sizes.reserve(constraints.size());
  uint16_t left = total;
  size_t mins = 0;
  for (const Constraint& c : constraints) {
    // The cap keeps the subtraction below from wrapping and the sum of sizes within the total.
    const uint16_t take = std::min(c.value, left);
    sizes.push_back(take);
    left = static_cast<uint16_t>(left - take);
    if (c.kind == Constraint::Kind::Min) ++mins;
  }
  // Also keeps the division below from dividing by zero.
  if (mins == 0 || left == 0) return sizes;
  // Total 10 with length 3, min 2, min 2 leaves 3: share 1, extra 1, sizes 3, 4, 3.
  const uint16_t share = static_cast<uint16_t>(left / mins);
  size_t extra = left % mins;
  for (size_t i = 0; i < constraints.size(); ++i) {
    if (constraints[i].kind != Constraint::Kind::Min) continue;
    sizes[i] = static_cast<uint16_t>(sizes[i] + share + (extra > 0 ? 1 : 0));
    if (extra > 0) --extra;
  }
  return sizes;
}

}  // namespace

std::vector<Rect> split_vertical(Rect area, const std::vector<Constraint>& constraints) {
  std::vector<Rect> out;
  uint16_t y = area.y;
  for (uint16_t h : distribute(area.height, constraints)) {
    out.push_back(Rect{area.x, y, area.width, h});
    y = static_cast<uint16_t>(y + h);
  }
  return out;
}

std::vector<Rect> split_horizontal(Rect area, const std::vector<Constraint>& constraints) {
  std::vector<Rect> out;
  uint16_t x = area.x;
  for (uint16_t w : distribute(area.width, constraints)) {
    out.push_back(Rect{x, area.y, w, area.height});
    x = static_cast<uint16_t>(x + w);
  }
  return out;
}

}  // namespace kvm::tui
