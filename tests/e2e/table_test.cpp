// The inflection table in a real terminal: ctrl+g on talo shows its cases by
// number in the entry pane, every form a link; Esc and ctrl+g bring the
// entry back (and only then does Esc quit); the table follows the selection,
// goes full screen, and scrolls on its own.
#include <gtest/gtest.h>

#include "tests/e2e/program_run.h"
#include "tests/e2e/screen_match.h"

namespace kvm::testing {
namespace {

void click(TmuxSession& tmux, int col, int row) {
  tmux.mouse(0, col, row, true);
  tmux.mouse(0, col, row, false);
}

// The entry pane's inner area at 80x24 starts at column 33, row 1.
::testing::AssertionResult entry_starts(const ProgramRun& run, const Rows& want) {
  return await_region(run.tmux, 33, 1, 46, want);
}

const Rows kTaloTable = {
    "talo",
    "",
    "cases",
    "             singular  plural",
    "nominative   talo      talot",
    "genitive     talon     talojen",
    "partitive    taloa     taloja",
    "accusative   talon     talot",
    "inessive     talossa   taloissa",
    "elative      talosta   —",
    "illative     taloon    taloihin",
    "adessive     —         —",
    "ablative     —         —",
    "allative     —         —",
    "essive       talona    —",
    "translative  taloksi   —",
    "abessive     —         —",
    "instructive  —         —",
    "",
};

TEST(TableScreen, CtrlGOnTaloShowsItsCasesAndEscReturnsToTheEntry) {
  ProgramRun run;
  ASSERT_TRUE(run.interface_up());
  ASSERT_TRUE(run.search("talo"));
  ASSERT_TRUE(entry_starts(run, {"talo", "", "(noun)", "- building"}));

  run.tmux.send_keys({"C-g"});
  EXPECT_TRUE(entry_starts(run, kTaloTable));
  EXPECT_TRUE(await_region(run.tmux, 32, 0, 48,
                           {"┌ table (Esc: the entry) ──────────────────────┐"}));
  // The forms are links, the dashes and headers dark gray, the title yellow.
  StyledScreen s = run.tmux.styled_screen();
  EXPECT_EQ(describe(s.style(33 + 23, 9)), "underline") << s.describe_row(9);  // taloissa
  EXPECT_EQ(describe(s.style(33 + 23, 11)), "underline") << s.describe_row(11);  // taloihin
  EXPECT_EQ(s.style(33 + 23, 10).fg, "darkgray") << s.describe_row(10);  // the dash
  EXPECT_EQ(s.style(33 + 13, 4).fg, "darkgray") << s.describe_row(4);    // singular
  EXPECT_EQ(s.style(33, 3).fg, "yellow") << s.describe_row(3);           // cases
  // The lists are as they were.
  EXPECT_TRUE(await_region(run.tmux, 1, 4, 30, {"> talo"}));

  run.tmux.send_keys({"Escape"});
  EXPECT_TRUE(entry_starts(run, {"talo", "", "(noun)", "- building"}));
  EXPECT_TRUE(await_region(run.tmux, 32, 0, 48,
                           {"┌ entry (ctrl+f or click here to fullscreen) ──┐"}));
  // ctrl+g shows it and takes it away again.
  run.tmux.send_keys({"C-g"});
  EXPECT_TRUE(entry_starts(run, {"talo", "", "cases"}));
  run.tmux.send_keys({"C-g"});
  EXPECT_TRUE(entry_starts(run, {"talo", "", "(noun)"}));
  // Esc quits once the table is gone.
  EXPECT_TRUE(run.quit_cleanly());
}

TEST(TableScreen, AClickOnAFormSearchesForItAndNamesIt) {
  ProgramRun run;
  ASSERT_TRUE(run.interface_up());
  ASSERT_TRUE(run.search("talo"));
  run.tmux.send_keys({"C-g"});
  ASSERT_TRUE(entry_starts(run, kTaloTable));
  click(run.tmux, 33 + 25, 11);  // taloihin
  EXPECT_TRUE(await_region(run.tmux, 0, 1, 32, {"│> taloihin                    │"}));
  // taloihin is a headword of its own: the entry shows it.
  EXPECT_TRUE(entry_starts(run, {"taloihin", "", "(noun)", "- illative plural of talo"}));
  EXPECT_TRUE(run.quit_cleanly());
}

TEST(TableScreen, ItFollowsTheSelectionGoesFullScreenAndScrollsOnItsOwn) {
  ProgramRun run(KVM_FIXTURE_EXE, 80, 12);
  ASSERT_TRUE(run.interface_up());
  ASSERT_TRUE(run.search("talo"));
  run.tmux.send_keys({"C-g"});
  // 10 inner rows: the wheel's ctrl+Down scrolls the table.
  ASSERT_TRUE(await_region(run.tmux, 33, 1, 46, {"talo", "", "cases"}));
  run.tmux.send_keys({"C-Down", "C-Down", "C-Down"});
  EXPECT_TRUE(await_region(run.tmux, 33, 1, 46, {"             singular  plural"}));
  // The next match: its table from the top.
  run.tmux.send_keys({"Down"});
  EXPECT_TRUE(await_region(run.tmux, 33, 1, 46,
                           {"talo elää tavallaan, vieras tulee ajallaan", "",
                            "(no inflected forms in the lexicon)"}));
  run.tmux.send_keys({"Up"});
  EXPECT_TRUE(await_region(run.tmux, 33, 1, 46, {"talo", "", "cases"}));
  // Full screen, the table keeps its place in the pane; ctrl+f back.
  run.tmux.send_keys({"C-f"});
  EXPECT_TRUE(await_region(
      run.tmux, 0, 3, 80,
      {"┌ table (ctrl+g or Esc: the entry; ctrl+f: fullscreen) ────────────────────────┐",
       "│talo                                                                          │"}));
  run.tmux.send_keys({"Down", "Down", "Down", "Down"});  // in full screen: scrolls
  EXPECT_TRUE(await_region(run.tmux, 1, 4, 78, {"nominative   talo      talot"}));
  run.tmux.send_keys({"C-f", "Escape"});
  // The entry from its top: the table's scroll was its own.
  EXPECT_TRUE(await_region(run.tmux, 33, 1, 46, {"talo", "", "(noun)"}));
  EXPECT_TRUE(run.quit_cleanly());
}

}  // namespace
}  // namespace kvm::testing
