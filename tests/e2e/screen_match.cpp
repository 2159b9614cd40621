/*
 * Polls a tmux screen until it reads as a test expects, and reports row by row what differed. The
 * await functions go through one polling loop that hands back the last value read, whether or not
 * it matched, so the callers judge that value themselves. Positions are counted in characters and
 * turned into byte offsets before a string is cut.
 */
#include "tests/e2e/screen_match.h"

#include <thread>

namespace kvm::testing {
namespace {

// UTF-8 bytes after the first of a character have the form 10xxxxxx.
bool is_continuation(unsigned char c) { return (c & 0xc0) == 0x80; }

// Byte offset of character `n` of `s` (s.size() when beyond its end).
size_t byte_offset(const std::string& s, size_t n) {
  // Steps over whole characters: in "┌a", n = 1 gives 3, since the corner takes three bytes.
  size_t i = 0;
  while (i < s.size() && n > 0) {
    ++i;
    while (i < s.size() && is_continuation(static_cast<unsigned char>(s[i]))) ++i;
    --n;
  }
  return i;
}

std::string rtrim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

template <typename T>
T poll_until(const std::function<T()>& read, const std::function<bool(const T&)>& pred,
             std::chrono::milliseconds timeout) {
  // The deadline is checked only after a read, so even a zero time-out gets one look at the
  // screen.
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    T value = read();
    if (pred(value) || std::chrono::steady_clock::now() > deadline) return value;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace

size_t char_count(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s) n += !is_continuation(c);
  return n;
}

std::string char_slice(const std::string& s, size_t from, size_t count) {
  size_t begin = byte_offset(s, from);
  if (count == std::string::npos) return s.substr(begin);
  // The second offset is counted within the remainder, then made absolute by adding `begin`. A
  // start beyond the end gives "" because byte_offset stops at s.size().
  size_t end = begin + byte_offset(s.substr(begin), count);
  return s.substr(begin, end - begin);
}

std::string repeat(const std::string& s, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

std::string top_border(const std::string& title, size_t width) {
  if (width < 2) return char_slice("┌", 0, width);
  // A title too long for the pane is cut so that both corners still fit. With " entry " and width
  // 12, the 7 characters leave 3 dashes.
  std::string inner = char_slice(title, 0, width - 2);
  return "┌" + inner + repeat("─", width - 2 - char_count(inner)) + "┐";
}

Rows columns(const Rows& rows, size_t x, size_t width) {
  Rows out;
  for (const auto& row : rows) out.push_back(rtrim(char_slice(row, x, width)));
  return out;
}

Rows trim_bottom(Rows rows) {
  while (!rows.empty() && rtrim(rows.back()).empty()) rows.pop_back();
  return rows;
}

std::string compare_rows(const Rows& got, const Rows& want) {
  // as_result takes the empty report as success, so equal screens must return exactly "".
  if (got == want) return "";
  std::string out = "screen differs (!! marks a differing row):\n";
  size_t n = std::max(got.size(), want.size());
  for (size_t i = 0; i < n; ++i) {
    std::string g = i < got.size() ? got[i] : "<none>";
    std::string w = i < want.size() ? want[i] : "<none>";
    // Pads to two places so that the rows line up below each other.
    std::string num = (i < 10 ? " " : "") + std::to_string(i);
    if (g == w) {
      out += "   " + num + " |" + g + "|\n";
    } else {
      out += "!! " + num + " got  |" + g + "|\n";
      out += "   " + num + " want |" + w + "|\n";
    }
  }
  return out;
}

Rows await_rows(const TmuxSession& tmux, const std::function<bool(const Rows&)>& pred,
                std::chrono::milliseconds timeout) {
  return poll_until<Rows>([&] { return tmux.screen(); }, pred, timeout);
}

namespace {
::testing::AssertionResult as_result(const std::string& report) {
  if (report.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << report;
}
}  // namespace

::testing::AssertionResult await_screen(const TmuxSession& tmux, const Rows& want,
                                        std::chrono::milliseconds timeout) {
  Rows got = await_rows(tmux, [&](const Rows& rows) { return rows == want; }, timeout);
  return as_result(compare_rows(got, want));
}

::testing::AssertionResult await_region(const TmuxSession& tmux, size_t x, size_t y,
                                        size_t width, const Rows& want,
                                        std::chrono::milliseconds timeout) {
  auto region = [&](const Rows& rows) {
    Rows part;
    // Rows below the screen count as empty, so the region has as many rows as `want`. As columns()
    // trims each row, a wanted row ending in blanks can never match.
    for (size_t r = y; r < y + want.size(); ++r) part.push_back(r < rows.size() ? rows[r] : "");
    return columns(part, x, width);
  };
  Rows got = await_rows(tmux, [&](const Rows& rows) { return region(rows) == want; }, timeout);
  return as_result(compare_rows(region(got), want));
}

StyledScreen await_styled(const TmuxSession& tmux,
                          const std::function<bool(const StyledScreen&)>& pred,
                          std::chrono::milliseconds timeout) {
  return poll_until<StyledScreen>([&] { return tmux.styled_screen(); }, pred, timeout);
}

}  // namespace kvm::testing
