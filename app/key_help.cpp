/*
 * Holds the table of keys and lays it out in two columns. key_help_text first finds the width of
 * the key column over all rows, then cuts each action at its own line breaks and has wrap_into
 * fold the pieces, and only then writes the row, because the keys share the first of those lines.
 * Widths are counted in characters, so the columns line up for text that takes one cell per
 * character.
 */
#include "app/key_help.h"

#include <algorithm>
#include <array>
#include <vector>

#include "util/utf8.h"

namespace kvm {

namespace {

// The array's size has to follow the rows: too small does not compile, but too large leaves empty
// rows at the end of the help.
constexpr std::array<KeyHelp, 26> kKeyHelp = {{
    {"typing, Backspace", "edit the word searched for, at the cursor"},
    {"Left, Right", "move the cursor in the word"},
    {"Home, End", "the cursor to the start or the end of the word"},
    {"Delete", "delete the character after the cursor"},
    {"ctrl+w, alt+Backspace", "delete the word before the cursor"},
    {"ctrl+u", "clear the word searched for"},
    {"Up, Down", "move the selection (scroll in full screen)"},
    {"ctrl+Up, ctrl+Down", "scroll the entry"},
    {"PageUp, PageDown", "scroll the entry (or the open document) by a page"},
    {"Tab", "switch between the two lists"},
    {"Enter", "matches: keep the entry, start a new word;\n"
              "inflections: search for the row's base word"},
    {"alt+Left, alt+Right", "back and forward through the entries chosen"},
    {"ctrl+y", "copy the entry to the clipboard as text"},
    {"ctrl+o", "copy the entry's headword to the clipboard"},
    {"ctrl+e", "English mode: type English, get Finnish headwords\n"
               "(Enter on one looks it up in Finnish); and back"},
    {"ctrl+f", "entry pane full screen and back"},
    {"ctrl+t", "entry pane: the whole expansion tree or the compact entry "
               "(kept in the layout file)"},
    {"ctrl+g", "the inflection table of the shown word, and back;\n"
               "Esc closes it too; click a form to search for it"},
    {"ctrl+l", "licence, privacy, sources and verification documents\n"
               "(Tab: the next one)"},
    {"F1", "this list of keys (Esc closes it)"},
    {"Esc, ctrl+c", "quit (close the documents, the keys or the table when open)"},
    {"ctrl+z", "suspend to the shell (fg brings the program back)"},
    {"click", "a row: select it; a link: search for it; the entry pane's "
              "top border: full screen and back"},
    {"mouse wheel", "scroll the entry"},
    {"back, forward buttons", "back and forward, as alt+Left and alt+Right"},
    {"drag a border", "resize the panes"},
}};

// Words of `line` in lines of at most `width` columns (a longer word gets
// a line of its own).
void wrap_into(std::string_view line, size_t width, std::vector<std::string>& out) {
  std::string current;
  size_t current_width = 0;
  size_t pos = 0;
  while (pos < line.size()) {
    const size_t end = std::min(line.find(' ', pos), line.size());
    const std::string_view word = line.substr(pos, end - pos);
    pos = end + 1;
    // Spaces in a row give empty words; skipping them turns the run into a single space.
    if (word.empty()) continue;
    const size_t w = char_count(word);
    // The 1 is the space between words. At width 10, "keep the" takes 8 and "entry" would make it
    // 14, so "entry" begins a new line. An empty line takes a word of any length.
    if (!current.empty() && current_width + 1 + w > width) {
      out.push_back(std::move(current));
      current.clear();
      current_width = 0;
    }
    if (!current.empty()) {
      current += ' ';
      ++current_width;
    }
    current += word;
    current_width += w;
  }
  if (!current.empty()) out.push_back(std::move(current));
}

}  // namespace

std::span<const KeyHelp> key_help() { return kKeyHelp; }

std::string key_help_text(std::span<const KeyHelp> rows, size_t width) {
  size_t key_width = 19;
  for (const KeyHelp& row : rows) key_width = std::max(key_width, char_count(row.keys));
  const size_t indent = 2 + key_width + 2;
  // Comparing before subtracting keeps the unsigned result from wrapping round. The longest keys
  // in the table have 21 characters, so the indent is 25: width 80 leaves 55 for the action, while
  // a width under 35 still gives 10 and the lines may exceed it.
  const size_t action_width = width > indent + 10 ? width - indent : 10;
  std::string out;
  for (const KeyHelp& row : rows) {
    std::vector<std::string> lines;
    // The last piece ends at the size, and `end + 1` then passes it and stops the loop. An empty
    // piece adds no line, so two breaks together do not make a blank one.
    for (size_t pos = 0; pos <= row.action.size();) {
      const size_t end = std::min(row.action.find('\n', pos), row.action.size());
      wrap_into(row.action.substr(pos, end - pos), action_width, lines);
      pos = end + 1;
    }
    out += "  ";
    out += row.keys;
    for (size_t i = 0; i < lines.size(); ++i) {
      // At least two spaces remain, since key_width is no less than this row's own count: for
      // "Tab" the padding is 25 - 2 - 3 = 20.
      out += std::string(i == 0 ? indent - 2 - char_count(row.keys) : indent, ' ');
      out += lines[i];
      out += '\n';
    }
    if (lines.empty()) out += '\n';
  }
  return out;
}

}  // namespace kvm
