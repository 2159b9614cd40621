// The four documents of the legal viewer (licence, privacy policy, data
// sources, download verification), compiled in from data/*.txt, and the
// wrapping of their text to the screen width. Opening, closing and scrolling
// the viewer are the App's; this module draws a document at a scroll.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tui/rect.h"

namespace kvm {

namespace tui {
struct Frame;
}

struct LegalDocument {
  std::string_view title;  // long title, shown in the viewer's border
  std::string_view label;  // short name, when the title does not fit
  std::string_view text;   // UTF-8 with line-feed line ends
};

inline constexpr uint8_t kLegalDocumentCount = 4;

// License, Privacy, Sources, Verify, in this order. The views point into the
// program's read-only data and stay valid for the whole run.
const std::array<LegalDocument, kLegalDocumentCount>& legal_documents();

// 0 -> 1 -> 2 -> 3 -> 0.
uint8_t next_legal_doc(uint8_t index);

// The viewer's border title for an area `width` cells wide: the title with
// the keys spelled out, the title with the keys named, or the label alone.
std::string legal_viewer_title(const LegalDocument& doc, uint16_t width);

// Draws `doc` over `area` (the whole frame): a bordered block with the
// title for that width, and the text wrapped to the inner width from line
// `scroll` on. A scroll beyond the point where the last line stands on the
// last inner row is lowered to it.
void draw_legal_viewer(tui::Frame& frame, const LegalDocument& doc, uint16_t& scroll,
                       tui::Rect area);

// The display lines of `text` at `width` characters (at least 1): words
// placed greedily, each continuation line repeating the source line's leading
// whitespace when that leaves room for a character, words longer than a line
// cut into pieces.
std::vector<std::string> wrap_legal_text(std::string_view text, uint16_t width);

}  // namespace kvm
