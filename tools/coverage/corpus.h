// The running text of a coverage measurement: the translated strings of
// gettext .mo catalogues, the text of HTML pages, or plain text, and the
// words of it as a reader would type them (letters, hyphens inside a word).
// Build-time only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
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

// The texts of a file, read by its extension: the translations of a .mo
// catalogue, the text of an HTML page (an extension in `html_extensions`;
// the tools differ in which they take for one), or else the file as it
// stands. Each translation is a text of its own, so a reader can take the
// words of each alone. Errors: those of mo_translations.
Result<std::vector<std::string>> corpus_texts(
    const std::filesystem::path& path, std::span<const uint8_t> bytes,
    std::initializer_list<std::string_view> html_extensions);

// The words of a text: white-space separated, stripped of the characters
// around them that are no letters, kept only when what remains is letters
// with single hyphens between them (so no digits, no symbols).
std::vector<std::string> text_words(std::string_view text);

}  // namespace kvm::tools
