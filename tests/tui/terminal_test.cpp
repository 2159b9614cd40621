/*
 * Checks that drawing frames leaves the right picture on a terminal while sending only what
 * changed. A frame is drawn through Terminal into a FakeOutput; the flushed bytes are then either
 * compared literally or fed to a libvterm screen, which is read back as a buffer and compared with
 * the last frame. The emulator keeps its contents between frames, so a change that was not sent
 * shows up as a difference. Other tests cover resizing, failed output, the cursor on release, the
 * clipboard and control characters.
 */
#include "tui/terminal.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <random>

#include "tests/tui/buffer_assert.h"
#include "tests/tui/fake_terminal.h"
#include "tui/commands.h"
#include "util/utf8.h"

namespace kvm::tui {
namespace {

using testing::FakeOutput;

// A terminal emulator's screen, read back as a Buffer. libvterm has no dim
// attribute, so the comparison below leaves dim out.
class EmulatedScreen {
 public:
  // libvterm takes rows before columns, the reverse of the order used here.
  EmulatedScreen(uint16_t width, uint16_t height) : vt_(vterm_new(height, width)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
  }
  ~EmulatedScreen() { vterm_free(vt_); }
  // The destructor frees the emulator, so a copy would free it twice.
  EmulatedScreen(const EmulatedScreen&) = delete;
  EmulatedScreen& operator=(const EmulatedScreen&) = delete;

  void resize(uint16_t width, uint16_t height) { vterm_set_size(vt_, height, width); }
  void feed(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

  Buffer snapshot() const {
    int rows = 0, cols = 0;
    vterm_get_size(vt_, &rows, &cols);
    Buffer b(Rect{0, 0, static_cast<uint16_t>(cols), static_cast<uint16_t>(rows)});
    for (int row = 0; row < rows; ++row) {
      for (int col = 0; col < cols; ++col) {
        VTermScreenCell c;
        vterm_screen_get_cell(screen_, VTermPos{row, col}, &c);
        Cell& out = b.at(static_cast<uint16_t>(col), static_cast<uint16_t>(row));
        out.symbol.clear();
        // A cell holds a base character followed by its combining marks, ending at the first 0
        // unless the array is full.
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i] != 0; ++i)
          append_utf8(out.symbol, c.chars[i]);
        // A cell that was never written has no characters; a blank cell in a Buffer is a space.
        if (out.symbol.empty()) out.symbol = " ";
        out.fg = color_of(c.fg);
        out.modifiers = static_cast<uint8_t>((c.attrs.bold ? kBold : 0) |
                                             (c.attrs.underline ? kUnderlined : 0) |
                                             (c.attrs.reverse ? kReversed : 0));
        // A wide character fills two columns. The second one becomes a continuation cell, with an
        // empty symbol and the same style, and the loop steps over it.
        if (c.width == 2 && col + 1 < cols) {
          Cell& next = b.at(static_cast<uint16_t>(col + 1), static_cast<uint16_t>(row));
          next.symbol.clear();
          next.set_style(out.style());
          ++col;
        }
      }
    }
    return b;
  }

 private:
  // Maps just the palette entries that the tests draw with. Every other colour, direct RGB
  // included, reads back as Reset.
  static Color color_of(const VTermColor& c) {
    if (VTERM_COLOR_IS_DEFAULT_FG(&c) || !VTERM_COLOR_IS_INDEXED(&c)) return Color::Reset;
    switch (c.indexed.idx) {
      case 1: return Color::Red;
      case 3: return Color::Yellow;
      case 6: return Color::Cyan;
      case 8: return Color::DarkGray;
      default: return Color::Reset;
    }
  }

