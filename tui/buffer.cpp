/*
 * Lays styled UTF-8 text into the cell grid and turns grids back into readable text. set_string
 * and set_line check the start position and work out the right limit; write_run then splits the
 * text into characters, and put stores each one while repairing any wide pair it cuts. The index
 * of the last written cell passes between these calls, so a combining mark that opens one span
 * still joins the character that ended the span before. The line builders and describe functions
 * are the way in and out for comparing whole screens.
 */
#include "tui/buffer.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <ostream>

#include "util/utf8.h"

namespace kvm::tui {
namespace {

// Bounds what a run of combining marks can pile onto one cell.
constexpr size_t kMaxSymbolBytes = CellSymbol::kCapacity;

// Covers C0, DEL and C1 (0x80 to 0x9f); C1 matters because U+009B alone can introduce a control
// sequence.
bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7f && c < 0xa0); }

// Decodes the scalar value at `pos`, U+FFFD for an invalid sequence (one
// byte is consumed then). Returns the number of bytes read.
size_t decode(std::string_view text, size_t pos, char32_t& out) {
  utf8proc_int32_t cp = 0;
  const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(text.data() + pos);
  utf8proc_ssize_t n = utf8proc_iterate(p, static_cast<utf8proc_ssize_t>(text.size() - pos), &cp);
  // Reporting one byte even on failure keeps the callers' loops moving forward.
  if (n <= 0 || cp < 0) {
    out = 0xFFFD;
    return 1;
  }
  out = static_cast<char32_t>(cp);
  return static_cast<size_t>(n);
}

// The UTF-8 of `c` into `buf`; returns its length.
size_t encode(char32_t c, char* buf) {
  return static_cast<size_t>(utf8proc_encode_char(static_cast<utf8proc_int32_t>(c),
                                                  reinterpret_cast<utf8proc_uint8_t*>(buf)));
}

// Reset has an empty name so that describe can print modifiers alone, or "default" when there are
// none.
const char* color_name(Color c) {
  switch (c) {
    case Color::Reset: return "";
    case Color::Red: return "red";
    case Color::Cyan: return "cyan";
    case Color::Yellow: return "yellow";
    case Color::DarkGray: return "dark_gray";
  }
  return "?";
}

}  // namespace

int char_width(char32_t c) {
  if (is_control(c)) return 0;
  int w = utf8proc_charwidth(static_cast<utf8proc_int32_t>(c));
  // write_run and put handle only widths 0, 1 and 2.
  return std::clamp(w, 0, 2);
}

size_t display_width(std::string_view text) {
  size_t w = 0;
  for (size_t pos = 0; pos < text.size();) {
    char32_t c;
    pos += decode(text, pos, c);
    w += static_cast<size_t>(char_width(c));
  }
  return w;
}

// The caller must have checked that all `width` cells fit in the row, since a wide character also
// writes cells[i + 1]. Both repairs have to run before the store, because they look at what the
// cells held until now.
void Buffer::put(size_t i, uint16_t col, std::string_view symbol, int width, Style style) {
  const size_t row_end = i - uint16_t(col - area.x) + area.width;
  // Writing over the second half of a wide character breaks its first half;
  // writing over a first half leaves an orphaned continuation after us.
  if (cells[i].is_continuation() && col > area.x) cells[i - 1].symbol = " ";
  // If cells 4 and 5 hold a wide character and a narrow one goes into 4, cell 5 would stay an
  // empty continuation with no first half; it becomes a blank. The row_end test keeps this from
  // touching the next row.
  const size_t after = i + static_cast<size_t>(width);
  if (after < row_end && cells[after].is_continuation()) cells[after].symbol = " ";
  // Whole-cell stores, then the few bytes: no cell is read back while its
  // bytes are still on their way.
  static constexpr Cell kEmpty{CellSymbol{}, Color::Reset, kNoModifier};
  Cell& c = cells[i];
  // Zeroing the whole symbol first is what lets fill_empty write only the new bytes: cells are
  // compared bytewise, so leftovers from a longer symbol would make equal cells differ.
  std::memcpy(&c, &kEmpty, sizeof(Cell));
  c.symbol.fill_empty(symbol);
  c.fg = style.fg;
  c.modifiers = style.modifiers;
  // The second cell keeps its empty symbol, which marks it as a continuation, but takes the style
  // so that both halves belong to the same style run.
  if (width == 2) {
    Cell& next = cells[i + 1];
    std::memcpy(&next, &kEmpty, sizeof(Cell));
    next.fg = style.fg;
    next.modifiers = style.modifiers;
  }
}

