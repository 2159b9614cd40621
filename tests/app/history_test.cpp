// The history of a run: what joins it (a click on a row or a link, Enter,
// the switch of mode, a state that settled; typing alone does not), and
// what a step back or forward brings back: the query with its cursor, the
// lists, the selection, the entry and its scroll.
#include <gtest/gtest.h>

#include <string>

#include "app/app.h"
#include "tests/app/typing.h"
#include "tests/support/lexicon.h"
#include "util/utf8.h"

namespace kvm {
namespace {

App fresh() {
  App app = make_app(testing::fixture_lexicon(), LayoutConfig{});
  app.english_index = &testing::fixture_english_index();
  return app;
}

using testing::type;

void back(App& app) { kvm::apply(app, action::Back{}); }
void forward(App& app) { kvm::apply(app, action::Forward{}); }

TEST(History, BackAfterALinkRestoresTheWholeSearchAndForwardReturns) {
  App app = fresh();
  type(app, "talo");
  kvm::apply(app, action::Move{+1});
  kvm::apply(app, action::Scroll{+3});
  const SearchState before = app;
  kvm::apply(app, action::Search{"kuu"});
  ASSERT_EQ(app.shown_headword, "kuu");
  kvm::apply(app, action::Scroll{+1});

  back(app);
  EXPECT_EQ(app.query, "talo");
  EXPECT_EQ(app.matches, before.matches);
  EXPECT_EQ(app.inflection_rows, before.inflection_rows);
  EXPECT_EQ(app.selected_match, 1u);
  EXPECT_EQ(app.shown_headword, before.shown_headword);
  EXPECT_EQ(app.shown_entry, before.shown_entry);
  EXPECT_EQ(app.entry_scroll, 3);

  forward(app);
  EXPECT_EQ(app.query, "kuu");
  EXPECT_EQ(app.shown_headword, "kuu");
  EXPECT_EQ(app.entry_scroll, 1);  // the scroll it had when it was left
  forward(app);                     // nothing further: nothing changes
  EXPECT_EQ(app.shown_headword, "kuu");
}

TEST(History, TypingAloneRecordsNothingButASettledWordDoes) {
  App app = fresh();
  type(app, "kuu");
  kvm::apply(app, action::ClearQuery{});
  type(app, "talo");
  back(app);  // kuu was never settled: there is nothing before talo
  EXPECT_EQ(app.query, "talo");

  App settled = fresh();
  type(settled, "talo");
  kvm::apply(settled, action::MoveCursor{editing::CursorMove::Left});
  settle(settled);
  kvm::apply(settled, action::ClearQuery{});
  type(settled, "kuu");
  back(settled);
  EXPECT_EQ(settled.query, "talo");
  EXPECT_EQ(query_cursor(settled), 3u);  // the cursor where it was left
  EXPECT_EQ(settled.shown_headword, "talo");
  forward(settled);
  EXPECT_EQ(settled.query, "kuu");
}

// A click on a row that shows the headword already shown stays at its place
// (it is the same headword, seen again); one that shows another is a step.
TEST(History, ClicksOnRowsAndEnterJoinIt) {
  App app = fresh();
  type(app, "talo");
  // A row whose base is another headword than the one shown.
  uint32_t row = 0;
  while (row < app.inflection_rows.size() && app.inflection_rows[row].base == "talo") ++row;
  ASSERT_LT(row, app.inflection_rows.size());
  kvm::apply(app, action::SelectRow{Pane::Inflections, row});
  const auto inflection_base = app.shown_headword;
  kvm::apply(app, action::SelectRow{Pane::Matches, 3});
  back(app);
  EXPECT_EQ(focused_list(app), Pane::Inflections);
  EXPECT_EQ(app.selected_inflection, row);
  EXPECT_EQ(app.shown_headword, inflection_base);
  back(app);
  EXPECT_EQ(focused_list(app), Pane::Matches);
  EXPECT_EQ(app.shown_headword, "talo");

  // Enter keeps the entry and empties the search; back from there is the
  // entry it kept, with its query.
  App entered = fresh();
  type(entered, "kuu");
  kvm::apply(entered, action::Enter{});
  ASSERT_TRUE(entered.query.empty());
  back(entered);
  EXPECT_EQ(entered.query, "kuu");
  EXPECT_EQ(entered.shown_headword, "kuu");
  EXPECT_FALSE(entered.previous_entry);
}

TEST(History, ANewPlaceDropsTheWayForwardAndTheBoundHolds) {
  App app = fresh();
  type(app, "talo");
  kvm::apply(app, action::Search{"kuu"});
  back(app);
  kvm::apply(app, action::Search{"olla"});
  forward(app);
  EXPECT_EQ(app.shown_headword, "olla");
  back(app);
  EXPECT_EQ(app.shown_headword, "talo");

  for (int i = 0; i < 150; ++i) kvm::apply(app, action::Search{i % 2 ? "kuu" : "talo"});
  EXPECT_EQ(app.history.entries.size(), History::kCapacity);
  EXPECT_EQ(app.history.at, History::kCapacity - 1);
}

TEST(History, ModesViewersAndFullScreen) {
  // English mode's lists come back as they were.
  App app = fresh();
  kvm::apply(app, action::ToggleEnglish{});
  type(app, "station");
  kvm::apply(app, action::SelectRow{Pane::Inflections, 3});
  const EnglishState english = app.english;
  kvm::apply(app, action::Enter{});  // searches the Finnish headword
  ASSERT_EQ(app.mode, Mode::Finnish);
  back(app);
  EXPECT_EQ(app.mode, Mode::English);
  EXPECT_EQ(app.english.keys, english.keys);
  EXPECT_EQ(app.english.selected_row, 3u);
  EXPECT_EQ(app.shown_headword, "rautatieasema");

  // The full-screen view is kept across the step; the viewer takes none.
  kvm::apply(app, action::ToggleFullscreen{});
  forward(app);
  EXPECT_TRUE(app.entry_fullscreen);
  EXPECT_EQ(app.mode, Mode::Finnish);
  kvm::apply(app, action::Legal{});
  back(app);
  EXPECT_EQ(app.mode, Mode::Finnish);
  kvm::apply(app, action::Escape{});
  back(app);
  EXPECT_EQ(app.mode, Mode::English);
}

}  // namespace
}  // namespace kvm
