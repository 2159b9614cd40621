/*
 * Turns screen lines containing escape sequences into a grid of cells, each with its text and the
 * style in force, and describes colours and attributes as short strings that tests can compare.
 * Parsing walks each line once: style sequences update a running style, other sequences are
 * dropped, and each remaining character becomes a cell carrying a copy of that style. The query
 * functions then only read the grid.
 */
#include "tests/e2e/styled_screen.h"

#include <cstdlib>
#include <set>
#include <string_view>

namespace kvm::testing {
namespace {

// In the order of the SGR colour codes, so that 36 - 30 = 6 gives cyan.
const char* const kBaseColours[] = {"black", "red",     "green", "yellow",
                                    "blue",  "magenta", "cyan",  "white"};

// `i` must be 0 to 7; bright black has a name of its own.
std::string bright_colour(int i) {
  if (i == 0) return "darkgray";
  return std::string("bright-") + kBaseColours[i];
}

// Splits "1;38;5;8" (or with colons) into numbers; an empty field is 0.
std::vector<int> sgr_params(std::string_view body) {
  std::vector<int> out;
  int value = 0;
  for (char c : body) {
    if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
    } else if (c == ';' || c == ':') {
      out.push_back(value);
      value = 0;
    }
  }
  // The last field has no separator after it. An empty body thus yields a single 0, which
  // apply_sgr takes as a reset.
  out.push_back(value);
  return out;
}

// Reads an extended colour (5;N or 2;R;G;B) starting at params[i + 1] and
// advances i past it.
std::string extended_colour(const std::vector<int>& p, size_t& i) {
  if (i + 2 < p.size() && p[i + 1] == 5) {
    int n = p[i + 2];
    // Leaves i on the last number used, and the caller's ++i moves on. Otherwise the 1 in "38;5;1"
    // would be read again as bold.
    i += 2;
    // The first 16 palette entries get the same names as the short codes, so 38;5;8 and 90 both
    // read "darkgray".
    if (n < 8) return kBaseColours[n];
    if (n < 16) return bright_colour(n - 8);
    return "idx:" + std::to_string(n);
  }
  if (i + 4 < p.size() && p[i + 1] == 2) {
    std::string c = "rgb:" + std::to_string(p[i + 2]) + "," +
                    std::to_string(p[i + 3]) + "," + std::to_string(p[i + 4]);
    i += 4;
    return c;
  }
  // Where a malformed colour ends can't be told, so the rest of the sequence is dropped.
  i = p.size();
  return "default";
}

// Codes apply from left to right on top of the style so far: "0;1;36" clears it, then gives bold
// cyan, while "1;0" ends without bold. Codes not listed change nothing.
void apply_sgr(CellStyle& s, std::string_view body) {
  std::vector<int> p = sgr_params(body);
  for (size_t i = 0; i < p.size(); ++i) {
    int c = p[i];
    if (c == 0) {
      s = CellStyle{};
    } else if (c == 1) {
      s.bold = true;
    } else if (c == 2) {
      s.dim = true;
    } else if (c == 3) {
      s.italic = true;
    } else if (c == 4) {
      s.underline = true;
    } else if (c == 7) {
      s.reverse = true;
    } else if (c == 22) {
      // Bold and dim share one code for switching off.
      s.bold = s.dim = false;
    } else if (c == 23) {
      s.italic = false;
    } else if (c == 24) {
      s.underline = false;
    } else if (c == 27) {
      s.reverse = false;
    } else if (c >= 30 && c <= 37) {
      s.fg = kBaseColours[c - 30];
    } else if (c == 38) {
      s.fg = extended_colour(p, i);
    } else if (c == 39) {
      s.fg = "default";
    } else if (c >= 40 && c <= 47) {
      s.bg = kBaseColours[c - 40];
    } else if (c == 48) {
      s.bg = extended_colour(p, i);
    } else if (c == 49) {
      s.bg = "default";
    } else if (c >= 90 && c <= 97) {
      s.fg = bright_colour(c - 90);
    } else if (c >= 100 && c <= 107) {
      s.bg = bright_colour(c - 100);
    }
  }
}

size_t utf8_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xe) return 3;
  if ((lead >> 3) == 0x1e) return 4;
  // A byte that can't begin a character counts as one, so parse always moves forward.
  return 1;
}

std::string join_colours(const std::set<std::string>& colours) {
  if (colours.size() == 1) return *colours.begin();
  // The set is sorted, so the text doesn't depend on the order in which cells were visited. No
  // cells at all gives a bare "mixed:".
  std::string out = "mixed:";
  for (const auto& c : colours) out += " " + c;
  return out;
}

}  // namespace

