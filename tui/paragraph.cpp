/*
 * Lays the base style over the clipped area, then draws the lines on top.
 */
#include "tui/paragraph.h"

namespace kvm::tui {

void render(const Paragraph& p, Rect area, Buffer& buf) {
  const Rect a = area.intersection(buf.area);
  if (a.empty()) return;
  buf.set_style(a, p.style);
  for (uint32_t row = 0; row < a.height; ++row) {
    const size_t index = size_t{p.scroll} + row;
    // A scroll past the last line leaves only the style.
    if (index >= p.lines.size()) break;
    buf.set_line(a.x, static_cast<uint16_t>(a.y + row), p.lines[index], a.width, p.style);
  }
}

}  // namespace kvm::tui
