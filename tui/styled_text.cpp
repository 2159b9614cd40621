#include "tui/styled_text.h"

#include "tui/sequences.h"
#include "tui/terminal.h"

namespace kvm::tui {

std::string styled_text(std::span<const Line> lines, bool colour) {
  std::string out;
  for (const Line& line : lines) {
    // No colour leaks into the next line of a pager or a line-by-line reader.
    Style current{};
    for (const Span& span : line.spans) {
      if (span.text.empty()) continue;
      if (colour && span.style != current) {
        if (current != Style{}) out += seq::kResetStyle;
        if (span.style != Style{}) append_sgr(out, span.style);
        current = span.style;
      }
      out += span.text;
    }
    if (current != Style{}) out += seq::kResetStyle;
    out += '\n';
  }
  return out;
}

}  // namespace kvm::tui
