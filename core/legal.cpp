/*
 * Presents texts linked into the program as read-only bytes, wrapping them afresh on each draw. A
 * draw wraps the text to the area inside the border, lowers the caller's scroll to what that line
 * count allows, then renders the block and the paragraph over it. Wrapping goes source line by
 * source line: each is split into its indentation and words, which are then packed into display
 * lines. Widths are counted in characters, not bytes, throughout. Apart from the document table,
 * built once, no state is kept between calls.
 */
#include "core/legal.h"

#include <cstddef>

#include "tui/block.h"
#include "tui/paragraph.h"
#include "tui/terminal.h"
#include "util/utf8.h"

extern "C" {
// Declared as arrays so that each name is itself an address; the length comes from the distance
// between the two, and no terminating zero is needed.
extern const char kvm_legal_license[], kvm_legal_license_end[];
extern const char kvm_legal_privacy[], kvm_legal_privacy_end[];
extern const char kvm_legal_sources[], kvm_legal_sources_end[];
extern const char kvm_legal_verify[], kvm_legal_verify_end[];
}

namespace kvm {
namespace {

std::string_view embedded(const char* begin, const char* end) {
  return std::string_view(begin, static_cast<size_t>(end - begin));
}

// A run of text with its length in characters, the unit of all wrapping.
struct Piece {
  std::string_view text;
  size_t chars = 0;
};

// Splits a source line into its leading whitespace and its words.
void split_line(std::string_view line, Piece& lead, std::vector<Piece>& words) {
  size_t pos = 0;
  lead = Piece{};
  while (pos < line.size()) {
    size_t next = pos;
    // The character is decoded through a copy of the position, so the first one that is not a
    // space is left for the word loop.
    if (!is_unicode_space(next_char(line, next))) break;
    pos = next;
    ++lead.chars;
  }
  lead.text = line.substr(0, pos);

  words.clear();
  while (pos < line.size()) {
    size_t next = pos;
    if (is_unicode_space(next_char(line, next))) {
      pos = next;
      continue;
    }
    Piece word;
    size_t start = pos;
    while (pos < line.size()) {
      next = pos;
      if (is_unicode_space(next_char(line, next))) break;
      pos = next;
      ++word.chars;
    }
    word.text = line.substr(start, pos - start);
    words.push_back(word);
  }
}

// Appends at least one display line to `out`. `width` must be at least 1, or the cutting loop
// below would never end.
void wrap_line(std::string_view line, size_t width, std::vector<std::string>& out) {
  Piece lead;
  std::vector<Piece> words;
  split_line(line, lead, words);
  if (words.empty()) {
    out.emplace_back();
    return;
  }
  // The indentation is kept only where it leaves room for at least one
  // character of text, so that a narrow screen still makes progress.
  const Piece indent = lead.chars + 1 < width ? lead : Piece{};

  // At width 10 an indentation of 8 is kept, while one of 9 is dropped.
  std::string current(indent.text);
  size_t current_chars = indent.chars;
  bool has_word = false;
  for (Piece word : words) {
    if (has_word && current_chars + 1 + word.chars <= width) {
      current += ' ';
      current += word.text;
      current_chars += 1 + word.chars;
      continue;
    }
    if (!has_word && indent.chars + word.chars <= width) {
      current += word.text;
      current_chars += word.chars;
      has_word = true;
      continue;
    }
    // When the very first word is too long, there is no finished line yet, and pushing here would
    // emit one holding only the indentation.
    if (has_word) out.push_back(std::move(current));
    const size_t room = width - indent.chars;
    // With width 10 and an indentation of 2, a word of 20 characters gives two pieces of 8. The
    // remaining 4 stay in `current`, so that the next word can join them.
    while (word.chars + indent.chars > width) {
      size_t cut = byte_offset_of_chars(word.text, room);
      std::string piece(indent.text);
      piece += word.text.substr(0, cut);
      out.push_back(std::move(piece));
      word.text.remove_prefix(cut);
      word.chars -= room;
    }
    // Also gives `current` a known value again after it was moved from.
    current.assign(indent.text);
    current += word.text;
    current_chars = indent.chars + word.chars;
    has_word = true;
  }
  out.push_back(std::move(current));
}

}  // namespace

const std::array<LegalDocument, kLegalDocumentCount>& legal_documents() {
  static const std::array<LegalDocument, kLegalDocumentCount> docs = {{
      {"Kvorrimelatuna License Agreement", "License",
       embedded(kvm_legal_license, kvm_legal_license_end)},
      {"Privacy Policy", "Privacy", embedded(kvm_legal_privacy, kvm_legal_privacy_end)},
      {"Attribution and Data Sources", "Sources",
       embedded(kvm_legal_sources, kvm_legal_sources_end)},
      {"Verifying Your Download", "Verify", embedded(kvm_legal_verify, kvm_legal_verify_end)},
  }};
  return docs;
}

uint8_t next_legal_doc(uint8_t index) {
  return static_cast<uint8_t>((index + 1) % kLegalDocumentCount);
}

std::string legal_viewer_title(const LegalDocument& doc, uint16_t width) {
  const std::string title(doc.title);
  const std::string candidates[] = {
      " " + title + "  \u00B7  Tab: next document  \u00B7  Esc: close ",
      " " + title + "  \u00B7  Tab  \u00B7  Esc ",
  };
  // Longest first; the label is the fallback even where it does not fit either.
  for (const std::string& candidate : candidates) {
    // Two cells go to the border's corners.
    if (char_count(candidate) + 2 <= width) return candidate;
  }
  return " " + std::string(doc.label) + " ";
}

void draw_legal_viewer(tui::Frame& frame, const LegalDocument& doc, uint16_t& scroll,
                       tui::Rect area) {
  // Guards the subtractions below, which would otherwise go below zero.
  const bool too_small = area.width < 2 || area.height < 2;
  const uint16_t wrap_width = too_small ? 0 : area.width - 2;
  const size_t inner_height = too_small ? 0 : area.height - 2u;
  std::vector<std::string> wrapped = wrap_legal_text(doc.text, wrap_width);
  const size_t n = wrapped.size();
  // With 100 lines and 20 inner rows the limit is 80. An area too small to show text limits the
  // scroll only to the line count.
  const size_t max_scroll = too_small ? n : (n > inner_height ? n - inner_height : 0);
  if (scroll > max_scroll) scroll = static_cast<uint16_t>(max_scroll);

  tui::render(tui::Block{legal_viewer_title(doc, area.width), tui::Style{}}, area, frame.buffer);
  std::vector<tui::Line> lines;
  lines.reserve(n);
  for (std::string& text : wrapped) {
    lines.push_back(tui::Line{{tui::Span{std::move(text), tui::Style{}}}});
  }
  tui::render(tui::Paragraph{lines, scroll, tui::Style{}}, tui::inner(area),
              frame.buffer);
}

std::vector<std::string> wrap_legal_text(std::string_view text, uint16_t width) {
  // A width of 0 would leave no room for a character, and cutting a word would make no progress.
  const size_t w = width == 0 ? 1 : width;
  std::vector<std::string> out;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Only a carriage return directly before a line feed is dropped here, not one ending the text.
    if (!line.empty() && line.back() == '\r' && end != std::string_view::npos) {
      line.remove_suffix(1);
    }
    wrap_line(line, w, out);
  }
  return out;
}

}  // namespace kvm
