/*
 * Compares two screen buffers and, if they differ, builds a message with both in columns next to
 * each other. The text alone cannot show a difference in colour, so the style runs of the
 * differing rows are gathered during the same pass and added at the end. Buffers of unequal size
 * are handled too: a row that one side lacks is left blank there and counts as different.
 */
#include "tests/tui/buffer_assert.h"

#include <algorithm>
#include <string>
#include <vector>

namespace kvm::tui::testing {
namespace {

std::string area_text(Rect r) {
  return "(" + std::to_string(r.x) + "," + std::to_string(r.y) + ") " + std::to_string(r.width) +
         "x" + std::to_string(r.height);
}

// The style runs of one row ("[1,5) cyan bold, [5,9) red"), or "default".
std::string row_styles(const Buffer& b, size_t row) {
  // The other buffer may be taller, and cells must not be indexed past the last row.
  if (row >= b.area.height) return "(no row)";
  std::string out;
  const Cell* line = &b.cells[row * b.area.width];
  for (size_t col = 0; col < b.area.width;) {
    // Starting one past col makes each run at least one cell long, so the outer loop always
    // advances.
    size_t end = col + 1;
    while (end < b.area.width && line[end].style() == line[col].style()) ++end;
    if (line[col].style() != Style{}) {
      if (!out.empty()) out += ", ";
      out += "[" + std::to_string(col) + "," + std::to_string(end) + ") " + describe(line[col].style());
    }
    col = end;
  }
  return out.empty() ? "default" : out;
}

bool rows_equal(const Buffer& a, const Buffer& b, size_t row) {
  // With unequal widths no row counts as equal, so every row gets marked. The comparison below can
  // then use one width for both sides.
  if (row >= a.area.height || row >= b.area.height || a.area.width != b.area.width) return false;
  return std::equal(a.cells.begin() + row * a.area.width, a.cells.begin() + (row + 1) * a.area.width,
                    b.cells.begin() + row * b.area.width);
}

}  // namespace

::testing::AssertionResult buffers_equal(const char* actual_expr, const char* expected_expr,
                                         const Buffer& actual, const Buffer& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  const std::vector<std::string> a = buffer_lines(actual), e = buffer_lines(expected);
  const size_t rows = std::max(a.size(), e.size());
  // The left column is as wide as the longest of the expression and the rows, with 2 added for the
  // quotes. Rows are measured in screen cells, not bytes: a border character is three bytes but
  // one cell.
  size_t width = std::string_view(actual_expr).size();
  for (const std::string& s : a) width = std::max(width, display_width(s) + 2);

  // Both are unsigned, so shown must not exceed width. The maximum above covers each value passed
  // in.
  auto pad = [&](const std::string& s, size_t shown) { return s + std::string(width - shown, ' '); };
  std::string out = std::string(actual_expr) + " differs from " + expected_expr + "\n";
  if (actual.area != expected.area)
    out += "areas: " + area_text(actual.area) + " vs " + area_text(expected.area) + "\n";
  // The four spaces match the mark, two-digit row number and space that begin each row below.
  out += "    " + pad(actual_expr, std::string_view(actual_expr).size()) + " | " + expected_expr + "\n";
  std::string styles;
  for (size_t row = 0; row < rows; ++row) {
    const bool same = rows_equal(actual, expected, row);
    const std::string left = row < a.size() ? "\"" + a[row] + "\"" : "";
    const std::string right = row < e.size() ? "\"" + e[row] + "\"" : "";
    char num[32];
    std::snprintf(num, sizeof num, "%c%2zu ", same ? ' ' : '>', row);
    // A row missing on the left is padded from 0, which keeps the separator in line.
    out += num + pad(left, row < a.size() ? display_width(a[row]) + 2 : 0) + " | " + right + "\n";
    if (!same)
      styles += "  row " + std::to_string(row) + ": " + row_styles(actual, row) + "  |  " +
                row_styles(expected, row) + "\n";
  }
  if (!styles.empty()) out += "styles of the differing rows (actual | expected):\n" + styles;
  return ::testing::AssertionFailure() << out;
}

}  // namespace kvm::tui::testing
