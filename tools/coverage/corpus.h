// The running text of a coverage measurement: the translated strings of
// gettext .mo catalogues, the text of HTML pages, or plain text, and the
// words of it as a reader would type them (letters, hyphens inside a word).
// Build-time only.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "util/error.h"

namespace kvm::tools {

// The translations of a .mo catalogue (every plural form; the header entry
// with the empty original left out). Errors: "not a .mo catalogue",
// "truncated .mo catalogue".
Result<std::vector<std::string>> mo_translations(std::span<const uint8_t> file);

// The text of an HTML page: tags, comments, scripts and styles removed,
// character references decoded.
std::string html_text(std::string_view html);

// The words of a text: white-space separated, stripped of the characters
// around them that are no letters, kept only when what remains is letters
// with single hyphens between them (so no digits, no symbols).
std::vector<std::string> text_words(std::string_view text);

}  // namespace kvm::tools
