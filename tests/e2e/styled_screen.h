// A terminal screen read back with its attributes: the text of
// `tmux capture-pane -e` decoded into a grid of cells, each with the
// foreground and background colour and the text attributes it was drawn
// with. Tests ask for the style of a cell or of a rectangle's border; the
// escape sequences themselves are never compared.
#pragma once

#include <string>
#include <vector>

namespace kvm::testing {

// Colours are named as the terminal's SGR codes name them: "default",
// "black", "red", "green", "yellow", "blue", "magenta", "cyan", "white",
// "darkgray" (bright black, SGR 90) and "bright-red" and so on, or
// "idx:N" / "rgb:R,G,B" for extended colours.
struct CellStyle {
  std::string fg = "default";
  std::string bg = "default";
  bool bold = false;
  bool dim = false;
  bool italic = false;
  bool underline = false;
  bool reverse = false;

  bool operator==(const CellStyle&) const = default;
};

// "fg=cyan bold reverse"; "plain" for the default style.
std::string describe(const CellStyle& style);

struct Cell {
  std::string text = " ";  // one character (UTF-8)
  CellStyle style;
};

class StyledScreen {
 public:
  // Decodes the lines of `capture-pane -p -e`. The attribute state carries
  // over from one line to the next, as tmux writes it.
  static StyledScreen parse(const std::vector<std::string>& lines);

  int rows() const { return static_cast<int>(cells_.size()); }
  // Cells past the end of a captured line are blank and unstyled.
  const Cell& at(int column, int row) const;
  const CellStyle& style(int column, int row) const { return at(column, row).style; }
  // The characters from `column` on, `count` of them (to the end when -1).
  std::string text(int row, int column = 0, int count = -1) const;

  // The foreground colours of the border cells of the rectangle, as one
  // name when they all agree, otherwise "mixed:" and the names found.
  std::string border_fg(int x, int y, int width, int height) const;
  // The foreground colours of the cells of the rectangle, as border_fg.
  std::string area_fg(int x, int y, int width, int height) const;

  // One row as text with its style runs, for failure messages:
  // `[fg=cyan]┌ matches ──┐[plain]│...`.
  std::string describe_row(int row) const;
  std::string describe() const;

 private:
  std::vector<std::vector<Cell>> cells_;
};

}  // namespace kvm::testing
