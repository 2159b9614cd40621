// The inflection table in the program: ctrl+g and Esc open and close it, it
// follows the selection with a scroll of its own, a new search closes it, a
// click on a form searches for it, and a build without the data says so
// instead of doing nothing (the table, and English mode).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/frame.h"
#include "app/keys.h"
#include "app/mouse.h"
#include "tests/app/typing.h"
#include "tests/support/lexicon.h"
#include "tui/buffer.h"
#include "tui/terminal.h"
#include "util/utf8.h"

namespace kvm {
namespace {

using testing::fixture_lexicon;
using testing::fixture_lexicon_without_tags;

using testing::type;

std::string text_of(const tui::Line& line) {
  std::string out;
  for (const tui::Span& s : line.spans) out += s.text;
  return out;
}

std::vector<std::string> first_lines(const App& app, size_t n) {
  const EntryView v = build_entry_view(app, 46);
  std::vector<std::string> out;
  for (size_t i = 0; i < n && i < v.lines.size(); ++i) out.push_back(text_of(v.lines[i]));
  return out;
}

using Lines = std::vector<std::string>;

TEST(TableView, CtrlGShowsTheTableOfTheShownHeadwordAndBack) {
  App app = make_app(fixture_lexicon(), LayoutConfig{});
  type(app, "taloissa");  // shows talo, reached through the form
  ASSERT_EQ(first_lines(app, 2), (Lines{"taloissa: inessive plural of talo", "talo"}));
  kvm::apply(app, action::ToggleTable{});
  EXPECT_TRUE(app.table_shown);
  EXPECT_EQ(entry_pane_content(app).kind, EntryPaneContent::Kind::Table);
  EXPECT_EQ(first_lines(app, 3), (Lines{"talo", "", "cases"}));
  kvm::apply(app, action::ToggleTable{});
  EXPECT_FALSE(app.table_shown);
  EXPECT_EQ(first_lines(app, 2), (Lines{"taloissa: inessive plural of talo", "talo"}));

  // Esc returns to the entry as well; Esc and ctrl+c quit only then.
  kvm::apply(app, action::ToggleTable{});
  const tui::KeyEvent esc{tui::NamedKey::Esc, {}};
  const tui::KeyEvent ctrl_c{U'c', tui::Modifiers{.control = true}};
  EXPECT_EQ(handle_key(app, esc), KeyResult{Action{action::Escape{}}});
  EXPECT_EQ(handle_key(app, ctrl_c), KeyResult{Action{action::Escape{}}});
  kvm::apply(app, action::Escape{});
  EXPECT_FALSE(app.table_shown);
  EXPECT_EQ(handle_key(app, esc), KeyResult{KeyQuit{}});
  EXPECT_EQ(handle_key(app, {U'g', tui::Modifiers{.control = true}}),
            KeyResult{Action{action::ToggleTable{}}});
}

TEST(TableView, ItScrollsOnItsOwnAndFollowsTheSelection) {
  App app = make_app(fixture_lexicon(), LayoutConfig{});
  type(app, "talo");
  app.entry_scroll = 2;
  kvm::apply(app, action::ToggleTable{});
  kvm::apply(app, action::Scroll{3});
  EXPECT_EQ(app.table_scroll, 3);
  EXPECT_EQ(app.entry_scroll, 2);  // the entry keeps its place
  // In full screen Up and Down scroll it too.
  kvm::apply(app, action::ToggleFullscreen{});
  kvm::apply(app, action::Move{2});
  EXPECT_EQ(app.table_scroll, 2);
  kvm::apply(app, action::ToggleFullscreen{});

  // Moving through the matches shows each headword's table from its top;
  // one without forms says so.
  kvm::apply(app, action::Scroll{4});
  kvm::apply(app, action::Move{1});  // "talo elää tavallaan, vieras tulee ajallaan"
  EXPECT_TRUE(app.table_shown);
  EXPECT_EQ(app.table_scroll, 0);
  kvm::apply(app, action::Move{4});  // talon etu: no forms
  ASSERT_EQ(app.shown_headword, "talon etu");
  EXPECT_EQ(first_lines(app, 3),
            (Lines{"talon etu", "", "(no inflected forms in the lexicon)"}));
  // The same headword again keeps the scroll.
  kvm::apply(app, action::SelectRow{Pane::Matches, 0});
  kvm::apply(app, action::Scroll{2});
  kvm::apply(app, action::Tab{});  // the inflections' first row, talo again
  ASSERT_EQ(app.shown_headword, "talo");
  EXPECT_EQ(app.table_scroll, 2);
}

TEST(TableView, ANewSearchShowsTheEntryAgain) {
  for (const Action& search : {Action{action::InsertChar{U'n'}}, Action{action::Backspace{}},
                               Action{action::InsertText{"n"}}, Action{action::Search{"kuu"}},
                               Action{action::Enter{}}}) {
    App app = make_app(fixture_lexicon(), LayoutConfig{});
    type(app, "talo");
    kvm::apply(app, action::ToggleTable{});
    kvm::apply(app, action::Scroll{1});
    kvm::apply(app, search);
    EXPECT_FALSE(app.table_shown) << search.index();
    EXPECT_EQ(app.table_scroll, 0) << search.index();
  }
  // Enter in full screen only leaves it.
  App app = make_app(fixture_lexicon(), LayoutConfig{});
  type(app, "talo");
  kvm::apply(app, action::ToggleTable{});
  kvm::apply(app, action::ToggleFullscreen{});
  kvm::apply(app, action::Enter{});
  EXPECT_FALSE(app.entry_fullscreen);
  EXPECT_TRUE(app.table_shown);
}

// The frame: the pane titled as the table, a click on a form searching for
// it, which shows the entry of its base named by the form.
TEST(TableView, AClickOnAFormSearchesForIt) {
  App app = make_app(fixture_lexicon(), LayoutConfig{});
  ViewState view;
  type(app, "talo");
  kvm::apply(app, action::ToggleTable{});
  tui::Buffer buf(tui::Rect{0, 0, 80, 24});
  tui::Frame frame{buf};
  compose_frame(frame, app, view);
  std::string title;
  for (uint16_t x = 32; x < 80; ++x) title += buf.at(x, 0).symbol;
  EXPECT_EQ(title.rfind("┌ table (Esc: the entry) ─", 0), 0u) << title;
  // Row 9 of the screen is the table's inessive row: the plural at 23 of the
  // inner area, which starts at column 33.
  std::string row;
  for (uint16_t x = 33; x < 79; ++x) row += buf.at(x, 9).symbol;
  ASSERT_EQ(row.rfind("inessive     talossa   taloissa", 0), 0u) << row;
  ASSERT_TRUE(handle_mouse(app, view,
                           tui::MouseEvent{tui::MouseKind::Press, tui::MouseButton::Left, 58, 9, {}}));
  EXPECT_EQ(app.query, "taloissa");
  EXPECT_FALSE(app.table_shown);
  EXPECT_EQ(first_lines(app, 1), Lines{"taloissa: inessive plural of talo"});
}

TEST(TableView, WithoutAHeadwordThereIsNoTable) {
  App app = make_app(fixture_lexicon(), LayoutConfig{});
  type(app, "xyzq");
  kvm::apply(app, action::ToggleTable{});
  EXPECT_FALSE(shows_table(app));
  EXPECT_EQ(first_lines(app, 2), (Lines{std::string(kNoTableHeadword), "(no matches)"}));
  // Esc still quits.
  EXPECT_EQ(handle_key(app, tui::KeyEvent{tui::NamedKey::Esc, {}}), KeyResult{KeyQuit{}});
}

TEST(TableView, WithoutTheDataTheKeysSaySoUntilTheNextAction) {
  App app = make_app(fixture_lexicon_without_tags(), LayoutConfig{});
  type(app, "talo");
  kvm::apply(app, action::ToggleTable{});
  EXPECT_FALSE(app.table_shown);
  EXPECT_EQ(first_lines(app, 2), (Lines{std::string(kNoTables), "talo"}));
  kvm::apply(app, action::Move{1});
  EXPECT_EQ(first_lines(app, 1), Lines{"talo elää tavallaan, vieras tulee ajallaan"});

  // No English index: ctrl+e stays in the Finnish search and says why.
  kvm::apply(app, action::ToggleEnglish{});
  EXPECT_EQ(app.mode, Mode::Finnish);
  EXPECT_EQ(first_lines(app, 1), Lines{std::string(kNoEnglishIndex)});
  // Also over a hint.
  App empty = make_app(fixture_lexicon_without_tags(), LayoutConfig{});
  kvm::apply(empty, action::ToggleEnglish{});
  EXPECT_EQ(first_lines(empty, 2),
            (Lines{std::string(kNoEnglishIndex), "(type to search, Tab to switch)"}));
  kvm::apply(empty, action::Scroll{1});
  EXPECT_EQ(first_lines(empty, 1), Lines{"(type to search, Tab to switch)"});
}

}  // namespace
}  // namespace kvm