  VTerm* vt_;
  // Belongs to vt_ and is freed with it.
  VTermScreen* screen_;
};

// What the emulator can show of a buffer: dim left out, and a continuation
// cell styled like the wide character it belongs to.
Buffer visible(const Buffer& b) {
  Buffer out = b;
  for (size_t i = 0; i < out.cells.size(); ++i) {
    out.cells[i].modifiers &= static_cast<uint8_t>(~kDim);
    // Going from left to right, the cell before has already lost its dim, so the copied style has
    // none either.
    if (out.cells[i].is_continuation() && i > 0) out.cells[i].set_style(out.cells[i - 1].style());
  }
  return out;
}

// The terminal may write to `out` once more when it is released, to show the cursor, so `out` must
// outlive it. The tests therefore declare the output first.
Terminal make_terminal(FakeOutput& out) {
  Result<Terminal> t = Terminal::create(out);
  EXPECT_TRUE(t.ok());
  return std::move(t).value();
}

// Random frames (text with wide characters and combining marks, styles,
// patches, sizes that change now and then) drawn one after another: after
// every draw the emulated screen must show exactly the last frame.
TEST(TerminalTest, EmulatedScreenMatchesEveryFrame) {
  static const char* const kPieces[] = {"a", "b", "Z", " ", "ä", "ö", "日", "本", "e\u0301",
                                        "─", "│", "talo", "日本", "x\u0301\u0302", "~> "};
  static const Color kColors[] = {Color::Reset, Color::Red, Color::Cyan, Color::Yellow,
                                  Color::DarkGray};
  // Fixed seeds make a failure repeatable: the trace names the seed and the frame.
  for (uint32_t seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    // Gives 0 to n - 1; n must not be 0, which is why the sizes below start at 1.
    auto pick = [&](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
    auto random_style = [&] {
      return Style{kColors[pick(5)], static_cast<uint8_t>(pick(16))};
    };
    Size size{static_cast<uint16_t>(1 + pick(30)), static_cast<uint16_t>(1 + pick(10))};
    FakeOutput out(size);
    EmulatedScreen screen(size.width, size.height);
    Terminal term = make_terminal(out);
    for (int frame = 0; frame < 60; ++frame) {
      if (pick(8) == 0) {
        size = Size{static_cast<uint16_t>(1 + pick(30)), static_cast<uint16_t>(1 + pick(10))};
        // The fake output and the emulator must change together and before the draw, or the frame
        // would be laid out for a size the emulator does not have.
        out.screen_size = size;
        screen.resize(size.width, size.height);
      }
      const int writes = static_cast<int>(pick(12));
      ASSERT_TRUE(term.draw([&](Frame& f) {
        const Rect a = f.area();
        for (int w = 0; w < writes; ++w) {
          std::string text;
          for (uint32_t k = pick(6); k > 0; --k) text += kPieces[pick(std::size(kPieces))];
          // The column can be up to two cells past the last one, so text that starts outside the
          // frame is tried too.
          f.buffer.set_string(static_cast<uint16_t>(pick(a.width + 2)),
                              static_cast<uint16_t>(pick(a.height)), text, random_style(),
                              static_cast<uint16_t>(pick(40)));
        }
        if (pick(3) == 0)
          f.buffer.set_style(Rect{static_cast<uint16_t>(pick(a.width)), static_cast<uint16_t>(pick(a.height)),
                                  static_cast<uint16_t>(pick(10)), static_cast<uint16_t>(pick(4))},
                             random_style());
      }).ok());
      // Taking the flushed bytes empties the record, so each frame feeds the emulator only its own
      // bytes.
      screen.feed(out.take_flushed());
      SCOPED_TRACE("frame " + std::to_string(frame));
      ASSERT_BUFFER_EQ(screen.snapshot(), visible(term.last_frame()));
    }
  }
}

// OSC 52 between frames: its bytes as they should be, flushed at once, and
// a screen that the following frames still draw by their difference alone.
TEST(TerminalTest, ClipboardBetweenFramesLeavesTheScreenToTheDiff) {
  struct Case {
    std::string text;
    std::string base64;
  };
  // One to four bytes go through each kind of base64 padding: two signs, one, none, then a second
  // group. The last case adds a two-byte character and line breaks.
  const Case cases[] = {
      {"", ""}, {"t", "dA=="}, {"ta", "dGE="}, {"tal", "dGFs"}, {"talo", "dGFsbw=="},
      {"\xC3\xA4\n- house\n", "w6QKLSBob3VzZQo="},
  };
  for (const Case& c : cases)
    EXPECT_EQ(clipboard_sequence(c.text), "\x1b]52;c;" + c.base64 + "\x1b\\") << c.text;
  // Past the bound the text is cut before the character that crosses it.
  const std::string long_text = std::string(kMaxClipboardBytes - 1, 'a') + "\xC3\xA4";
  // The text is kMaxClipboardBytes + 1 bytes long and the bound falls inside the two-byte
  // character, so both of its bytes are dropped.
  EXPECT_EQ(clipboard_sequence(long_text), clipboard_sequence(long_text.substr(0, kMaxClipboardBytes - 1)));

  FakeOutput out(Size{20, 3});
  EmulatedScreen screen(20, 3);
  Terminal term = make_terminal(out);
  auto draw = [&](std::string_view text) {
    ASSERT_TRUE(term.draw([&](Frame& f) { f.buffer.set_string(2, 1, text, Style{Color::Cyan, kBold}, 20); }).ok());
    screen.feed(out.take_flushed());
    ASSERT_BUFFER_EQ(screen.snapshot(), visible(term.last_frame()));
  };
  draw("talo");
  ASSERT_TRUE(term.set_clipboard("talo").ok());
  const std::string sent = out.take_flushed();
  EXPECT_EQ(sent, clipboard_sequence("talo"));
  // The emulator gets the clipboard bytes as well, to show that they neither print anything nor
  // change a cell.
  screen.feed(sent);
  EXPECT_BUFFER_EQ(screen.snapshot(), visible(term.last_frame()));
  draw("talon");
  // One flush for each of the two draws and one for the clipboard.
  EXPECT_EQ(out.flush_count, 3);
}

TEST(TerminalTest, FirstDrawClearsHidesCursorAndPaints) {
  FakeOutput out(Size{4, 2});
  Terminal term = make_terminal(out);
  EXPECT_FALSE(term.cursor_hidden());
  ASSERT_TRUE(term.draw([](Frame& f) { f.buffer.set_string(1, 1, "ab", Style{Color::Red, kBold}); }).ok());
  // In order: reset the style, clear the screen, hide the cursor, move, set red and bold, write,
  // reset. Cell (1, 1) becomes 2;2 because terminal positions count from 1. The blank cells are
  // not sent, as the clear already made them blank.
  EXPECT_EQ(out.take_flushed(), "\x1b[0m\x1b[2J\x1b[?25l\x1b[2;2H\x1b[0;31;1mab\x1b[0m");
  EXPECT_TRUE(term.cursor_hidden());
  EXPECT_EQ(term.area(), (Rect{0, 0, 4, 2}));
}

TEST(TerminalTest, WritesOnlyWhatChanged) {
  FakeOutput out(Size{10, 3});
  Terminal term = make_terminal(out);
  auto frame = [](std::string_view row1) {
    return [row1](Frame& f) {
      f.buffer.set_string(0, 0, "same", Style{});
      f.buffer.set_string(0, 1, row1, Style{});
    };
  };
  ASSERT_TRUE(term.draw(frame("talo")).ok());
  out.take_flushed();
  ASSERT_TRUE(term.draw(frame("talo")).ok());
  EXPECT_EQ(out.take_flushed(), "");  // an unchanged frame writes nothing
  // The unchanged frame is still flushed, though it has no bytes.
  EXPECT_EQ(out.flush_count, 2);
  // One run of changes needs one cursor move and one style.
  ASSERT_TRUE(term.draw(frame("tAXo")).ok());
  // Only columns 1 and 2 differ between "talo" and "tAXo", so the move goes to column 2, counted
  // from 1.
  EXPECT_EQ(out.take_flushed(), "\x1b[2;2H\x1b[0mAX");
  // Two runs need two moves; the style carries over.
  ASSERT_TRUE(term.draw(frame("XAXY")).ok());
  // From "tAXo" to "XAXY" columns 0 and 3 differ. The unchanged "AX" between them is skipped by a
  // second move.
  EXPECT_EQ(out.take_flushed(), "\x1b[2;1H\x1b[0mX\x1b[2;4HY");
}

TEST(TerminalTest, ResizeRepaintsEverything) {
  FakeOutput out(Size{6, 2});
  Terminal term = make_terminal(out);
  auto frame = [](Frame& f) { f.buffer.set_string(0, 0, "ab", Style{}); };
  ASSERT_TRUE(term.draw(frame).ok());
  out.take_flushed();
  out.screen_size = Size{3, 1};
  ASSERT_TRUE(term.draw(frame).ok());
  // The cursor is still hidden from the first draw, so the repaint clears and paints without
  // hiding it again.
  EXPECT_EQ(out.take_flushed(), "\x1b[0m\x1b[2J\x1b[1;1H\x1b[0mab");
  EXPECT_EQ(term.last_frame(), buffer_from_lines({"ab "}));
}

TEST(TerminalTest, FailedWriteMakesTheNextDrawRepaint) {
  FakeOutput out(Size{3, 1});
  Terminal term = make_terminal(out);
  auto frame = [](Frame& f) { f.buffer.set_string(0, 0, "x", Style{}); };
  ASSERT_TRUE(term.draw(frame).ok());
  out.take_flushed();
  out.fail_flush = Error("failed to write to the terminal: Broken pipe");
  // The frame is the same as before, so there is nothing to write; the error comes from the flush.
  Status s = term.draw(frame);
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error().message, "failed to write to the terminal: Broken pipe");
  out.fail_flush.reset();
  // A failed flush leaves pending as it was; emptying it makes sure the bytes checked below come
  // from the next draw alone.
  out.pending.clear();
  ASSERT_TRUE(term.draw(frame).ok());
  // After a failure it is unknown what the screen shows, so even an unchanged frame is cleared and
  // painted in full.
  EXPECT_EQ(out.take_flushed(), "\x1b[0m\x1b[2J\x1b[1;1H\x1b[0mx");
}

TEST(TerminalTest, SizeQueryErrorsAreReturned) {
  FakeOutput out(Size{3, 1});
  // Creating a terminal already asks for the size, so the error appears before any draw.
  out.fail_size = Error("failed to query the terminal size: Inappropriate ioctl for device");
  Result<Terminal> t = Terminal::create(out);
  ASSERT_FALSE(t.ok());
  EXPECT_EQ(t.error().message, "failed to query the terminal size: Inappropriate ioctl for device");
}

TEST(TerminalTest, ShowCursorClearsTheHiddenFlag) {
  FakeOutput out(Size{3, 1});
  {
    Terminal term = make_terminal(out);
    // Even an empty frame hides the cursor.
    ASSERT_TRUE(term.draw([](Frame&) {}).ok());
    out.take_flushed();
    ASSERT_TRUE(term.show_cursor().ok());
    // The cleared flag is what keeps the release at the end of this scope from showing the cursor
    // a second time.
    EXPECT_FALSE(term.cursor_hidden());
    EXPECT_EQ(out.take_flushed(), "\x1b[?25h");
    ::testing::internal::CaptureStderr();
  }
  // Nothing more to do on release.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(out.take_flushed(), "");
}

TEST(TerminalTest, ReleaseShowsAHiddenCursorAndReportsFailure) {
  FakeOutput shown(Size{3, 1});
  {
    Terminal term = make_terminal(shown);
    ASSERT_TRUE(term.draw([](Frame&) {}).ok());
    shown.take_flushed();
  }
  // The release flushes too: only flushed bytes are returned here.
  EXPECT_EQ(shown.take_flushed(), "\x1b[?25h");

  FakeOutput broken(Size{3, 1});
  {
    Terminal term = make_terminal(broken);
    ASSERT_TRUE(term.draw([](Frame&) {}).ok());
    // Set after the draw, so that only the release meets it. A destructor cannot return an error,
    // so it goes to standard error instead.
    broken.fail_write = Error("failed to write to the terminal: Input/output error");
    ::testing::internal::CaptureStderr();
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Failed to show the cursor: failed to write to the terminal: Input/output error\n");
}

TEST(TerminalTest, ControlCharactersInTextNeverReachTheTerminal) {
  FakeOutput out(Size{12, 1});
  Terminal term = make_terminal(out);
  // The literal is split after \x9b because a hex escape would otherwise take in the "b" as
  // another digit.
  ASSERT_TRUE(term.draw([](Frame& f) { f.buffer.set_string(0, 0, "a\x1b[2J\x07\x9b" "b", Style{}); }).ok());
  const std::string bytes = out.take_flushed();
  EXPECT_EQ(bytes.find('\x07'), std::string::npos);
  // C2 9B is the UTF-8 form of U+009B, a control character that some terminals take for ESC [.
  EXPECT_EQ(bytes.find("\xc2\x9b"), std::string::npos);
  // The style reset before the clear is 4 bytes long. rfind() looks for the last match, so
  // position 4 means that there is no later clear.
  EXPECT_EQ(bytes.rfind("\x1b[2J"), 4u);  // only the first draw's own clear
}

}  // namespace
}  // namespace kvm::tui

namespace kvm::tui {
namespace {

TEST(TerminalTest, AnAbsurdSizeReportIsCut) {
  testing::FakeOutput out(Size{65535, 65535});
  Result<Terminal> t = Terminal::create(out);
  ASSERT_TRUE(t.ok());
  ASSERT_TRUE(t->draw([](Frame& f) { f.buffer.set_string(0, 0, "x", Style{}); }).ok());
  EXPECT_EQ(t->area().width, 65535);
  // With the full width kept, at most 16 rows fit: 16 * 65535 = 1048560, just under 1048576.
  EXPECT_LE(t->area().area(), uint32_t{1} << 20);
  EXPECT_GT(t->area().height, 0);
}

}  // namespace
}  // namespace kvm::tui
