// Getting around with the keyboard: Up and Down through the matches with the
// entry following, Tab to the inflections and Enter on a row (its base word
// becomes the query), the full-screen entry and the three ways back, and
// Enter on the matches pane, which clears the search and keeps the entry on
// screen, dimmed, until the next character is typed.
#include <gtest/gtest.h>

#include "tests/e2e/program_run.h"
#include "tests/e2e/screen_match.h"

namespace kvm::testing {
namespace {

// At 80x24 with the default layout: the left column is 32 wide; the entry
// pane's inner area starts at column 33, row 1 and is 46 wide.
constexpr int kEntryX = 33;
// Columns 33 to 78: the 80 - 32 = 48 columns right of the left column, less one for each border.
// The expected entries below are wrapped for this width, so a change here means wrapping them
// again.
constexpr int kEntryW = 46;

// Index i is screen row i + 1. The house sense breaks after "human" because that line is 43 wide
// and " abode)" would make it 50, over the 46 available. The empty last string requires a blank
// row 15, so extra text directly under the entry fails the comparison.
const Rows kTaloEntry = {
    "talo",
    "",
    "(noun)",
    "- building",
    "- farm, homestead",
    "- house (building meant to serve as a human",
    "  abode)",
    "  ~> house (noun)",
    "      - house (genre of electronic dance",
    "        music)",
    "  ~> to (pron)",
    "      - (dialectal) that",
    "  ~> as (noun)",
    "      - (colloquial) flat, apartment",
    "",
};

// The same senses as talo's, one level deeper and so indented by 4 more. That moves the break: up
// to "as a" the line is 41 wide and " human" would make 47, one too many, so "human" wraps here
// but not in kTaloEntry.
const Rows kTaloaEntry = {
    "taloa",
    "",
    "(noun)",
    "- partitive singular of talo",
    "  ~> talo (noun)",
    "      - building",
    "      - farm, homestead",
    "      - house (building meant to serve as a",
    "        human abode)",
    "      ~> house (noun)",
    "          - house (genre of electronic dance",
    "            music)",
    "      ~> to (pron)",
    "          - (dialectal) that",
    "      ~> as (noun)",
    "          - (colloquial) flat, apartment",
    "",
};

::testing::AssertionResult entry_is(const ProgramRun& run, const Rows& want) {
  // Comparison starts at the pane's first inner row and covers as many rows as the caller gives,
  // so a test can pass just the start of an entry. The result is returned, not asserted, which
  // leaves the choice of EXPECT or ASSERT to the caller.
  return await_region(run.tmux, kEntryX, 1, kEntryW, want);
}

// The inner rows of the matches pane (rows 4 to 13) and of the inflections
// pane (rows 16 to 22), as the left column shows them.
::testing::AssertionResult matches_are(const ProgramRun& run, const Rows& want) {
  // Column 1 skips the left border, and 30 is the 32-wide column less both borders. Longer matches
  // are expected cut at that width, with trailing blanks left out.
  return await_region(run.tmux, 1, 4, 30, want);
}
::testing::AssertionResult inflections_are(const ProgramRun& run, const Rows& want) {
  // The cut at 30 falls inside the grammar text: "  talo  ~> talo  " takes 17 columns, leaving 13
  // for "nominative si".
  return await_region(run.tmux, 1, 16, 30, want);
}

// Each move is checked in both panes, since the marker could move while the entry stays behind.
// Pressing past both ends then shows that the selection stops there and does not wrap.
TEST(Navigation, UpDownMoveThroughMatchesAndTheEntryFollows) {
  ProgramRun run;
  ASSERT_TRUE(run.interface_up());
  ASSERT_TRUE(run.search("talo"));
  ASSERT_TRUE(entry_is(run, kTaloEntry));

  run.tmux.send_keys({"Down"});
  EXPECT_TRUE(matches_are(run, {"  talo", "> talo elää tavallaan, vieras", "  taloa"}));
  EXPECT_TRUE(entry_is(run, {"talo elää tavallaan, vieras tulee ajallaan", "", "(proverb)",
                           "- every house has its own ways, and a guest",
                           "  arrives in their own time", "  ~> house (noun)"}));
  // Read only after the waits above have seen the new selection and its entry, so the styles
  // belong to that state.
  StyledScreen s = run.tmux.styled_screen();
  // Column 3 is the first letter of a match, after the border, the marker and a space. Row 5 is
  // the second match.
  EXPECT_TRUE(s.style(3, 5).reverse) << s.describe_row(5);
  EXPECT_FALSE(s.style(3, 4).reverse) << s.describe_row(4);

  // Down to the last match, and once more: the selection stays there.
  for (int i = 0; i < 9; ++i) run.tmux.send_keys({"Down"});
  // There are nine matches. From the second, seven presses reach the last and the other two must
  // have no effect; with wrapping, the marker would end on the second match again.
  EXPECT_TRUE(matches_are(run, {"  talo", "  talo elää tavallaan, vieras", "  taloa",
                              "  talohistoriikki", "  taloihin", "  talon etu", "  talon viini",
                              "  talossa", "> talous", ""}));
  EXPECT_TRUE(entry_is(run, {"talous", "", "(noun)", "- economy", "- household, housekeeping", ""}));

  // Eight presses lead from the ninth match to the first, and the last two must be absorbed at the
  // top.
  for (int i = 0; i < 10; ++i) run.tmux.send_keys({"Up"});
  EXPECT_TRUE(matches_are(run, {"> talo", "  talo elää tavallaan, vieras"}));
  EXPECT_TRUE(entry_is(run, kTaloEntry));
  EXPECT_TRUE(run.quit_cleanly());
}

TEST(Navigation, TabToInflectionsAndEnterMakesTheBaseTheQuery) {
  ProgramRun run;
  ASSERT_TRUE(run.interface_up());
  ASSERT_TRUE(run.search("talo"));
  ASSERT_TRUE(entry_is(run, kTaloEntry));
  // Focus shows in the border colours, which a comparison of text cannot see, so the wait is on
  // the style. Both borders are then compared in the one screen that satisfied it.
  EXPECT_EQ(focus_colours(await_styled(run.tmux, [](const StyledScreen& s) {
              return border(s, kMatches) == "cyan";
            })),
            "matches cyan, inflections darkgray");

  run.tmux.send_keys({"Tab"});
  StyledScreen s = await_styled(
      run.tmux, [](const StyledScreen& s) { return border(s, kInflections) == "cyan"; });
  EXPECT_EQ(focus_colours(s), "matches darkgray, inflections cyan") << s.describe();
  EXPECT_TRUE(s.style(3, 16).reverse) << s.describe_row(16);  // "> talo  ~> talo"
  // Losing focus removes the reverse video from the selected match, but its "> " marker stays, as
  // the next check shows.
  EXPECT_FALSE(s.style(3, 4).reverse) << s.describe_row(4);   // unfocused "> talo"
  // text() takes the row first and then the column, the opposite of style().
  EXPECT_EQ(s.text(4, 1, 6), "> talo");
  EXPECT_TRUE(entry_is(run, kTaloEntry));  // the row's base is talo

  // The fourth row is taloa with base taloa; its entry shows the second
  // level of expansions, dim.
  run.tmux.send_keys({"Down", "Down", "Down"});
  EXPECT_TRUE(inflections_are(run, {"  talo  ~> talo  nominative si", "  talo elää tavallaan, vieras",
                                  "  taloa  ~> talo  partitive si", "> taloa  ~> taloa",
                                  "  taloani  ~> talo  partitive"}));
  EXPECT_TRUE(entry_is(run, kTaloaEntry));
  s = run.tmux.styled_screen();
  // The three offsets follow the indentation in kTaloaEntry: 2 is the "~" of the first-level "~>
  // talo", 6 that of "~> house" one level down, and 10 the dash of a sense below it. Only the
  // second level adds dim.
  EXPECT_EQ(describe(s.style(kEntryX + 2, 5)), "fg=darkgray") << s.describe_row(5);
  EXPECT_EQ(describe(s.style(kEntryX + 6, 10)), "fg=darkgray dim") << s.describe_row(10);
  EXPECT_EQ(describe(s.style(kEntryX + 10, 11)), "fg=darkgray dim") << s.describe_row(11);

  run.tmux.send_keys({"Enter"});
  // The region is 32 wide from column 0, so it takes in the borders and shows the query and the
  // first match together.
  EXPECT_TRUE(await_region(run.tmux, 0, 0, 32,
                         {"┌ kvorrimelatuna 203 · 147 ────┐", "│> taloa                       │",
                          "└──────────────────────────────┘", "┌ matches ─────────────────────┐",
                          "│> taloa                       │"}));
  // The new query has its own shorter list, with the selection back on the first row. The empty
  // fourth row shows that nothing of the old list is left.
  EXPECT_TRUE(inflections_are(run, {"> taloa  ~> talo  partitive si", "  taloa  ~> taloa",
                                  "  taloani  ~> talo  partitive", ""}));
  EXPECT_TRUE(entry_is(run, kTaloaEntry));
  s = await_styled(run.tmux,
                   [](const StyledScreen& s) { return border(s, kMatches) == "cyan"; });
  EXPECT_EQ(focus_colours(s), "matches cyan, inflections darkgray") << s.describe();

  // Tab back and forth: from the inflections pane Tab always returns.
  run.tmux.send_keys({"Tab"});
  EXPECT_EQ(focus_colours(await_styled(run.tmux, [](const StyledScreen& s) {
              return border(s, kInflections) == "cyan";
            })),
            "matches darkgray, inflections cyan");
  run.tmux.send_keys({"Tab"});
  EXPECT_EQ(focus_colours(await_styled(run.tmux, [](const StyledScreen& s) {
              return border(s, kMatches) == "cyan";
            })),
            "matches cyan, inflections darkgray");
  EXPECT_TRUE(run.quit_cleanly());
}

TEST(Navigation, CtrlFShowsTheEntryFullScreenAndThreeWaysLeadBack) {
  // All 24 rows with borders and padding, so remains of the two-column layout would show up. With
  // 78 inner columns no sense wraps, and the entry takes 12 lines instead of 14.
  const Rows full = {
      "┌ kvorrimelatuna 203 · 147 · ctrl+l: legal ────────────────────────────────────┐",
      "│> talo                                                                        │",
      "└──────────────────────────────────────────────────────────────────────────────┘",
      "┌ entry (ctrl+f, click here, enter, or type to return) ────────────────────────┐",
      "│talo                                                                          │",
      "│                                                                              │",
      "│(noun)                                                                        │",
      "│- building                                                                    │",
      "│- farm, homestead                                                             │",
      "│- house (building meant to serve as a human abode)                            │",
      "│  ~> house (noun)                                                             │",
      "│      - house (genre of electronic dance music)                               │",
      "│  ~> to (pron)                                                                │",
      "│      - (dialectal) that                                                      │",
      "│  ~> as (noun)                                                                │",
      "│      - (colloquial) flat, apartment                                          │",
      "│                                                                              │",
      "│                                                                              │",
      "│                                                                              │",
      "│                                                                              │",
      "│                                                                              │",
      "│                                                                              │",
      "│                                                                              │",
      "└──────────────────────────────────────────────────────────────────────────────┘",
  };
  // 48 columns wide, so that it completes an 80-column row when appended to a 32-column piece of
  // the left column.
  const std::string normal_title =
      "┌ entry (ctrl+f or click here to fullscreen) ──┐";

  ProgramRun run;
  ASSERT_TRUE(run.interface_up());
  ASSERT_TRUE(run.search("talo"));
  ASSERT_TRUE(entry_is(run, kTaloEntry));
  // The reference for both returns below. Being the whole screen, it also covers the query, the
  // selection and the lists.
  const Rows normal = run.settled_screen();

  // ctrl+f and back with ctrl+f: the same screen as before.
  run.tmux.send_keys({"C-f"});
  EXPECT_TRUE(await_screen(run.tmux, full));
  StyledScreen s = run.tmux.styled_screen();
  EXPECT_EQ(describe(s.style(1, 4)), "fg=cyan bold") << s.describe_row(4);
  // Row 9 holds the house sense: column 1 is the dash and column 3 the "h".
  EXPECT_TRUE(s.style(3, 9).underline) << s.describe_row(9);  // the link "house"
  run.tmux.send_keys({"C-f"});
  EXPECT_TRUE(await_screen(run.tmux, normal));

  // Enter leaves full screen and changes nothing else.
  run.tmux.send_keys({"C-f"});
  // Full screen must be visible before Enter is sent: in the normal layout, Enter on the matches
  // pane clears the search.
  ASSERT_TRUE(await_screen(run.tmux, full));
  run.tmux.send_keys({"Enter"});
  EXPECT_TRUE(await_screen(run.tmux, normal));

  // Typing leaves full screen and the character goes into the query.
  run.tmux.send_keys({"C-f"});
  ASSERT_TRUE(await_screen(run.tmux, full));
  run.tmux.send_text("n");
  // The query becomes "talon", so the matches narrow and the entry changes to the first of them,
  // "talon etu", in the normal layout.
  EXPECT_TRUE(await_region(run.tmux, 0, 0, 80,
                         {"┌ kvorrimelatuna 203 · 147 ────┐" + normal_title,
                          "│> talon                       ││talon etu                                     │",
                          "└──────────────────────────────┘│                                              │",
                          "┌ matches ─────────────────────┐│(noun)                                        │",
                          "│> talon etu                   ││- the interest of the house                   │",
                          "│  talon viini                 ││  ~> house (noun)                             │"}));
  EXPECT_TRUE(run.quit_cleanly());
}

TEST(Navigation, UpAndDownScrollTheFullScreenEntryWithinItsLines) {
  // 80x14: the full-screen entry pane has 9 inner rows for the 12 lines of
  // talo's entry, so it scrolls by at most 3.
  ProgramRun run(KVM_FIXTURE_EXE, 80, 14);
  ASSERT_TRUE(run.interface_up());
  ASSERT_TRUE(run.search("talo"));
  // entry_is with kTaloEntry cannot be used here: it needs 15 rows, and a 14-row screen has 12
  // inside the entry pane.
  ASSERT_TRUE(run.tmux.wait_for_text("(noun)"));
  run.tmux.send_keys({"C-f"});
  ASSERT_TRUE(run.tmux.wait_for_text("type to return"));
  // Three presses reach the bottom, as 12 - 9 = 3; the other four must change nothing.
  for (int i = 0; i < 7; ++i) run.tmux.send_keys({"Down"});
  const Rows bottom = {"- building",
                       "- farm, homestead",
                       "- house (building meant to serve as a human abode)",
                       "  ~> house (noun)",
                       "      - house (genre of electronic dance music)",
                       "  ~> to (pron)",
                       "      - (dialectal) that",
                       "  ~> as (noun)",
                       "      - (colloquial) flat, apartment"};
  EXPECT_TRUE(await_region(run.tmux, 1, 4, 78, bottom));
  // One Up must move the view at once. If the surplus presses had been counted, the offset would
  // be 7 and this would only lower it to 6, with the bottom still showing.
  run.tmux.send_keys({"Up"});
  EXPECT_TRUE(await_region(run.tmux, 1, 4, 78, {"(noun)", "- building"}));
  // The query is untouched: the selection did not move either.
  EXPECT_EQ(char_slice(run.tmux.screen()[1], 0, 8), "│> talo ");
  // The entry is still full screen here, so this also checks that a single Escape quits from it.
  EXPECT_TRUE(run.quit_cleanly());
}

TEST(Navigation, EnterOnMatchesClearsTheSearchAndKeepsTheEntryDimmed) {
  ProgramRun run;
  ASSERT_TRUE(run.interface_up());
  ASSERT_TRUE(run.search("talo"));
  ASSERT_TRUE(entry_is(run, kTaloEntry));

  run.tmux.send_keys({"Enter"});
  EXPECT_TRUE(await_region(run.tmux, 0, 0, 32,
                         {"┌ kvorrimelatuna 203 · 147 ────┐", "│>                             │"}));
  // All ten inner rows must be blank, and all seven of the inflections pane below.
  EXPECT_TRUE(matches_are(run, Rows(10, "")));
  EXPECT_TRUE(inflections_are(run, Rows(7, "")));
  EXPECT_TRUE(entry_is(run, kTaloEntry));
  StyledScreen s = run.tmux.styled_screen();
  // Rows 1 to 14 are the entry's text lines; the blank fifteenth has no cells to check.
  for (int row = 1; row <= 14; ++row) {
    // Counted in characters, not bytes, because the loop below steps through screen columns.
    int len = static_cast<int>(char_count(kTaloEntry[row - 1]));
    for (int c = 0; c < len; ++c) {
      const CellStyle& st = s.style(kEntryX + c, row);
      // Blanks are skipped, so only the colour of visible characters counts.
      if (s.at(kEntryX + c, row).text == " ") continue;
      EXPECT_EQ(describe(st), "fg=darkgray") << "row " << row << " " << s.describe_row(row);
      // One wrong cell is enough to report a row; going on would repeat the message for the cells
      // after it.
      if (describe(st) != "fg=darkgray") break;
    }
  }

  // The next character starts a new search; the kept entry is gone.
  run.tmux.send_text("k");
  EXPECT_TRUE(matches_are(run, {"> kakkonen", "  katso", "  kaupunki", "  kivi", "  kohde",
                                "  koko", "  komento", "  ks.", "  kuu", "  kuusi"}));
  EXPECT_TRUE(entry_is(run, {"kakkonen", "", "(noun)", "- number two"}));
  s = run.tmux.styled_screen();
  // The headword is bright again, so the dimming did not carry over to the new entry.
  EXPECT_EQ(describe(s.style(kEntryX, 1)), "fg=cyan bold") << s.describe_row(1);
  EXPECT_TRUE(run.quit_cleanly());
}

}  // namespace
}  // namespace kvm::testing
