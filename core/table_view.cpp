#include "core/table_view.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "util/utf8.h"

namespace kvm {

namespace {

using tui::Line;
using tui::Span;
using tui::Style;

constexpr size_t kGap = 2;  // between the label and the cells, and between cells
constexpr Style kLabel{};
constexpr Style kHeader = entry_style::kHint;
constexpr Style kForm{tui::Color::Reset, tui::kUnderlined};
constexpr Style kPunct{};

// One piece of a cell's line: a form (or a part of one too long for its
// column) with the comma after it, or the dash of an empty cell.
struct Piece {
  std::string_view text;  // a form or a part of it
  std::string_view target;  // the form; empty for the dash
  bool comma = false;
};

size_t chars(std::string_view s) { return char_count(s); }

// The natural width of a cell: its forms joined by ", ".
size_t natural_width(const InflectionTable& t, TableCell c) {
  const std::span<const uint32_t> forms = t.cell(c);
  if (forms.empty()) return chars(kNoForm);
  size_t w = 2 * (forms.size() - 1);
  for (uint32_t f : forms) w += chars(t.form(f));
  return w;
}

// The lines of a cell `width` characters wide: the forms in order, ", "
// between them, a line broken after a comma; a form wider than the column
// is cut into pieces of the column's width.
std::vector<std::vector<Piece>> cell_lines(const InflectionTable& t, TableCell c, size_t width) {
  std::vector<std::vector<Piece>> lines(1);
  const std::span<const uint32_t> forms = t.cell(c);
  if (forms.empty()) {
    lines[0].push_back(Piece{kNoForm, {}, false});
    return lines;
  }
  width = std::max<size_t>(width, 2);
  size_t used = 0;
  for (size_t k = 0; k < forms.size(); ++k) {
    const std::string_view form = t.form(forms[k]);
    const size_t comma = k + 1 < forms.size() ? 1 : 0;
    std::string_view rest = form;
    for (;;) {
      const size_t taken = used + (used > 0 ? 1 : 0);  // a space after a comma
      const size_t room = taken < width ? width - taken : 0;
      const size_t len = chars(rest);
      if (len + comma <= room) {
        if (used > 0) ++used;
        lines.back().push_back(Piece{rest, form, comma != 0});
        used += len + comma;
        break;
      }
      if (used > 0) {
        lines.emplace_back();
        used = 0;
        continue;
      }
      // Alone on its line and still too wide: a part as wide as the line,
      // or one character short of it, so that the comma stays with the rest.
      const size_t take = len > width ? width : width - 1;
      const size_t cut = byte_offset_of_chars(rest, take);
      lines.back().push_back(Piece{rest.substr(0, cut), form, false});
      rest.remove_prefix(cut);
      lines.emplace_back();
    }
  }
  return lines;
}

// The widest single form of a cell (a cell wraps between its forms).
size_t widest_form(const InflectionTable& t, TableCell c) {
  const std::span<const uint32_t> forms = t.cell(c);
  if (forms.empty()) return chars(kNoForm);
  size_t w = 0;
  for (size_t k = 0; k < forms.size(); ++k)
    w = std::max(w, chars(t.form(forms[k])) + (k + 1 < forms.size() ? 1 : 0));
  return w;
}

// Column widths for the section in `width`: the natural ones when they fit;
// else each at least its widest form and the room left shared out, the
// narrow columns keeping their natural width; absent when not even the
// widest forms fit side by side (the columns then stand one below the
// other).
std::optional<std::vector<size_t>> column_widths(const InflectionTable& t, const TableSection& s,
                                                 size_t label_width, size_t width) {
  const size_t n = s.columns.size();
  std::vector<size_t> natural(n, 0), least(n, 0);
  for (size_t c = 0; c < n; ++c) natural[c] = least[c] = chars(s.columns[c]);
  for (const TableRow& row : s.rows)
    if (row.cells.size() == n)
      for (size_t c = 0; c < n; ++c) {
        natural[c] = std::max(natural[c], natural_width(t, row.cells[c]));
        least[c] = std::max(least[c], widest_form(t, row.cells[c]));
      }
  const size_t fixed = label_width + kGap + kGap * (n - 1);
  auto sum = [](const std::vector<size_t>& v) { return std::accumulate(v.begin(), v.end(), size_t{0}); };
  if (fixed + sum(natural) <= width) return natural;
  if (fixed + sum(least) > width) return std::nullopt;
  // Water-filling above the least widths, the columns that need least first.
  size_t room = width - fixed - sum(least);
  std::vector<size_t> out = least;
  std::vector<size_t> order(n);
  std::iota(order.begin(), order.end(), size_t{0});
  std::sort(order.begin(), order.end(),
            [&](size_t a, size_t b) { return natural[a] - least[a] < natural[b] - least[b]; });
  for (size_t i = 0; i < n; ++i) {
    const size_t c = order[i];
    const size_t more = std::min(natural[c] - least[c], room / (n - i));
    out[c] += more;
    room -= more;
  }
  return out;
}

// Appends `line` and its links to `out`.
struct LineMaker {
  Line line;
  std::vector<LineLink> links;
  size_t column = 0;

