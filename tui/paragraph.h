// Paragraph: styled lines shown from a scroll offset, one line per row, no
// wrapping; a line wider than the area is cut at its right edge. The lines
// are borrowed from the caller for the duration of render().
#pragma once

#include <cstdint>
#include <span>

#include "tui/buffer.h"

namespace kvm::tui {

struct Paragraph {
  std::span<const Line> lines;
  uint16_t scroll = 0;  // index of the first line shown
  Style style;          // patched over the whole area; spans are patched over it
};

void render(const Paragraph& p, Rect area, Buffer& buf);

}  // namespace kvm::tui
