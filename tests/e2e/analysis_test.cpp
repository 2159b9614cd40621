// Words the lexicon does not hold, typed into the real program: one run per
// kind of analysis. The entry pane explains the word in the entry view's own
// style while the search box stays red (both lists are empty); a query in
// another case shows the search of its folded spelling instead, and the box
// is not red then. Links in the analysis search for their targets.
#include <gtest/gtest.h>

#include "tests/e2e/program_run.h"
#include "tests/e2e/screen_match.h"

namespace kvm::testing {
namespace {

// At 80x24 with the default layout: the search box in rows 0..2 of the left
// column (32 wide), the matches from row 4, the entry pane's inner area from
// column 33, row 1, 46 columns wide.
::testing::AssertionResult entry_is(const ProgramRun& run, const Rows& want) {
  return await_region(run.tmux, 33, 1, 46, want);
}
::testing::AssertionResult matches_are(const ProgramRun& run, const Rows& want) {
  return await_region(run.tmux, 1, 4, 30, want);
}

void click(TmuxSession& tmux, int col, int row) {
  tmux.mouse(0, col, row, true);
  tmux.mouse(0, col, row, false);
}

std::string search_box_colour(ProgramRun& run) {
  return run.tmux.styled_screen().area_fg(0, 0, 32, 3);
}

TEST(Analysis, ACapitalisedWordShowsTheSearchOfItsLowerCase) {
  ProgramRun run;
  ASSERT_TRUE(run.interface_up());
  ASSERT_TRUE(run.search("Talossa"));
  EXPECT_TRUE(entry_is(run, {"talossa (as typed: Talossa)", "talossa", "", "(noun)",
                             "- inessive singular of talo"}));
  EXPECT_TRUE(matches_are(run, {"> talossa", ""}));
  const StyledScreen s = run.tmux.styled_screen();
  EXPECT_EQ(s.style(33, 1).fg, "darkgray") << s.describe_row(1);
  EXPECT_EQ(s.style(33, 2).fg, "cyan") << s.describe_row(2);
  EXPECT_EQ(search_box_colour(run), "default");
  EXPECT_TRUE(run.quit_cleanly());
}

TEST(Analysis, ACliticIsTakenOffAndItsStemLinked) {
  ProgramRun run;
  ASSERT_TRUE(run.interface_up());
  ASSERT_TRUE(run.search("onko"));
  EXPECT_TRUE(entry_is(run, {"onko", "", "(not in the lexicon)", "- clitic: on + -ko",
                             "  ~> on (verb)", "      - third-person singular present",
                             "        indicative of olla", "      ~> olla (verb)"}));
  EXPECT_EQ(search_box_colour(run), "red");
  EXPECT_TRUE(matches_are(run, {"", ""}));
  const StyledScreen s = run.tmux.styled_screen();
  EXPECT_EQ(s.style(34, 1).fg, "cyan") << s.describe_row(1);
  EXPECT_EQ(s.style(34, 3).fg, "yellow") << s.describe_row(3);
  EXPECT_TRUE(s.style(43, 4).underline) << s.describe_row(4);  // "on"
  EXPECT_FALSE(s.style(47, 4).underline) << s.describe_row(4);  // "-ko"

  // The stem is a link: a click searches for it.
  click(run.tmux, 43, 4);
  EXPECT_TRUE(await_region(run.tmux, 0, 1, 32, {"│> on                          │"}));
  EXPECT_TRUE(entry_is(run, {"on", "", "(verb)"}));
  EXPECT_EQ(search_box_colour(run), "default");
  EXPECT_TRUE(run.quit_cleanly());
}

TEST(Analysis, ACompoundShowsEachPartsEntry) {
  ProgramRun run;
  ASSERT_TRUE(run.interface_up());
  ASSERT_TRUE(run.search("komentoikkunassa"));
  EXPECT_TRUE(entry_is(run, {"komentoikkunassa", "", "(not in the lexicon)",
                             "- compound: komento + ikkunassa", "  ~> komento (noun)",
                             "      - command", "   ~> ikkunassa -> ikkuna (noun)",
                             "      - window", ""}));
  EXPECT_EQ(search_box_colour(run), "red");

  // Backspace analyses what is left (here nothing: the hint), and goes
  // back to the search once it finds something.
  run.tmux.send_keys({"BSpace", "BSpace"});
  EXPECT_TRUE(entry_is(run, {"(no matches)", ""}));
  EXPECT_EQ(search_box_colour(run), "red");
  for (int i = 0; i < 7; ++i) run.tmux.send_keys({"BSpace"});
  EXPECT_TRUE(entry_is(run, {"komento", "", "(noun)", "- command"}));
  EXPECT_EQ(search_box_colour(run), "default");
  EXPECT_TRUE(run.quit_cleanly());
}

TEST(Analysis, MissingDiacriticsOfferSpellingsAndExpandTheFirst) {
  ProgramRun run;
  ASSERT_TRUE(run.interface_up());
  ASSERT_TRUE(run.search("paiva"));
  EXPECT_TRUE(entry_is(run, {"paiva", "", "(not in the lexicon)",
                             "- did you mean: päivä, päiväys", "  ~> päivä (noun)", "      - day",
                             ""}));
  EXPECT_EQ(search_box_colour(run), "red");
  // "- did you mean: " is 16 columns: päiväys starts at 33 + 23.
  click(run.tmux, 58, 4);
  EXPECT_TRUE(entry_is(run, {"päiväys", "", "(noun)", "- date (on a document)"}));
  EXPECT_TRUE(run.quit_cleanly());
}

TEST(Analysis, ATypoOffersTheNearestWordsAsLinksOnly) {
  ProgramRun run;
  ASSERT_TRUE(run.interface_up());
  ASSERT_TRUE(run.search("talox"));
  EXPECT_TRUE(entry_is(run, {"talox", "", "(not in the lexicon)",
                             "- did you mean: talo, taloa, talon, talot", ""}));
  EXPECT_EQ(search_box_colour(run), "red");
  click(run.tmux, 63, 4);  // talon, from 33 + 29
  EXPECT_TRUE(await_region(run.tmux, 0, 1, 32, {"│> talon                       │"}));
  EXPECT_TRUE(matches_are(run, {"> talon etu", "  talon viini"}));
  EXPECT_TRUE(run.quit_cleanly());
}

}  // namespace
}  // namespace kvm::testing