// `right` is exclusive. The first character that does not fit ends the run, even if a narrower one
// follows: "a漢b" with two columns left writes only "a" and returns the column after it, with
// clipped set.
Buffer::Run Buffer::write_run(uint32_t col, uint32_t right, size_t row_start, std::string_view text,
                           Style style, std::optional<size_t>& last) {
  // Runs repeat characters (borders, rules): the width of the last one
  // other than ASCII is kept.
  char32_t known = 0xFFFFFFFF;
  int known_width = 0;
  for (size_t pos = 0; pos < text.size();) {
    const auto b = static_cast<uint8_t>(text[pos]);
    if (b >= 0x20 && b < 0x7f) {  // printable ASCII: one cell, no tables
      if (col + 1 > right) return Run{col, true};
      const size_t i = row_start + (col - area.x);
      put(i, static_cast<uint16_t>(col), text.substr(pos, 1), 1, style);
      last = i;
      ++col;
      ++pos;
      continue;
    }
    char32_t c;
    const size_t len = decode(text, pos, c);
    const std::string_view raw = text.substr(pos, len);
    pos += len;
    // `last` is left alone here, so a mark after a dropped control character still joins the cell
    // before it.
    if (is_control(c)) continue;
    // The starting value of `known` lies outside Unicode, so the first character decoded here
    // always looks up its width.
    if (c != known) {
      known = c;
      known_width = char_width(c);
    }
    const int w = known_width;
    char buf[4];
    // Valid characters are stored from their original bytes; only U+FFFD is encoded afresh, as the
    // raw bytes may be the invalid ones it replaces.
    const std::string_view symbol = c == 0xFFFD ? std::string_view(buf, encode(c, buf)) : raw;
    if (w == 0) {
      // A mark is stored whole or not at all, because append alone would cut it in the middle of
      // its bytes. A 3-byte character takes five 2-byte marks (13 bytes) and a sixth is dropped. A
      // mark with no cell before it is dropped too.
      if (last && cells[*last].symbol.size() + symbol.size() <= kMaxSymbolBytes)
        cells[*last].symbol.append(symbol);
      continue;
    }
    if (col + static_cast<uint32_t>(w) > right) return Run{col, true};
    const size_t i = row_start + (col - area.x);
    put(i, static_cast<uint16_t>(col), symbol, w, style);
    last = i;
    col += static_cast<uint32_t>(w);
  }
  return Run{col, false};
}

uint16_t Buffer::set_string(uint16_t x, uint16_t y, std::string_view text, Style style,
                            uint16_t max_width) {
  if (!area.contains(x, y)) return x;
  // Summed in 32 bits, since x plus the default max_width passes 65535. In a buffer 10 wide at
  // column 0, x = 4 with max_width 3 gives min(10, 7) = 7.
  const uint32_t right = std::min<uint32_t>(uint32_t{area.x} + area.width, uint32_t{x} + max_width);
  std::optional<size_t> last;
  return static_cast<uint16_t>(write_run(x, right, index_of(area.x, y), text, style, last).end);
}

uint16_t Buffer::set_line(uint16_t x, uint16_t y, const Line& line, uint16_t max_width,
                          Style base) {
  if (!area.contains(x, y)) return x;
  const uint32_t right = std::min<uint32_t>(uint32_t{area.x} + area.width, uint32_t{x} + max_width);
  const size_t row_start = index_of(area.x, y);
  // Declared outside the loop so that it survives from span to span.
  std::optional<size_t> last;
  uint32_t col = x;
  for (const Span& span : line.spans) {
    const Run run = write_run(col, right, row_start, span.text, base.patched(span.style), last);
    col = run.end;
    // Without this stop, a wide character cut with one column left would let a narrow character of
    // the next span slip into that column, showing text with a gap in it.
    if (run.clipped) break;
  }
  return static_cast<uint16_t>(col);
}

