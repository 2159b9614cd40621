// The key help overlay (F1): the key table (app/key_help.h) as --help prints
// it, wrapped to the screen's width, over the whole screen in the documents'
// viewer style (a plain border, a title naming the key that closes it, the
// text scrolled as the documents are).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tui/rect.h"
#include "tui/terminal.h"

namespace kvm {

// The overlay's lines inside a border `width` cells wide.
std::vector<std::string> help_viewer_lines(uint16_t width);

// Draws the overlay over `area`, lowering `scroll` to where the last line
// stands on the last inner row.
void draw_help_viewer(tui::Frame& frame, uint16_t& scroll, tui::Rect area);

}  // namespace kvm
