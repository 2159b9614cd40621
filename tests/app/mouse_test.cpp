// Mouse handling over the areas a drawn frame recorded: clicks on rows,
// borders, titles and links, border drags, the wheel, and the buttons and
// moves that do nothing. The screen is 80x24 with the default layout: left
// column x 0..31 (search box rows 0..2, matches rows 3..14, inflections rows
// 15..23), entry pane x 32..79.
#include "app/mouse.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "app/frame.h"
#include "core/layout.h"
#include "core/layout_file.h"
#include "tests/support/lexicon.h"

namespace kvm {
namespace {

using tui::MouseButton;
using tui::MouseKind;

struct Screen {
  App app = make_app(testing::fixture_lexicon(), LayoutConfig{});
  ViewState view;

  void draw(uint16_t width = 80, uint16_t height = 24) {
    tui::Buffer buf(tui::Rect{0, 0, width, height});
    tui::Frame frame{buf};
    compose_frame(frame, app, view);
  }
  void type(std::string_view text) {
    for (char c : text) kvm::apply(app, action::InsertChar{static_cast<unsigned char>(c)});
    draw();
  }
  bool event(MouseKind kind, MouseButton button, uint16_t col, uint16_t row) {
    bool redraw = handle_mouse(app, view, tui::MouseEvent{kind, button, col, row, {}});
    if (redraw) draw();
    return redraw;
  }
  bool press(uint16_t col, uint16_t row) {
    return event(MouseKind::Press, MouseButton::Left, col, row);
  }
};

std::string action_name(const std::optional<Action>& a) {
  if (!a) return "none";
  return "action #" + std::to_string(a->index());
}

TEST(ClickActionTest, NormalView) {
  Screen s;
  s.type("kuu");
  ASSERT_GE(s.app.matches.size(), 3u);
  ASSERT_GE(s.app.inflection_rows.size(), 2u);
  ASSERT_EQ(s.view.matches_area, (tui::Rect{0, 3, 32, 12}));
  ASSERT_EQ(s.view.inflections_area, (tui::Rect{0, 15, 32, 9}));
  ASSERT_EQ(s.view.entry_area, (tui::Rect{32, 0, 48, 24}));
  const size_t below_matches = 4 + s.app.matches.size();
  struct Case {
    uint16_t col, row;
    std::optional<Action> expected;
  };
  const Case cases[] = {
      {5, 4, action::SelectRow{Pane::Matches, 0}},
      {30, 6, action::SelectRow{Pane::Matches, 2}},
      {5, 16, action::SelectRow{Pane::Inflections, 0}},
      {5, 17, action::SelectRow{Pane::Inflections, 1}},
      {0, 4, action::Focus{Pane::Matches}},         // left border
      {10, 3, action::Focus{Pane::Matches}},        // title row
      {10, static_cast<uint16_t>(below_matches), action::Focus{Pane::Matches}},
      {31, 20, action::Focus{Pane::Inflections}},   // right border
      {10, 15, action::Focus{Pane::Inflections}},   // title row
      {32, 0, action::ToggleFullscreen{}},          // corner
      {50, 0, action::ToggleFullscreen{}},          // title
      {79, 0, action::ToggleFullscreen{}},          // corner
      {50, 1, std::nullopt},                        // the headword line
      {79, 23, std::nullopt},                       // bottom corner
      {5, 1, std::nullopt},                         // search box
  };
  for (const auto& c : cases) {
    auto got = click_action(s.view, s.app, c.col, c.row);
    EXPECT_EQ(got, c.expected) << "(" << c.col << ", " << c.row << ") gave "
                               << action_name(got);
  }
}

TEST(ClickActionTest, LinkWordsSearchForTheirTarget) {
  Screen s;
  s.type("taloa");  // "partitive singular of talo": talo is linked
  ASSERT_EQ(s.app.shown_headword, "taloa");
  // Find the underlined word on screen through the recorded line links.
  std::optional<std::pair<uint16_t, uint16_t>> cell;
  for (size_t line = 0; line < s.view.entry_line_links.size() && !cell; ++line) {
    for (const LineLink& l : s.view.entry_line_links[line]) {
      if (l.target == "talo") {
        cell = {static_cast<uint16_t>(s.view.entry_area.x + 1 + l.start_col),
                static_cast<uint16_t>(s.view.entry_area.y + 1 + line)};
        break;
      }
    }
  }
  ASSERT_TRUE(cell);
  EXPECT_EQ(click_action(s.view, s.app, cell->first, cell->second),
            std::optional<Action>(action::Search{"talo"}));
  EXPECT_TRUE(s.press(cell->first, cell->second));
  EXPECT_EQ(s.app.query, "talo");
  EXPECT_EQ(s.app.shown_headword, "talo");
}

TEST(ClickActionTest, FullScreenAndLegalViewerReactOnlyWhereTheyDraw) {
  Screen s;
  s.type("kuu");
  kvm::apply(s.app, action::ToggleFullscreen{});
  s.draw();
  EXPECT_EQ(s.view.matches_area, tui::Rect{});
  EXPECT_FALSE(s.view.inflections_area);
  EXPECT_EQ(click_action(s.view, s.app, 5, 4), std::nullopt);
  EXPECT_EQ(click_action(s.view, s.app, 5, 16), std::nullopt);
  EXPECT_EQ(click_action(s.view, s.app, 40, 3),
            std::optional<Action>(action::ToggleFullscreen{}));

  kvm::apply(s.app, action::Legal{});
  s.draw();
  for (auto [col, row] : {std::pair{5, 4}, {5, 16}, {40, 3}, {40, 0}, {0, 0}})
    EXPECT_EQ(click_action(s.view, s.app, col, row), std::nullopt) << col << "," << row;
}

TEST(HandleMouseTest, PressesOnBordersBeginDragsInsteadOfClicks) {
  struct Case {
    uint16_t col, row;
    std::optional<DragBorder> drag;
  };
  const Case cases[] = {
      {31, 10, DragBorder::Column}, {32, 10, DragBorder::Column},
      {30, 10, std::nullopt},       {33, 10, std::nullopt},
      {10, 14, DragBorder::Lists},  {10, 15, DragBorder::Lists},
      {10, 13, std::nullopt},       {10, 16, std::nullopt},
      {40, 14, std::nullopt},  // the entry pane has no list border
  };
  for (const auto& c : cases) {
    Screen s;
    s.type("kuu");
    uint64_t revision = s.app.revision;
    bool redraw = s.press(c.col, c.row);
    EXPECT_EQ(s.view.drag, c.drag) << c.col << "," << c.row;
    // A press that begins a drag is no click; any other press redraws, also
    // when it hits nothing.
    EXPECT_EQ(redraw, !c.drag) << c.col << "," << c.row;
    if (c.drag) {
      EXPECT_EQ(s.app.revision, revision) << c.col << "," << c.row;
    }
  }
}

TEST(HandleMouseTest, DraggingResizesAndRedrawsEveryTime) {
  Screen s;
  s.draw();
  ASSERT_FALSE(s.press(31, 10));
  EXPECT_TRUE(s.event(MouseKind::Drag, MouseButton::Left, 39, 10));
  EXPECT_EQ(s.app.layout.left_pct, 50);  // (39 + 1) * 100 / 80
  EXPECT_TRUE(s.event(MouseKind::Drag, MouseButton::Left, 39, 10));  // unchanged
  EXPECT_EQ(s.app.layout.left_pct, 50);
  EXPECT_EQ(s.view.matches_area.width, 40);

  Screen lists;
  lists.draw();
  ASSERT_FALSE(lists.press(10, 14));
  EXPECT_TRUE(lists.event(MouseKind::Drag, MouseButton::Left, 10, 12));
  EXPECT_EQ(lists.app.layout.matches_pct, 47);  // (12 - 3 + 1) * 100 / 21
  EXPECT_EQ(lists.app.layout.left_pct, 40);
}

TEST(HandleMouseTest, ReleaseAfterADragWritesTheLayoutFileOnce) {
  // Without a writable file beside the test program the home location is used;
  // the test looks where the file actually went.
  auto exe = exe_layout_path();
  ASSERT_TRUE(exe);
  std::filesystem::remove(*exe);
  Screen s;
  s.draw();
  ASSERT_FALSE(s.press(31, 10));
  ASSERT_TRUE(s.event(MouseKind::Drag, MouseButton::Left, 47, 10));
  EXPECT_FALSE(std::filesystem::exists(*exe));  // not while dragging
  EXPECT_FALSE(s.event(MouseKind::Release, MouseButton::Left, 47, 10));
  EXPECT_FALSE(s.view.drag);
  std::ifstream in(*exe);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), layout_file_text(LayoutConfig{60, 60}));
  std::filesystem::remove(*exe);
  // A second release, without a drag, writes nothing.
  EXPECT_FALSE(s.event(MouseKind::Release, MouseButton::Left, 47, 10));
  EXPECT_FALSE(std::filesystem::exists(*exe));
}

