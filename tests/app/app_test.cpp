// The App update: every action in the normal view, the full-screen entry and
// the legal viewer, over the fixture lexicon.
#include "app/app.h"

#include <gtest/gtest.h>

#include "search/lookup.h"
#include "tests/app/typing.h"
#include "tests/support/lexicon.h"
#include "util/utf8.h"

namespace kvm {
namespace {

using testing::fixture_lexicon;

// Each test builds its own app, or one per case, so a query, selection or scroll left by one check
// can't reach the next. The revision starts at 0, which the tests that expect an exact count rely
// on.
App fresh() { return make_app(fixture_lexicon(), LayoutConfig{}); }

using testing::type;

// One value of each listed action, with SelectRow given once per pane. The list is written by
// hand, so the revision test covers an action only once it stands here.
std::vector<Action> all_actions() {
  return {action::InsertChar{U'k'}, action::Backspace{}, action::Move{1},
          action::Scroll{1},        action::Enter{},     action::Tab{},
          action::Focus{Pane::Inflections},              action::ToggleFullscreen{},
          action::SelectRow{Pane::Matches, 0},   action::SelectRow{Pane::Inflections, 0},
          action::Search{"kuu"},    action::Legal{},     action::Escape{},
          action::InsertText{"ta"}, action::ToggleCompact{}, action::ToggleTable{}};
}

// An action that the current mode ignores must still bump the revision by exactly one, so the
// count follows the actions applied and not the changes they made. Mode 0 is the normal view, 1
// the full-screen entry, 2 the legal viewer.
TEST(ApplyTest, EveryActionBumpsTheRevisionInEveryMode) {
  for (int mode = 0; mode < 3; ++mode) {
    for (const Action& a : all_actions()) {
      App app = fresh();
      // The query is typed before the mode is set: typing afterwards would leave full screen
      // again, and the viewer would ignore it.
      type(app, "talo");
      if (mode == 1) app.entry_fullscreen = true;
      if (mode == 2) app.legal_document = 1;
      uint64_t before = app.revision;
      kvm::apply(app, a);
      EXPECT_EQ(app.revision, before + 1) << "mode " << mode << " action " << a.index();
    }
  }
  App app = fresh();
  // The counter is unsigned and wraps from its maximum to 0, so two revisions can be compared for
  // being different but not for which is later.
  app.revision = UINT64_MAX;
  kvm::apply(app, action::Escape{});
  EXPECT_EQ(app.revision, 0u);
}

TEST(ApplyTest, TypingSearchesAndShowsTheFirstMatch) {
  App app = fresh();
  type(app, "talo");
  EXPECT_EQ(app.query, "talo");
  ASSERT_FALSE(app.matches.empty());
  EXPECT_EQ(app.matches[0], "talo");
  EXPECT_EQ(app.shown_headword, "talo");
  EXPECT_FALSE(app.no_results);
}

TEST(ApplyTest, TypingOrBackspaceInFullScreenLeavesIt) {
  for (const Action& a : {Action{action::InsertChar{U'n'}}, Action{action::Backspace{}}}) {
    App app = fresh();
    type(app, "talo");
    app.entry_fullscreen = true;
    app.entry_scroll = 7;
    kvm::apply(app, a);
    EXPECT_FALSE(app.entry_fullscreen);
    EXPECT_EQ(app.entry_scroll, 0);
    // Leaving full screen doesn't use up the key. The edit is applied as well: "talo" becomes
    // "talon" with the n, or "tal" with the backspace.
    EXPECT_EQ(app.query, std::holds_alternative<action::Backspace>(a) ? "tal" : "talon");
  }
}

TEST(ApplyTest, BackspaceRemovesOneCharacterNotOneByte) {
  App app = fresh();
  // Four bytes, two for each letter. Removing a single byte would leave C3 A4 C3, which isn't
  // valid UTF-8, while removing a character leaves C3 A4.
  type(app, "\xC3\xA4\xC3\xA4");  // ää
  kvm::apply(app, action::Backspace{});
  EXPECT_EQ(app.query, "\xC3\xA4");
  kvm::apply(app, action::Backspace{});
  EXPECT_EQ(app.query, "");
}

TEST(ApplyTest, BackspaceOnEmptyQueryForgetsTheKeptEntry) {
  App app = fresh();
  type(app, "talo");
  kvm::apply(app, action::Enter{});
  ASSERT_EQ(app.previous_headword, "talo");
  // Enter has already emptied the query, so there is nothing to delete, yet the key still counts
  // as an edit and drops the entry that Enter kept.
  kvm::apply(app, action::Backspace{});
  EXPECT_EQ(app.query, "");
  EXPECT_TRUE(app.matches.empty());
  EXPECT_TRUE(app.inflection_rows.empty());
  EXPECT_FALSE(app.no_results);
  EXPECT_FALSE(app.previous_headword);
  EXPECT_FALSE(app.previous_entry);
}

// A move past either end stops at that end and doesn't wrap round. From row 1 a move of -5 gives
// -4, which becomes 0; the selection is unsigned, so the sum has to be clamped before it is
// stored.
TEST(ApplyTest, MoveStaysInsideTheFocusedList) {
  struct Case {
    int32_t start, delta, expected;
  };
  App probe = fresh();
  type(probe, "talo");
  const int32_t last = static_cast<int32_t>(probe.matches.size()) - 1;
  // At least four matches are needed, so that the first row, row 1 and the last row are different
  // rows and the expected values can't agree by accident.
  ASSERT_GT(last, 2);
  const Case cases[] = {
      {0, -1, 0}, {0, +1, 1}, {last, +1, last}, {1, -5, 0}, {0, 1000, last},
  };
  for (const auto& c : cases) {
    App app = fresh();
    type(app, "talo");
    // Setting the field directly moves the selection without refreshing the entry, which still
    // shows the first match.
    app.selected_match = static_cast<uint32_t>(c.start);
    kvm::apply(app, action::Move{c.delta});
    EXPECT_EQ(app.selected_match, static_cast<uint32_t>(c.expected))
        << c.start << " + " << c.delta;
    // The entry must follow even when the row number stays the same. In the case that starts on
    // the last row and moves by +1, the selection remains there, but the shown headword has to
    // change from the first match to the last.
    EXPECT_EQ(app.shown_headword, app.matches[app.selected_match]);
  }
}

TEST(ApplyTest, MoveOnAnEmptyListChangesOnlyTheRevision) {
  App app = fresh();
  kvm::apply(app, action::Move{1});
  EXPECT_EQ(app.selected_match, 0u);
  EXPECT_FALSE(app.shown_headword);
  EXPECT_EQ(app.revision, 1u);
}

// In full screen the same key moves the text and not the selection: 0 + 3 gives 3, then 3 - 10
// stops at 0.
TEST(ApplyTest, MoveInFullScreenScrollsTheEntry) {
  App app = fresh();
  type(app, "talo");
  app.entry_fullscreen = true;
  kvm::apply(app, action::Move{3});
  EXPECT_EQ(app.entry_scroll, 3);
  EXPECT_EQ(app.selected_match, 0u);
  kvm::apply(app, action::Move{-10});
  EXPECT_EQ(app.entry_scroll, 0);
}

// The scroll is held between 0 and 65535. 65530 + 100 must stop at 65535, where a 16-bit wrap
// would give 94. No entry is shown here, so the limit comes from the number's range and not from
// the length of a text.
TEST(ApplyTest, ScrollSaturatesInAndOutOfFullScreen) {
  for (bool full : {false, true}) {
    App app = fresh();
    app.entry_fullscreen = full;
    kvm::apply(app, action::Scroll{-1});
    EXPECT_EQ(app.entry_scroll, 0);
    app.entry_scroll = 65530;
    kvm::apply(app, action::Scroll{100});
    EXPECT_EQ(app.entry_scroll, 65535);
    EXPECT_EQ(app.entry_fullscreen, full);
  }
}

// Enter on a match moves the shown entry into the previous_ fields and clears the query, both
// lists and the shown fields. The kept entry then lasts until the next edit of the query.
TEST(ApplyTest, EnterOnMatchesKeepsTheEntryUntilTheNextSearch) {
  App app = fresh();
  type(app, "talo");
  app.entry_scroll = 4;
  kvm::apply(app, action::Enter{});
  EXPECT_EQ(app.query, "");
  EXPECT_TRUE(app.matches.empty());
  EXPECT_TRUE(app.inflection_rows.empty());
  EXPECT_FALSE(app.shown_headword);
  EXPECT_FALSE(app.shown_entry);
  EXPECT_FALSE(app.expansions);
  EXPECT_EQ(app.previous_headword, "talo");
  ASSERT_TRUE(app.previous_entry);
  EXPECT_EQ(app.previous_entry->groups.at(0).glosses.at(0), "building");
  EXPECT_EQ(app.entry_scroll, 0);
  EXPECT_EQ(app.focus, Pane::Matches);

  // Enter again with nothing shown keeps the older kept entry.
  kvm::apply(app, action::Enter{});
  // With nothing shown there is nothing to keep, so the second Enter must not overwrite the kept
  // headword with an empty one.
  EXPECT_EQ(app.previous_headword, "talo");

  type(app, "k");
  EXPECT_FALSE(app.previous_headword);
  EXPECT_FALSE(app.previous_entry);
  EXPECT_FALSE(app.previous_expansions);
}

// Enter works differently in the inflections pane: it makes the row's base the new query and
// searches it, where a match would be kept and the query cleared. Focus and both selections go
// back to the start, since the old row numbers belong to the old lists.
TEST(ApplyTest, EnterOnAnInflectionRowSearchesItsBase) {
  App app = fresh();
  type(app, "taloani");
  ASSERT_TRUE(app.matches.empty());
  ASSERT_FALSE(app.inflection_rows.empty());
  kvm::apply(app, action::Tab{});
  ASSERT_EQ(app.focus, Pane::Inflections);
  kvm::apply(app, action::Enter{});
  EXPECT_EQ(app.query, "talo");
  ASSERT_FALSE(app.matches.empty());
  EXPECT_EQ(app.matches[0], "talo");
  EXPECT_EQ(app.focus, Pane::Matches);
  EXPECT_EQ(app.selected_match, 0u);
  EXPECT_EQ(app.selected_inflection, 0u);
}

TEST(ApplyTest, EnterInFullScreenOnlyLeavesIt) {
  App app = fresh();
  type(app, "talo");
  app.entry_fullscreen = true;
  app.entry_scroll = 2;
  kvm::apply(app, action::Enter{});
  EXPECT_FALSE(app.entry_fullscreen);
  EXPECT_EQ(app.entry_scroll, 0);
  EXPECT_EQ(app.query, "talo");
  EXPECT_FALSE(app.previous_headword);
}

TEST(ApplyTest, TabAndFocusMoveBetweenPanesOnlyWhenInflectionsHaveRows) {
  App app = fresh();
  type(app, "kuu");  // both panes have rows
  ASSERT_FALSE(app.inflection_rows.empty());
  kvm::apply(app, action::Tab{});
  EXPECT_EQ(app.focus, Pane::Inflections);
  // The entry follows the focus, so Tab alone changes it to the base of the selected row.
  EXPECT_EQ(app.shown_headword, app.inflection_rows[0].base);
  kvm::apply(app, action::Tab{});
  EXPECT_EQ(app.focus, Pane::Matches);

  App empty = fresh();
  type(empty, "ja");  // a headword without forms
  ASSERT_TRUE(empty.inflection_rows.empty());
  // With no rows in the inflections pane, both Tab and a direct Focus leave the focus on the
  // matches, so it can't land on a pane that has nothing to select.
  kvm::apply(empty, action::Tab{});
  EXPECT_EQ(empty.focus, Pane::Matches);
  kvm::apply(empty, action::Focus{Pane::Inflections});
  EXPECT_EQ(empty.focus, Pane::Matches);
}

TEST(ApplyTest, SelectingRowsMovesTheFocusAndTheEntry) {
  App app = fresh();
  type(app, "kuu");
  ASSERT_GE(app.matches.size(), 2u);
  kvm::apply(app, action::SelectRow{Pane::Matches, 1});
  EXPECT_EQ(app.selected_match, 1u);
  EXPECT_EQ(app.shown_headword, app.matches[1]);
  uint32_t last = static_cast<uint32_t>(app.inflection_rows.size() - 1);
  kvm::apply(app, action::SelectRow{Pane::Inflections, last});
  EXPECT_EQ(app.focus, Pane::Inflections);
  EXPECT_EQ(app.selected_inflection, last);
  EXPECT_EQ(app.shown_headword, app.inflection_rows[last].base);
}

// A Search action replaces the whole query but leaves full screen on, unlike typing, Backspace and
// InsertText, which close it.
TEST(ApplyTest, SearchReplacesTheQueryAndKeepsFullScreen) {
  App app = fresh();
  type(app, "talo");
  app.entry_fullscreen = true;
  kvm::apply(app, action::Search{"kuu"});
  EXPECT_EQ(app.query, "kuu");
  EXPECT_EQ(app.shown_headword, "kuu");
  EXPECT_TRUE(app.entry_fullscreen);
}

TEST(ApplyTest, ToggleFullscreenResetsTheScroll) {
  App app = fresh();
  app.entry_scroll = 9;
  kvm::apply(app, action::ToggleFullscreen{});
  EXPECT_TRUE(app.entry_fullscreen);
  EXPECT_EQ(app.entry_scroll, 0);
  app.entry_scroll = 9;
  kvm::apply(app, action::ToggleFullscreen{});
  EXPECT_FALSE(app.entry_fullscreen);
  EXPECT_EQ(app.entry_scroll, 0);
}

TEST(ApplyTest, LegalViewerIgnoresEverythingButItsOwnKeys) {
  App base = fresh();
  type(base, "talo");
  kvm::apply(base, action::Legal{});
  // legal_document is optional: a value, 0 included, means that document is open, and no value
  // means the viewer is closed. Code has to test for presence, not for a number other than 0.
  ASSERT_EQ(base.legal_document, 0);
  const std::vector<Action> ignored = {
      action::InsertChar{U'x'}, action::Backspace{}, action::Enter{},
      action::Focus{Pane::Inflections}, action::ToggleFullscreen{},
      action::SelectRow{Pane::Matches, 2}, action::SelectRow{Pane::Inflections, 1}, action::Search{"kuu"},
      action::ToggleTable{}};
  for (const Action& a : ignored) {
    // Each action gets its own copy of the open viewer, so a change made by one can't be hidden or
    // undone by a later one.
    App app = base;
    kvm::apply(app, a);
    EXPECT_FALSE(app.table_shown) << a.index();
    EXPECT_EQ(app.query, "talo") << a.index();
    EXPECT_EQ(app.shown_headword, "talo") << a.index();
    EXPECT_EQ(app.focus, Pane::Matches) << a.index();
    EXPECT_EQ(app.selected_match, 0u) << a.index();
    EXPECT_FALSE(app.entry_fullscreen) << a.index();
    EXPECT_EQ(app.legal_document, 0) << a.index();
  }
}

TEST(ApplyTest, LegalViewerScrollsCyclesAndCloses) {
  App app = fresh();
  kvm::apply(app, action::Legal{});
  kvm::apply(app, action::Move{-1});
  EXPECT_EQ(app.legal_scroll, 0);
  kvm::apply(app, action::Scroll{5});
  kvm::apply(app, action::Move{2});
  // Scroll and Move add to the same position, 5 + 2 = 7, and the entry's own scroll beneath stays
  // at 0.
  EXPECT_EQ(app.legal_scroll, 7);
  EXPECT_EQ(app.entry_scroll, 0);
  // There are four documents. Tab goes from 0 to 3 and then round to 0, and each one opens at its
  // top.
  for (uint8_t expected : {1, 2, 3, 0}) {
    kvm::apply(app, action::Tab{});
    EXPECT_EQ(app.legal_document, expected);
    EXPECT_EQ(app.legal_scroll, 0);
  }
  kvm::apply(app, action::Scroll{3});
  kvm::apply(app, action::Escape{});
  EXPECT_FALSE(app.legal_document);
  EXPECT_EQ(app.legal_scroll, 3);  // kept until the next opening
  kvm::apply(app, action::Legal{});
  EXPECT_EQ(app.legal_document, 0);
  EXPECT_EQ(app.legal_scroll, 0);
  kvm::apply(app, action::Legal{});
  EXPECT_FALSE(app.legal_document);
}

TEST(ApplyTest, FullScreenAppliesAgainAfterTheViewerCloses) {
  App app = fresh();
  kvm::apply(app, action::ToggleFullscreen{});
  kvm::apply(app, action::Legal{});
  // The viewer must swallow this toggle. If it reached the view beneath, full screen would be off
  // once Escape closes the viewer.
  kvm::apply(app, action::ToggleFullscreen{});
  kvm::apply(app, action::Escape{});
  EXPECT_TRUE(app.entry_fullscreen);
}


TEST(ApplyTest, InsertTextIsOneEditOfTheQuery) {
  App app = fresh();
  app.entry_fullscreen = true;
  app.entry_scroll = 4;
  kvm::apply(app, action::InsertText{"talo"});
  // Four characters arrive as one action, so the revision rises by one and not by four.
  EXPECT_EQ(app.revision, 1u);
  EXPECT_EQ(app.query, "talo");
  EXPECT_FALSE(app.entry_fullscreen);
  EXPECT_EQ(app.entry_scroll, 0);
  ASSERT_FALSE(app.matches.empty());
  EXPECT_EQ(app.shown_headword, "talo");

  App legal = fresh();
  legal.legal_document = 0;
  kvm::apply(legal, action::InsertText{"talo"});
  EXPECT_EQ(legal.query, "");
}

TEST(ApplyTest, QueryStopsAtItsMaximumLength) {
  App app = fresh();
  std::string long_text;
  // The limit counts characters, not bytes. This fills all but two places, so of "äöü" the ä and ö
  // go in and the ü is dropped, though the text as a whole doesn't fit.
  for (size_t i = 0; i < kMaxQueryChars - 2; ++i) long_text += 'a';
  kvm::apply(app, action::InsertText{long_text});
  kvm::apply(app, action::InsertText{"äöü"});  // only two of them fit
  EXPECT_EQ(char_count(app.query), kMaxQueryChars);
  EXPECT_EQ(app.query, long_text + "äö");
  kvm::apply(app, action::InsertChar{U'x'});
  EXPECT_EQ(char_count(app.query), kMaxQueryChars);
  EXPECT_EQ(app.revision, 3u);  // each still counts as an edit
  kvm::apply(app, action::Backspace{});
  // Backspace frees one place by removing the ö, and the x takes it, so a full query can still be
  // edited.
  kvm::apply(app, action::InsertChar{U'x'});
  EXPECT_EQ(app.query, long_text + "äx");
}

// ctrl+t: the entry pane's choice, which the layout it is saved with keeps;
// it changes nothing else, and nothing in the documents.
TEST(ApplyTest, ToggleCompactSwitchesTheEntryPaneAndItsLayoutTogether) {
  // The third layout value sets the entry pane's starting choice. From then on entry_compact and
  // layout.compact_entry have to change together.
  App app = make_app(fixture_lexicon(), LayoutConfig{30, 70, true});
  EXPECT_TRUE(app.entry_compact);
  type(app, "taloa");
  const Session before = app;
  kvm::apply(app, action::ToggleCompact{});
  EXPECT_FALSE(app.entry_compact);
  EXPECT_EQ(app.layout, (LayoutConfig{30, 70, false}));
  EXPECT_EQ(app.query, before.query);
  EXPECT_EQ(app.shown_headword, before.shown_headword);
  EXPECT_EQ(app.expansions, before.expansions);
  kvm::apply(app, action::ToggleCompact{});
  EXPECT_TRUE(app.layout.compact_entry);
  // The compact view of the same entry is shorter: only talo's own glosses
  // under the form-of gloss.
  const size_t compact_lines = build_entry_view(app, 40).lines.size();
  // Only the flag is changed, directly, so the two views are built from the same entry and differ
  // in nothing but compactness.
  app.entry_compact = false;
  EXPECT_LT(compact_lines, build_entry_view(app, 40).lines.size());

  // Set back to true by hand, because the comparison above left it false and the check below must
  // tell an ignored toggle from an applied one.
  app.entry_compact = true;
  app.legal_document = 0;
  kvm::apply(app, action::ToggleCompact{});
  EXPECT_TRUE(app.entry_compact);  // unchanged: the viewer takes no entry-pane keys
}

TEST(ApplyTest, EnterAndANewQueryForgetTheAnalysis) {
  App app = fresh();
  type(app, "kohdevalikko");
  ASSERT_EQ(app.analysis.kind, AnalysisKind::Compound);
  kvm::apply(app, action::Enter{});
  EXPECT_EQ(app.analysis.kind, AnalysisKind::None);

  app = fresh();
  type(app, "Talossa");
  kvm::apply(app, action::Enter{});
  EXPECT_EQ(app.analysis.kind, AnalysisKind::None);
  // The capitalised query was shown under its lower-case spelling, and what Enter keeps is the
  // headword shown, not the text typed.
  EXPECT_EQ(app.previous_headword, "talossa");

  app = fresh();
  type(app, "kohdevalikko");
  // The new query has a headword of its own, so the compound analysis of the old query must not
  // stay beside its entry.
  kvm::apply(app, action::Search{"kohde"});
  EXPECT_EQ(app.analysis.kind, AnalysisKind::None);
  EXPECT_EQ(app.shown_headword, "kohde");
}

// A one-shot look-up of a word being typed shows what the entry pane shows
// after typing the query.
TEST(ApplyTest, TypingShowsTheEntryOfTheOneShotLookUp) {
  for (const char* query : {"talo", "taloa", "taloani", "kuusi", "alapuoli", "400 m", "on",
                            "esimerkiksi", "Talo", "Jos", "Oli", "-maan", "xyzq"}) {
    App app = fresh();
    type(app, query);
    const LookUp got = look_up(fixture_lexicon(), query, LookUpOptions{nullptr, false, false});
    // When typing shows no entry, the look-up must find nothing either. The loop then goes on to
    // the next query, because the comparisons below read the shown entry.
    if (!app.shown_entry) {
      EXPECT_FALSE(got.found()) << query;
      continue;
    }
    EXPECT_EQ(got.headword, app.shown_headword) << query;
    EXPECT_EQ(got.entry, *app.shown_entry) << query;
    ASSERT_TRUE(app.expansions) << query;
    EXPECT_EQ(got.expansions, app.expansions->all_expansions()) << query;
    EXPECT_EQ(got.links, app.expansions->all_links()) << query;
  }
}

}  // namespace
}  // namespace kvm

