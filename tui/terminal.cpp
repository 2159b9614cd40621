/*
 * Turns frames into terminal output by comparing two cell buffers. draw() lets the callback fill
 * next_, render_diff() appends the changes from previous_ to bytes_, and the batch is written and
 * flushed at once. Only after that succeeds are the buffers swapped, so previous_ keeps describing
 * the screen. The cursor state is held twice: in cursor_hidden_ for the destructor, and through
 * note_cursor_hidden() for the restore on a signal or exit.
 */
#include "tui/terminal.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "tui/commands.h"
#include "tui/sequences.h"
#include "tui/tty_state.h"

namespace kvm::tui {
namespace {

void append_number(std::string& out, uint32_t n) {
  // Ten digits hold the largest 32-bit value, 4294967295. Digits come out lowest first, so the
  // buffer is filled from its end.
  char buf[10];
  size_t at = sizeof buf;
  do {
    buf[--at] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  out.append(buf + at, sizeof buf - at);
}

// The terminal counts from 1 and takes the row first: x 4, y 2 becomes ESC [ 3 ; 5 H.
void append_move(std::string& out, uint32_t x, uint32_t y) {
  out += "\x1b[";
  append_number(out, y + 1);
  out += ';';
  append_number(out, x + 1);
  out += 'H';
}

// Past this many cells a reported size is not believed (no terminal is that
// large; a broken size report must not take gigabytes of buffers): the
// height is cut until the screen fits.
constexpr uint32_t kMaxCells = uint32_t{1} << 20;

// A report of 2000 x 1000 becomes 2000 x 524. Even the widest, 65535, keeps 16 rows, so the cut
// never empties the screen.
Rect full_screen(Size s) {
  uint16_t height = s.height;
  if (s.width > 0 && uint32_t{s.width} * height > kMaxCells)
    height = static_cast<uint16_t>(kMaxCells / s.width);
  return Rect{0, 0, s.width, height};
}

}  // namespace

void append_sgr(std::string& out, Style s) {
  out += "\x1b[0";
  switch (s.fg) {
    case Color::Reset: break;
    case Color::Red: out += ";31"; break;
    case Color::Cyan: out += ";36"; break;
    case Color::Yellow: out += ";33"; break;
    case Color::DarkGray: out += ";90"; break;
  }
  if (s.modifiers & kBold) out += ";1";
  if (s.modifiers & kDim) out += ";2";
  if (s.modifiers & kUnderlined) out += ";4";
  if (s.modifiers & kReversed) out += ";7";
  out += 'm';
}

void render_diff(const Buffer& prev, const Buffer& next, std::string& out) {
  const Rect a = next.area;
  // With different areas the same index means another position, so nothing is skipped as
  // unchanged.
  const bool comparable = prev.area == a;
  bool cursor_known = false;
  uint32_t cursor_x = 0, cursor_y = 0;
  bool pen_known = false;
  Style pen;
  for (uint32_t row = 0; row < a.height; ++row) {
    const size_t base = size_t{row} * a.width;
    // Most rows of a frame are unchanged: one comparison skips them.
    if (comparable && std::memcmp(&next.cells[base], &prev.cells[base],
                                  sizeof(Cell) * a.width) == 0)
      continue;
    for (uint32_t col = 0; col < a.width; ++col) {
      const Cell& cell = next.cells[base + col];
      // A continuation is drawn by the wide character before it; when that
      // is unchanged, so is the continuation as far as the screen goes.
      if (cell.is_continuation()) continue;
      if (comparable && cell == prev.cells[base + col]) continue;
      const uint32_t x = a.x + col, y = a.y + row;
      // Skipped cells do not move the cursor. If columns 3, 4 and 8 changed, there is one move to
      // 3, none for 4, and another to 8.
      if (!cursor_known || cursor_x != x || cursor_y != y) append_move(out, x, y);
      if (!pen_known || pen != cell.style()) {
        pen = cell.style();
        pen_known = true;
        append_sgr(out, pen);
      }
      out.append(cell.symbol.data(), cell.symbol.size());
      const bool wide = col + 1 < a.width && next.cells[base + col + 1].is_continuation();
      const uint32_t width = wide ? 2 : 1;
      // At the right margin the terminal's cursor stays put (pending wrap),
      // so its position is not known afterwards.
      cursor_known = col + width < a.width;
      cursor_x = x + width;
      cursor_y = y;
      if (wide) ++col;
    }
  }
  if (pen_known && pen != Style{}) out += seq::kResetStyle;
}

Terminal::Terminal(Output& out, Rect area) : out_(&out), previous_(area), next_(area) {}

// The source gives up its output and its hidden flag, so its destructor does not show the cursor
// while the new object still wants it hidden.
Terminal::Terminal(Terminal&& other) noexcept
    : out_(std::exchange(other.out_, nullptr)),
      previous_(std::move(other.previous_)),
      next_(std::move(other.next_)),
      cursor_hidden_(std::exchange(other.cursor_hidden_, false)),
      repaint_(other.repaint_),
      bytes_(std::move(other.bytes_)) {}

Result<Terminal> Terminal::create(Output& out) {
  Result<Size> size = out.size();
  if (!size) return size.error();
  return Terminal(out, full_screen(*size));
}

Terminal::~Terminal() {
  if (out_ == nullptr || !cursor_hidden_) return;
  if (Status s = show_cursor(); !s)
    std::fprintf(stderr, "Failed to show the cursor: %s\n", s.error().message.c_str());
}

Status Terminal::draw(const std::function<void(Frame&)>& render) {
  Result<Size> size = out_->size();
  if (!size) return size.error();
  const Rect area = full_screen(*size);
  if (area != next_.area) {
    next_.resize(area);
    previous_.resize(area);
    repaint_ = true;
  } else {
    // After the swap this buffer holds an older frame, which must not show through where the
    // callback draws nothing.
    next_.reset();
  }
  Frame frame{next_};
  render(frame);

  bytes_.clear();
  if (repaint_) {
    bytes_ += seq::kResetStyle;
    bytes_ += seq::kClearScreen;
    previous_.reset();  // the cleared screen
  }
  const bool hide = !cursor_hidden_;
  if (hide) {
    // Noted before the bytes go out, so that a signal during the write still shows the cursor;
    // cursor_hidden_ waits for success.
    note_cursor_hidden(true);
    bytes_ += seq::kHideCursor;
  }
  render_diff(previous_, next_, bytes_);

  Status s = out_->write(bytes_);
  if (s) s = out_->flush();
  if (!s) {
    // Part of the batch may have reached the screen, so previous_ cannot serve as the base of the
    // next diff.
    repaint_ = true;
    return s;
  }
  repaint_ = false;
  if (hide) cursor_hidden_ = true;
  std::swap(previous_, next_);
  return Ok{};
}

Status Terminal::set_clipboard(std::string_view text) {
  // The qualifier selects the free function; the plain name would find this member.
  Status s = tui::set_clipboard(*out_, text);
  if (s) s = out_->flush();
  return s;
}

Status Terminal::show_cursor() {
  Status s = tui::show_cursor(*out_);
  if (s) s = out_->flush();
  // Cleared only after the flush, so that after a failure the destructor tries again.
  if (s) cursor_hidden_ = false;
  return s;
}

Status Terminal::hide_cursor() {
  Status s = tui::hide_cursor(*out_);
  if (s) s = out_->flush();
  if (s) cursor_hidden_ = true;
  return s;
}

}  // namespace kvm::tui
