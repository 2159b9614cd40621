// Forms named on screen: the tags of each inflections row beside its base,
// and the entry's first line when it shows a base because of a form (the
// typed text that no headword begins with, or the selected row), over the
// fixture lexicon with its tags and over the same lexicon without them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "tests/app/typing.h"
#include "tests/support/lexicon.h"
#include "tui/terminal.h"
#include "util/utf8.h"

namespace kvm {
namespace {

using testing::fixture_lexicon;
using testing::fixture_lexicon_without_tags;
using tui::Color;
using tui::Line;
using tui::Span;
using tui::Style;

constexpr Style kGray{Color::DarkGray, tui::kNoModifier};
constexpr Style kCyan{Color::Cyan, tui::kNoModifier};

using testing::type;

std::string text_of(const Line& line) {
  std::string out;
  for (const Span& s : line.spans) out += s.text;
  return out;
}

// The first lines of the entry pane as a 46-column pane lays them out.
std::vector<std::string> entry_head(const App& app, size_t n = 3) {
  const EntryView view = build_entry_view(app, 46);
  std::vector<std::string> out;
  for (size_t i = 0; i < n && i < view.lines.size(); ++i) out.push_back(text_of(view.lines[i]));
  return out;
}

using Lines = std::vector<std::string>;

TEST(FormsNamed, TheInflectionsListNamesEachRowsForm) {
  App app = make_app(fixture_lexicon(), LayoutConfig{});
  type(app, "talon");
  const ListPaneView pane = list_pane_view(app, Pane::Inflections);
  ASSERT_FALSE(pane.rows.empty());
  EXPECT_EQ(pane.rows[0], (Line{{Span{"talon", {}}, Span{"  ~> ", kGray}, Span{"talo", kCyan},
                                 Span{"  genitive singular, accusative singular", kGray}}}));

  // A pair without tags, and the lexicon without the tags file: the row as
  // it always was.
  App rivi = make_app(fixture_lexicon(), LayoutConfig{});
  type(rivi, "rivin001");
  EXPECT_EQ(list_pane_view(rivi, Pane::Inflections).rows.at(0),
            (Line{{Span{"rivin001", {}}, Span{"  ~> ", kGray}, Span{"rivi001", kCyan}}}));
  App four = make_app(fixture_lexicon_without_tags(), LayoutConfig{});
  type(four, "talon");
  EXPECT_EQ(list_pane_view(four, Pane::Inflections).rows.at(0),
            (Line{{Span{"talon", {}}, Span{"  ~> ", kGray}, Span{"talo", kCyan}}}));
}

TEST(FormsNamed, ATypedFormThatBeginsNoHeadwordIsNamedAboveItsBase) {
  struct Case {
    const char* query;
    Lines head;
  };
  const Case cases[] = {
      {"taloissa", {"taloissa: inessive plural of talo", "talo", ""}},
      // Every base of the form is named, the one shown first.
      {"kuusta", {"kuusta: elative singular of kuu; partitive", "singular of kuusi", "kuu"}},
      // Another case of the letters: the note, then the folded form's name.
      {"Taloissa", {"taloissa (as typed: Taloissa)", "taloissa: inessive plural of talo", "talo"}},
      // Wrapped to the pane.
      {"kivet", {"kivet: nominative plural, accusative plural of", "kivi", "kivi"}},
      // A form whose pairs have no tags is not named.
      {"rivin001", {"rivi001", "", "(noun)"}},
  };
  for (const Case& c : cases) {
    App app = make_app(fixture_lexicon(), LayoutConfig{});
    type(app, c.query);
    EXPECT_EQ(entry_head(app), c.head) << c.query;
    const EntryView view = build_entry_view(app, 46);
    for (size_t i = 0; i + 1 < c.head.size(); ++i) {
      if (c.head[i].find(':') == std::string::npos) continue;
      EXPECT_EQ(view.lines[i].spans.at(0).style, kGray) << c.query;
    }
  }
  // Without the tags the entry starts with the headword, as it always did.
  App four = make_app(fixture_lexicon_without_tags(), LayoutConfig{});
  type(four, "taloissa");
  EXPECT_EQ(entry_head(four), (Lines{"talo", "", "(noun)"}));
}

TEST(FormsNamed, TheSelectedRowsFormIsNamedAsTheSelectionMoves) {
  App app = make_app(fixture_lexicon(), LayoutConfig{});
  type(app, "talo");
  EXPECT_EQ(entry_head(app, 1), Lines{"talo"});  // a match, not a form
  kvm::apply(app, action::Tab{});
  // The row "talo  ~> talo" is the headword itself.
  EXPECT_EQ(entry_head(app, 1), Lines{"talo"});

  // Down to "taloa  ~> talo": the same headword, now reached through a form;
  // its entry and scroll stay, only the first line is new. The pane drawn
  // before shows it too (its cached lines are not reused).
  ViewState view;
  tui::Buffer buf(tui::Rect{0, 0, 48, 10});
  tui::Frame frame{buf};
  const std::array<std::string_view, 3> titles = {" entry ", " entry ", " entry "};
  draw_entry_pane(frame, app, app.entry_scroll, view, tui::Rect{0, 0, 48, 10}, titles);
  EXPECT_EQ(text_of(view.entry_lines.at(0)), "talo");
  kvm::apply(app, action::Move{2});
  ASSERT_EQ(app.inflection_rows.at(app.selected_inflection).form, "taloa");
  EXPECT_EQ(app.shown_headword, "talo");
  draw_entry_pane(frame, app, app.entry_scroll, view, tui::Rect{0, 0, 48, 10}, titles);
  EXPECT_EQ(text_of(view.entry_lines.at(0)), "taloa: partitive singular of talo");
  EXPECT_EQ(text_of(view.entry_lines.at(1)), "talo");

  // "taloa  ~> taloa": the entry of the form itself names nothing.
  kvm::apply(app, action::Move{1});
  EXPECT_EQ(entry_head(app, 1), Lines{"taloa"});
  // Back on the matches, no form.
  kvm::apply(app, action::Tab{});
  EXPECT_EQ(entry_head(app, 1), Lines{"talo"});
  EXPECT_TRUE(app.shown_form.empty());
}

TEST(FormsNamed, EnglishModeAndTheKeptEntryNameNoForm) {
  App app = make_app(fixture_lexicon(), LayoutConfig{});
  app.english_index = &testing::fixture_english_index();
  type(app, "taloissa");
  ASSERT_EQ(entry_head(app, 1), Lines{"taloissa: inessive plural of talo"});
  kvm::apply(app, action::Enter{});  // the entry kept, dimmed
  EXPECT_EQ(entry_head(app, 1), Lines{"talo"});
  type(app, "building");
  kvm::apply(app, action::ToggleEnglish{});
  ASSERT_EQ(app.mode, Mode::English);
  EXPECT_TRUE(app.shown_form.empty());
}

}  // namespace
}  // namespace kvm
