// Styled lines as plain text for a stream that is not the full-screen
// interface (standard output, a pager, a report): each span's text, with the
// SGR sequences of its style around it when colour is wanted.
#pragma once

#include <span>
#include <string>

#include "tui/style.h"

namespace kvm::tui {

// Each line ends in a newline; with `colour`, one sequence per run of equal
// style, and the style reset before every line break.
std::string styled_text(std::span<const Line> lines, bool colour);

}  // namespace kvm::tui
