// Block: the frame around a pane. A plain single-line border on all four
// sides ("┌┐└┘│─") with a title drawn over the top border from its second
// cell on, cut before the top-right corner; the border style applies to the
// border and the title. The inside is left as it is.
#pragma once

#include <string>

#include "tui/buffer.h"

namespace kvm::tui {

struct Block {
  std::string title;
  Style border_style;
};

// `area` less one cell on every side (zero-sized when it is narrower or
// lower than 3).
Rect inner(Rect area);

// Draws the block over the part of `area` that lies in the buffer.
void render(const Block& block, Rect area, Buffer& buf);

}  // namespace kvm::tui