std::string describe(const CellStyle& s) {
  std::string out;
  auto add = [&](const std::string& part) {
    if (!out.empty()) out += " ";
    out += part;
  };
  if (s.fg != "default") add("fg=" + s.fg);
  if (s.bg != "default") add("bg=" + s.bg);
  if (s.bold) add("bold");
  if (s.dim) add("dim");
  if (s.italic) add("italic");
  if (s.underline) add("underline");
  if (s.reverse) add("reverse");
  return out.empty() ? "plain" : out;
}

StyledScreen StyledScreen::parse(const std::vector<std::string>& lines) {
  StyledScreen screen;
  // Declared outside the loop: a style still on at the end of one line carries over to the next.
  CellStyle current;
  for (const std::string& line : lines) {
    std::vector<Cell> row;
    size_t i = 0;
    while (i < line.size()) {
      if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
        size_t j = i + 2;
        while (j < line.size() && !(line[j] >= 0x40 && line[j] <= 0x7e)) ++j;
        // Only a sequence ending in "m" sets style; others are skipped. One cut off by the end of
        // the line is ignored.
        if (j < line.size() && line[j] == 'm')
          apply_sgr(current, std::string_view(line).substr(i + 2, j - i - 2));
        i = j + 1;
        continue;
      }
      if (line[i] == '\x1b') {  // another escape (e.g. OSC): skip to its end
        size_t j = line.find('\x07', i);
        size_t st = line.find("\x1b\\", i + 1);
        // Ends at whichever terminator comes first, BEL or ESC backslash; without either, the rest
        // of the line is skipped.
        size_t end = std::min(j == std::string::npos ? line.size() : j + 1,
                              st == std::string::npos ? line.size() : st + 2);
        i = end;
        continue;
      }
      // Clamped so that a character cut short at the end of the line isn't read past it.
      size_t n = std::min(utf8_length(static_cast<unsigned char>(line[i])),
                          line.size() - i);
      row.push_back(Cell{line.substr(i, n), current});
      i += n;
    }
    screen.cells_.push_back(std::move(row));
  }
  return screen;
}

const Cell& StyledScreen::at(int column, int row) const {
  // Static because a reference to it is returned; positions off the grid read as a default cell.
  static const Cell blank;
  if (row < 0 || row >= rows() || column < 0) return blank;
  const auto& r = cells_[row];
  return column < static_cast<int>(r.size()) ? r[column] : blank;
}

std::string StyledScreen::text(int row, int column, int count) const {
  std::string out;
  if (row < 0 || row >= rows()) return out;
  // A negative count means up to the end of the row. Note that the row comes first here, but the
  // column in at().
  int end = count < 0 ? static_cast<int>(cells_[row].size()) : column + count;
  for (int c = column; c < end; ++c) out += at(c, row).text;
  return out;
}

std::string StyledScreen::border_fg(int x, int y, int width, int height) const {
  // Corners are visited twice, which the set absorbs. One differing cell is enough to turn the
  // result into "mixed:".
  std::set<std::string> colours;
  for (int c = x; c < x + width; ++c) {
    colours.insert(style(c, y).fg);
    colours.insert(style(c, y + height - 1).fg);
  }
  for (int r = y; r < y + height; ++r) {
    colours.insert(style(x, r).fg);
    colours.insert(style(x + width - 1, r).fg);
  }
  return join_colours(colours);
}

std::string StyledScreen::area_fg(int x, int y, int width, int height) const {
  std::set<std::string> colours;
  for (int r = y; r < y + height; ++r)
    for (int c = x; c < x + width; ++c) colours.insert(style(c, r).fg);
  return join_colours(colours);
}

std::string StyledScreen::describe_row(int row) const {
  std::string out;
  if (row < 0 || row >= rows()) return out;
  const CellStyle* last = nullptr;
  for (const Cell& cell : cells_[row]) {
    // A style is written only where it changes, giving for example "[fg=cyan]ab[plain]c".
    if (last == nullptr || !(*last == cell.style)) {
      // Qualified because the member functions named describe hide the free one.
      out += "[" + kvm::testing::describe(cell.style) + "]";
      last = &cell.style;
    }
    out += cell.text;
  }
  return out;
}

std::string StyledScreen::describe() const {
  std::string out;
  for (int r = 0; r < rows(); ++r) {
    out += std::to_string(r) + ": " + describe_row(r) + "\n";
  }
  return out;
}

}  // namespace kvm::testing
