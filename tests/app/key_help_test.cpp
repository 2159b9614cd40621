// The key help overlay (F1) against the key table: it shows the table as
// --help prints it, wrapped to the screen. With docs_test.cpp, which holds
// --help, the manual page and the README to the same table, the overlay,
// --help and the manual page cannot drift apart.
#include "app/key_help.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/frame.h"
#include "app/help_viewer.h"
#include "tests/support/lexicon.h"
#include "tests/support/support.h"
#include "tui/buffer.h"
#include "util/utf8.h"

namespace kvm {
namespace {

using testing::lines_of;

TEST(KeyHelp, TheReadersKeysAreInTheTable) {
  std::set<std::string_view> keys;
  for (const KeyHelp& row : key_help()) keys.insert(row.keys);
  for (std::string_view k : {"Left, Right", "Home, End", "Delete", "ctrl+w, alt+Backspace",
                             "ctrl+u", "PageUp, PageDown", "alt+Left, alt+Right", "ctrl+y",
                             "ctrl+o", "F1", "back, forward buttons"})
    EXPECT_TRUE(keys.contains(k)) << k;
}

TEST(KeyHelp, TheOverlayShowsTheTableWrappedToTheScreen) {
  for (uint16_t width : {80, 50}) {
    SCOPED_TRACE(width);
    App app = make_app(testing::fixture_lexicon(), LayoutConfig{});
    kvm::apply(app, action::InsertText{"talo"});
    kvm::apply(app, action::Help{});
    ViewState view;
    tui::Buffer buf(tui::Rect{0, 0, width, 100});
    tui::Frame frame{buf};
    compose_frame(frame, app, view);
    const std::vector<std::string> shown = tui::buffer_lines(buf);
    const std::vector<std::string> want = lines_of(key_help_text(key_help(), width - 2u));
    EXPECT_EQ(help_viewer_lines(width), want);
    ASSERT_GT(shown.size(), want.size() + 1);
    for (size_t i = 0; i < want.size(); ++i) {
      const std::string& row = shown[i + 1];
      // Between the borders, the line and the blanks after it.
      const size_t from = byte_offset_of_chars(row, 1);
      const std::string inner = row.substr(from, byte_offset_of_chars(row, width - 1u) - from);
      EXPECT_EQ(inner.substr(0, want[i].size()), want[i]) << i;
    }
    EXPECT_NE(shown[0].find(width >= 40 ? "Keys and mouse" : "keys"), std::string::npos);
    EXPECT_EQ(shown[1].find("talo"), std::string::npos);  // nothing of the search beneath
    EXPECT_EQ(view.matches_area, tui::Rect{});
  }
}

}  // namespace
}  // namespace kvm
