// The cell buffer: a rectangle of the screen and a flat, row-major vector of
// cells. Widgets draw into a buffer and never write to the terminal; the
// Terminal (tui/terminal.h) compares two buffers and writes the difference.
//
// A character takes its display width in cells (utf8proc_charwidth): a
// wide character fills its cell and makes the next one a continuation
// (empty symbol); a zero-width character (a combining mark) joins the
// symbol of the cell written just before it. Control characters are never
// stored, so that no text can inject escape sequences into the terminal;
// invalid UTF-8 is stored as U+FFFD. Writing over half of a wide character
// blanks its other half, so a buffer never holds a broken pair.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "tui/rect.h"
#include "tui/style.h"

namespace kvm::tui {

// The text of one cell, held inline: a frame of 12,000 cells is cleared and
// compared on every draw, and that must cost no allocation and no string
// call per cell. Bytes past the size are always zero, so that two symbols
// are equal exactly when their bytes are. A character with its combining
// marks fits in kCapacity bytes; marks beyond that are not stored.
class CellSymbol {
 public:
  static constexpr size_t kCapacity = 13;

  constexpr CellSymbol() = default;
  constexpr CellSymbol(std::string_view text) { assign(text); }
  constexpr CellSymbol(const char* text) : CellSymbol(std::string_view(text)) {}

  constexpr size_t size() const { return size_; }
  constexpr bool empty() const { return size_ == 0; }
  constexpr const char* data() const { return bytes_; }
  constexpr operator std::string_view() const { return {bytes_, size_}; }

  constexpr void clear() {
    for (size_t i = 0; i < size_; ++i) bytes_[i] = 0;
    size_ = 0;
  }
  // Keeps what fits of `text`.
  constexpr void assign(std::string_view text) {
    clear();
    append(text);
  }
  constexpr void assign(size_t n, char c) {
    clear();
    for (size_t i = 0; i < n && size_ < kCapacity; ++i) bytes_[size_++] = c;
  }
  constexpr void append(std::string_view text) {
    for (size_t i = 0; i < text.size() && size_ < kCapacity; ++i) bytes_[size_++] = text[i];
  }
  constexpr void push_back(char c) { append(std::string_view(&c, 1)); }
  // The bytes of `text` (what fits) into a symbol that is empty: the hot
  // path of writing a cell, which is cleared as a whole first.
  void fill_empty(std::string_view text) {
    const size_t n = std::min(text.size(), kCapacity);
    for (size_t i = 0; i < n; ++i) bytes_[i] = text[i];
    size_ = static_cast<uint8_t>(n);
  }
  constexpr CellSymbol& operator+=(std::string_view text) {
    append(text);
    return *this;
  }

  friend bool operator==(const CellSymbol& a, const CellSymbol& b) {
    return std::memcmp(&a, &b, sizeof(CellSymbol)) == 0;
  }

 private:
  char bytes_[kCapacity] = {};
  uint8_t size_ = 0;
};

std::ostream& operator<<(std::ostream& os, const CellSymbol& s);

struct Cell {
  CellSymbol symbol = " ";  // empty: continuation of a wide character
  Color fg = Color::Reset;
  uint8_t modifiers = kNoModifier;

  Style style() const { return Style{fg, modifiers}; }
  void set_style(Style s) {
    fg = s.fg;
    modifiers = s.modifiers;
  }
  bool is_continuation() const { return symbol.empty(); }
  // Byte equality: unused symbol bytes are zero and there is no padding.
  bool operator==(const Cell& o) const { return std::memcmp(this, &o, sizeof(Cell)) == 0; }
};
static_assert(sizeof(Cell) == 16 && std::is_trivially_copyable_v<Cell>,
              "cells are compared and cleared as plain bytes");

// Display width of one character in cells: 0, 1 or 2 (control characters 0).
int char_width(char32_t c);
// Display width of a text as set_string lays it out.
size_t display_width(std::string_view text);

struct Buffer {
  Rect area;
  std::vector<Cell> cells;  // area.width * area.height, row-major

  Buffer() = default;
  // A buffer of blank cells.
  explicit Buffer(Rect r) : area(r), cells(r.area()) {}

  // The cell at absolute screen position (x, y); must lie inside `area`.
  Cell& at(uint16_t x, uint16_t y) { return cells[index_of(x, y)]; }
  const Cell& at(uint16_t x, uint16_t y) const { return cells[index_of(x, y)]; }
  size_t index_of(uint16_t x, uint16_t y) const {
    return size_t{uint16_t(y - area.y)} * area.width + uint16_t(x - area.x);
  }

  // Writes `text` from (x, y) along the row with `style` replacing the
  // style of the cells written; stops at the buffer's right edge or after
  // `max_width` cells, and before a wide character that would not fit
  // whole. Returns the column after the last cell written (x when nothing
  // was, or when (x, y) lies outside).
  uint16_t set_string(uint16_t x, uint16_t y, std::string_view text, Style style,
                      uint16_t max_width = UINT16_MAX);
  // Writes the spans of `line` one after another, each with
  // base.patched(span style); same clipping and result as set_string.
  uint16_t set_line(uint16_t x, uint16_t y, const Line& line, uint16_t max_width = UINT16_MAX,
                    Style base = {});
  // Patches `style` over every cell of `r` that lies in the buffer
  // (Style::patched: its colour wins unless Reset, its modifiers are added).
  void set_style(Rect r, Style style);
  // All cells blank with the default style.
  void reset();
  // New area; all cells blank.
  void resize(Rect r);

  bool operator==(const Buffer&) const = default;

 private:
  // Writes one character of width 1 or 2 at cell index i (screen column
  // col), keeping wide pairs whole.
  void put(size_t i, uint16_t col, std::string_view symbol, int width, Style style);
  // Writes `text` from column `col` of the row starting at cell `row_start`
  // up to column `right`; zero-width characters join cell `last`. Returns
  // the next column and whether the text was cut.
  struct Run {
    uint32_t end;
    bool clipped;
  };
  Run write_run(uint32_t col, uint32_t right, size_t row_start, std::string_view text,
                     Style style, std::optional<size_t>& last);
};

// A buffer at (0, 0) whose rows are `lines` (unstyled; shorter lines are
// padded with blanks, the width is the widest line's display width).
// Expected screens in tests are built with it, styles added with set_style.
Buffer buffer_from_lines(std::initializer_list<std::string_view> lines);
Buffer buffer_from_lines(const std::vector<std::string>& lines);

// The rows of a buffer as text, continuation cells left out.
std::vector<std::string> buffer_lines(const Buffer& b);

// A readable picture: the area, each row quoted, and the style runs of each
// row that has non-default styles ("  row 1: [1,5) cyan bold").
std::string describe(const Buffer& b);
// So that GoogleTest prints buffers as pictures.
void PrintTo(const Buffer& b, std::ostream* os);

std::string describe(Style s);

}  // namespace kvm::tui

namespace kvm {
// The UTF-8 of `c` appended to a cell's symbol, as util's append_utf8 does
// for a std::string (what does not fit is not stored).
void append_utf8(tui::CellSymbol& out, char32_t c);
}  // namespace kvm