TEST(HandleMouseTest, FullScreenStartsNoDragAndCancelsOne) {
  Screen s;
  s.draw();
  ASSERT_FALSE(s.press(31, 10));
  ASSERT_TRUE(s.view.drag);
  kvm::apply(s.app, action::ToggleFullscreen{});
  s.draw();
  EXPECT_FALSE(s.event(MouseKind::Drag, MouseButton::Left, 40, 10));
  EXPECT_FALSE(s.view.drag);  // so the release saves nothing
  EXPECT_EQ(s.app.layout.left_pct, 40);
  EXPECT_TRUE(s.press(31, 10));
  EXPECT_FALSE(s.view.drag);
}

TEST(HandleMouseTest, TheLegalViewerHasNoBordersToDrag) {
  Screen s;
  s.draw();
  kvm::apply(s.app, action::Legal{});
  s.draw();
  EXPECT_TRUE(s.press(31, 10));  // a click on nothing, not a drag
  EXPECT_FALSE(s.view.drag);
  EXPECT_FALSE(s.event(MouseKind::Drag, MouseButton::Left, 60, 10));
  EXPECT_EQ(s.app.layout, LayoutConfig{});

  // A drag begun before the viewer opened ends there without resizing.
  Screen before;
  before.draw();
  ASSERT_FALSE(before.press(31, 10));
  kvm::apply(before.app, action::Legal{});
  before.draw();
  EXPECT_FALSE(before.event(MouseKind::Drag, MouseButton::Left, 60, 10));
  EXPECT_FALSE(before.view.drag);
  EXPECT_EQ(before.app.layout, LayoutConfig{});
}