  void text(std::string_view s, Style style) {
    if (s.empty()) return;
    line.spans.push_back(Span{std::string(s), style});
    column += chars(s);
  }
  void pad_to(size_t col) {
    if (col > column) text(std::string(col - column, ' '), kPunct);
  }
  void pieces(const std::vector<Piece>& ps) {
    for (size_t i = 0; i < ps.size(); ++i) {
      const Piece& p = ps[i];
      if (i > 0) text(" ", kPunct);
      if (p.target.empty()) {
        text(p.text, kHeader);
        continue;
      }
      const size_t start = column;
      text(p.text, kForm);
      links.push_back(LineLink{static_cast<uint16_t>(std::min<size_t>(start, UINT16_MAX)),
                               static_cast<uint16_t>(std::min<size_t>(column, UINT16_MAX)),
                               std::string(p.target)});
      if (p.comma) text(",", kPunct);
    }
  }
  void finish(EntryView& out) {
    out.lines.push_back(std::move(line));
    out.links.push_back(std::move(links));
    line = Line{};
    links.clear();
    column = 0;
  }
};

void plain_line(EntryView& out, std::string text, Style style) {
  Line line;
  if (!text.empty()) line.spans.push_back(Span{std::move(text), style});
  out.lines.push_back(std::move(line));
  out.links.emplace_back();
}

// Whether a row has one cell over the several columns of its section.
bool spans(const TableRow& row, size_t columns) { return row.cells.size() == 1 && columns > 1; }

// The lines of one row: its label, then its cells of the columns [from,
// to) at `starts` with `widths` (a spanning row's one cell at the first of
// them, `span` wide).
void layout_row(const InflectionTable& t, const TableRow& row, size_t columns,
                std::span<const size_t> starts, std::span<const size_t> widths, size_t from,
                size_t to, size_t span, EntryView& out) {
  const bool spanning = spans(row, columns);
  std::vector<std::vector<std::vector<Piece>>> cells;
  std::vector<size_t> at;
  for (size_t c = spanning ? 0 : from; c < (spanning ? 1 : to) && c < row.cells.size(); ++c) {
    cells.push_back(cell_lines(t, row.cells[c], spanning ? span : widths[c]));
    at.push_back(spanning ? starts[from] : starts[c]);
  }
  size_t height = 1;
  for (const auto& lines : cells) height = std::max(height, lines.size());
  LineMaker m;
  for (size_t j = 0; j < height; ++j) {
    if (j == 0) m.text(row.label, kLabel);
    for (size_t c = 0; c < cells.size(); ++c) {
      if (j >= cells[c].size()) continue;
      m.pad_to(at[c]);
      m.pieces(cells[c][j]);
    }
    m.finish(out);
  }
}

// The headers of the columns [from, to) at `starts`; a header that would
// pass `width` there starts the line instead.
void header_line(const TableSection& s, std::span<const size_t> starts, size_t from, size_t to,
                 size_t width, EntryView& out) {
  LineMaker m;
  for (size_t c = from; c < to; ++c) {
    if (s.columns[c].empty()) continue;
    const bool fits = starts[c] + chars(s.columns[c]) <= width;
    m.pad_to(fits || c > from ? starts[c] : m.column);
    m.text(s.columns[c], kHeader);
  }
  if (!m.line.spans.empty()) m.finish(out);
}

void layout_section(const InflectionTable& t, const TableSection& s, size_t width,
                    EntryView& out) {
  plain_line(out, std::string(s.title), entry_style::kPos);
  size_t label_width = 0;
  for (const TableRow& row : s.rows) label_width = std::max(label_width, chars(row.label));
  const size_t n = s.columns.size();
  const size_t cells_at = label_width + kGap;
  const size_t room = width > cells_at ? width - cells_at : 1;
  const std::optional<std::vector<size_t>> grid = column_widths(t, s, label_width, width);
  if (grid) {
    std::vector<size_t> starts(n);
    for (size_t c = 0, at = cells_at; c < n; at += (*grid)[c] + kGap, ++c) starts[c] = at;
    const size_t spanned =
        std::accumulate(grid->begin(), grid->end(), size_t{0}) + kGap * (n - 1);
    header_line(s, starts, 0, n, width, out);
    for (const TableRow& row : s.rows)
      layout_row(t, row, n, starts, *grid, 0, n, std::max(spanned, room), out);
    return;
  }
  // Too narrow for the columns side by side: each below the other, under
  // its header, the rows that span them after the last.
  const std::vector<size_t> starts(n, cells_at), widths(n, room);
  for (size_t c = 0; c < n; ++c) {
    if (c > 0) plain_line(out, {}, {});
    header_line(s, starts, c, c + 1, width, out);
    for (const TableRow& row : s.rows)
      if (!spans(row, n)) layout_row(t, row, n, starts, widths, c, c + 1, room, out);
  }
  for (const TableRow& row : s.rows)
    if (spans(row, n)) layout_row(t, row, n, starts, widths, 0, n, room, out);
}

}  // namespace

EntryView layout_table(const InflectionTable& table, uint16_t width) {
  EntryView out;
  plain_line(out, table.headword, entry_style::kHeadword);
  plain_line(out, {}, {});
  if (table.empty()) {
    plain_line(out, std::string(kNoTable), entry_style::kHint);
    return out;
  }
  for (size_t i = 0; i < table.sections.size(); ++i) {
    if (i > 0) plain_line(out, {}, {});
    layout_section(table, table.sections[i], width, out);
  }
  return out;
}

}  // namespace kvm