void Buffer::set_style(Rect r, Style style) {
  // Patching the default style changes nothing (paragraphs ask for it over
  // their whole area on every frame).
  if (style == Style{}) return;
  const uint32_t x0 = std::max(r.x, area.x), y0 = std::max(r.y, area.y);
  const uint32_t x1 = std::min(uint32_t{r.x} + r.width, uint32_t{area.x} + area.width);
  const uint32_t y1 = std::min(uint32_t{r.y} + r.height, uint32_t{area.y} + area.height);
  for (uint32_t y = y0; y < y1; ++y) {
    Cell* row = &at(static_cast<uint16_t>(x0), static_cast<uint16_t>(y));
    for (uint32_t x = x0; x < x1; ++x, ++row) {
      if (style.fg != Color::Reset) row->fg = style.fg;
      // Modifiers can only be added here; set_string replaces a cell's style outright.
      row->modifiers = static_cast<uint8_t>(row->modifiers | style.modifiers);
    }
  }
}

void Buffer::reset() {
  static constexpr Cell kBlank{};
  for (Cell& c : cells) std::memcpy(&c, &kBlank, sizeof(Cell));
}

// assign also blanks the cells that existed before, which a plain vector resize would keep in
// place under the new row width.
void Buffer::resize(Rect r) {
  area = r;
  cells.assign(r.area(), Cell{});
}

Buffer buffer_from_lines(const std::vector<std::string>& lines) {
  size_t width = 0;
  for (const std::string& l : lines) width = std::max(width, display_width(l));
  // Sizes are capped at 65535, so lines beyond that many are left out.
  Buffer b(Rect{0, 0, static_cast<uint16_t>(std::min<size_t>(width, UINT16_MAX)),
                static_cast<uint16_t>(std::min<size_t>(lines.size(), UINT16_MAX))});
  for (size_t row = 0; row < b.area.height; ++row)
    b.set_string(0, static_cast<uint16_t>(row), lines[row], Style{});
  return b;
}

Buffer buffer_from_lines(std::initializer_list<std::string_view> lines) {
  return buffer_from_lines(std::vector<std::string>(lines.begin(), lines.end()));
}

// A row's text can hold fewer characters than the buffer has columns: "漢a" fills three cells but
// comes back as two characters.
std::vector<std::string> buffer_lines(const Buffer& b) {
  std::vector<std::string> out(b.area.height);
  for (size_t row = 0; row < b.area.height; ++row)
    for (size_t col = 0; col < b.area.width; ++col) out[row] += b.cells[row * b.area.width + col].symbol;
  return out;
}

// Cyan with kBold gives "cyan bold"; Reset with kBold gives just "bold".
std::string describe(Style s) {
  std::string out = color_name(s.fg);
  static constexpr std::pair<uint8_t, const char*> kNames[] = {
      {kBold, "bold"}, {kDim, "dim"}, {kUnderlined, "underlined"}, {kReversed, "reversed"}};
  for (auto [bit, name] : kNames) {
    if (!(s.modifiers & bit)) continue;
    if (!out.empty()) out += ' ';
    out += name;
  }
  return out.empty() ? "default" : out;
}

std::string describe(const Buffer& b) {
  std::string out = "Buffer at (" + std::to_string(b.area.x) + ", " + std::to_string(b.area.y) +
                    "), " + std::to_string(b.area.width) + "x" + std::to_string(b.area.height) + ":\n";
  for (const std::string& row : buffer_lines(b)) out += "  \"" + row + "\"\n";
  std::string runs;
  for (size_t row = 0; row < b.area.height; ++row) {
    const Cell* line = &b.cells[row * b.area.width];
    for (size_t col = 0; col < b.area.width;) {
      // Runs are half-open and numbered from the buffer's own left edge, not in screen columns.
      size_t end = col + 1;
      while (end < b.area.width && line[end].style() == line[col].style()) ++end;
      if (line[col].style() != Style{})
        runs += "  row " + std::to_string(row) + ": [" + std::to_string(col) + "," +
                std::to_string(end) + ") " + describe(line[col].style()) + "\n";
      col = end;
    }
  }
  if (!runs.empty()) out += "styles:\n" + runs;
  return out;
}

// The leading newline starts the picture on its own line, so the quoted rows align.
void PrintTo(const Buffer& b, std::ostream* os) { *os << "\n" << describe(b); }

std::ostream& operator<<(std::ostream& os, const CellSymbol& s) {
  return os << std::string_view(s);
}

}  // namespace kvm::tui

namespace kvm {

void append_utf8(tui::CellSymbol& out, char32_t c) {
  std::string bytes;
  // Picks the std::string overload by argument type, so this does not call itself.
  append_utf8(bytes, c);
  out.append(bytes);
}

}  // namespace kvm