TEST(HandleMouseTest, WheelScrollsTheEntryOrTheLegalTextWherever) {
  Screen s;
  s.type("olla");
  auto wheel = [&](MouseKind kind, uint16_t col, uint16_t row) {
    return handle_mouse(s.app, s.view, tui::MouseEvent{kind, MouseButton::None, col, row, {}});
  };
  EXPECT_TRUE(wheel(MouseKind::WheelDown, 5, 5));  // over the matches pane
  EXPECT_TRUE(wheel(MouseKind::WheelDown, 70, 20));
  EXPECT_EQ(s.app.entry_scroll, 2);
  EXPECT_TRUE(wheel(MouseKind::WheelUp, 5, 1));
  EXPECT_EQ(s.app.entry_scroll, 1);
  EXPECT_EQ(s.app.selected_match, 0u);

  kvm::apply(s.app, action::Legal{});
  s.draw();
  EXPECT_TRUE(wheel(MouseKind::WheelDown, 5, 5));
  EXPECT_TRUE(wheel(MouseKind::WheelDown, 5, 5));
  EXPECT_EQ(s.app.legal_scroll, 2);
  EXPECT_EQ(s.app.entry_scroll, 1);
}

TEST(HandleMouseTest, OtherButtonsMovesAndTheHorizontalWheelDoNothing) {
  struct Case {
    MouseKind kind;
    MouseButton button;
  };
  const Case cases[] = {
      {MouseKind::Press, MouseButton::Right},  {MouseKind::Press, MouseButton::Middle},
      {MouseKind::Release, MouseButton::Right}, {MouseKind::Drag, MouseButton::Middle},
      {MouseKind::Move, MouseButton::None},    {MouseKind::WheelLeft, MouseButton::None},
      {MouseKind::WheelRight, MouseButton::None},
      {MouseKind::Release, MouseButton::Left},  // without a drag
      {MouseKind::Drag, MouseButton::Left},     // without a drag
      // The side buttons act when pressed, not when released or held.
      {MouseKind::Release, MouseButton::Back},  {MouseKind::Drag, MouseButton::Forward},
      {MouseKind::Press, MouseButton::None},    // buttons past the side buttons
  };
  for (const auto& c : cases) {
    for (auto [col, row] : {std::pair{5, 4}, {31, 10}, {50, 0}}) {
      Screen s;
      s.type("kuu");
      uint64_t revision = s.app.revision;
      EXPECT_FALSE(s.event(c.kind, c.button, col, row));
      EXPECT_EQ(s.app.revision, revision);
      EXPECT_FALSE(s.view.drag);
    }
  }
}

TEST(HandleMouseTest, SideButtonsStepBackAndForwardInTheHistory) {
  Screen s;
  s.type("talo");
  kvm::apply(s.app, action::Search{"kuu"});
  s.draw();
  ASSERT_EQ(s.app.shown_headword, "kuu");
  EXPECT_TRUE(s.event(MouseKind::Press, MouseButton::Back, 50, 5));
  EXPECT_EQ(s.app.shown_headword, "talo");
  EXPECT_EQ(s.app.query, "talo");
  EXPECT_TRUE(s.event(MouseKind::Press, MouseButton::Forward, 5, 5));
  EXPECT_EQ(s.app.shown_headword, "kuu");
}

}  // namespace
}  // namespace kvm