namespace kvm {
namespace {

TEST(ApplyTest, KeyHelpScrollsClosesAndKeepsEverythingBeneath) {
  App app = fresh();
  type(app, "talo");
  app.entry_fullscreen = true;
  const App before = app;
  kvm::apply(app, action::Help{});
  ASSERT_TRUE(app.help_open);
  EXPECT_EQ(app.help_scroll, 0);
  // Nothing but its own keys reaches what lies beneath.
  for (const Action& a : {Action{action::InsertChar{U'x'}}, Action{action::Backspace{}},
                          Action{action::Enter{}}, Action{action::Tab{}}, Action{action::Legal{}},
                          Action{action::ToggleFullscreen{}}, Action{action::Back{}},
                          Action{action::Search{"kuu"}}, Action{action::ClearQuery{}},
                          Action{action::Copy{CopyWhat::Entry}}}) {
    // One app takes all these actions in turn, so anything that got through would still show in
    // the checks after the loop.
    kvm::apply(app, a);
    EXPECT_TRUE(app.help_open) << a.index();
  }
  EXPECT_EQ(app.query, before.query);
  EXPECT_EQ(app.shown_headword, before.shown_headword);
  EXPECT_FALSE(app.legal_document);
  EXPECT_FALSE(app.clipboard);
  // With a page of 10 lines, 2 + 1 + 10 gives 13. Five pages back would be -37, which stops at 0.
  app.viewer_page = 10;
  kvm::apply(app, action::Move{+2});
  kvm::apply(app, action::Scroll{+1});
  kvm::apply(app, action::Page{+1});
  EXPECT_EQ(app.help_scroll, 13);
  kvm::apply(app, action::Page{-5});
  EXPECT_EQ(app.help_scroll, 0);
  kvm::apply(app, action::Escape{});
  EXPECT_FALSE(app.help_open);
  // Escape closes only the help. The full-screen entry beneath needs its own key, so one Escape
  // must not close both.
  EXPECT_TRUE(app.entry_fullscreen);
  kvm::apply(app, action::Help{});
  kvm::apply(app, action::Help{});  // F1 closes it again
  EXPECT_FALSE(app.help_open);

  // Over the documents F1 does nothing; they close first.
  kvm::apply(app, action::Legal{});
  kvm::apply(app, action::Help{});
  EXPECT_FALSE(app.help_open);
}

}  // namespace
}  // namespace kvm
