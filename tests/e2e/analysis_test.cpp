// Words the lexicon does not hold, typed into the real program: one run per
// kind of analysis. The entry pane explains the word in the entry view's own
// style while the search box stays red (both lists are empty); a query in
// another case, or with punctuation around it, shows the search of that
// spelling instead, and the box is not red then. A capitalised word that
// merely begins other headwords has its lower-case row put first. Links in
// the analysis search for their targets.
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

// What one typed word shows at 80x24: the first rows of the matches, the
// inflections and the entry pane, and whether the search box is red.
TEST(Analysis, EachKindAsTypedAt80x24) {
  struct Case {
    std::string query;
    Rows matches, inflections, entry;
    bool red;
  };
  const Case cases[] = {
      // A capital at the start of a sentence: jos, not Josefiina, marked.
      {"Jos",
       {"> jos (as typed: Jos)", "  Josefiina"},
       {""},
       {"jos (as typed: Jos)", "jos", "", "(conj)", "- if", ""},
       false},
      // A form only: its row first in the inflections, focused.
      {"Oli",
       {"> Oliver", ""},
       {"> oli  ~> olla (as typed: Oli)", ""},
       {"oli (as typed: Oli)", "oli: third-person singular past indicative of", "olla", "olla",
        "", "(verb)", "- to be"},
       false},
      {"ISO", {"> iso (as typed: ISO)", "  ISO 9000"}, {""},
       {"iso (as typed: ISO)", "iso", "", "(adj)", "- big, large"}, false},
      // Punctuation copied along with the word.
      {"heti,", {"> heti", ""}, {""},
       {"heti (as typed: heti,)", "heti", "", "(adv)", "- at once, immediately"}, false},
      {"(talossa)", {"> talossa", ""}, {"> talossa  ~> talo  inessive s"},
       {"talossa (as typed: (talossa))", "talossa", "", "(noun)"}, false},
      // Both meanings on the first screen, the head's entry first.
      {"kakkospainikkeella",
       {"", ""},
       {""},
       {"kakkospainikkeella", "", "(not in the lexicon)", "- compound: kakkos + painikkeella",
        "- kakkos- → kakkonen: number two", "- painikkeella → painike: button",
        "   ~> painikkeella -> painike (noun)", "      - button",
        "   ~> kakkos -> kakkonen (noun)", "      - number two", ""},
       true},
      {"paikkamerkin",
       {""},
       {""},
       {"paikkamerkin", "", "(not in the lexicon)", "- compound: paikka + merkin",
        "- paikka: place, spot", "- merkin → merkki: mark", "   ~> merkin -> merkki (noun)",
        "      - mark"},
       true},
      // A word that lives only in phrases.
      {"muassa", {""}, {""},
       {"muassa", "", "(not in the lexicon)", "- in phrases: muun muassa",
        "  ~> muun muassa (adv)", "      - among other things", ""},
       true},
      // An English word in Finnish text.
      {"position", {""}, {""},
       {"position", "", "(not in the lexicon)", "- English: position → asema",
        "  ~> asema (noun)", "      - location, station", "      - position, status", ""},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    ProgramRun run;
    ASSERT_TRUE(run.interface_up());
    ASSERT_TRUE(run.search(c.query));
    EXPECT_TRUE(entry_is(run, c.entry));
    EXPECT_TRUE(matches_are(run, c.matches));
    EXPECT_TRUE(await_region(run.tmux, 1, 16, 30, c.inflections));
    EXPECT_EQ(search_box_colour(run), c.red ? "red" : "default");
    EXPECT_TRUE(run.quit_cleanly());
  }
}

// The mark of a row put first is dark gray, and the note goes once another
// row is selected.
TEST(Analysis, TheRowOfAnotherCaseIsMarkedAndItsNoteGoesWithItsSelection) {
  ProgramRun run;
  ASSERT_TRUE(run.interface_up());
  ASSERT_TRUE(run.search("Jos"));
  EXPECT_TRUE(matches_are(run, {"> jos (as typed: Jos)", "  Josefiina"}));
  const StyledScreen s = run.tmux.styled_screen();
  EXPECT_EQ(s.style(7, 4).fg, "darkgray") << s.describe_row(4);  // "(as typed"
  run.tmux.send_keys({"Down"});
  EXPECT_TRUE(entry_is(run, {"Josefiina", "", "(name)", "- a female given name"}));
  run.tmux.send_keys({"Up"});
  EXPECT_TRUE(entry_is(run, {"jos (as typed: Jos)", "jos"}));
  // Typing on is the search of the typed text: Jose begins Josefiina only.
  run.tmux.send_text("e");
  EXPECT_TRUE(matches_are(run, {"> Josefiina", ""}));
  EXPECT_TRUE(entry_is(run, {"Josefiina", ""}));
  EXPECT_TRUE(run.quit_cleanly());
}

TEST(Analysis, ACliticIsTakenOffAndItsStemLinkedToTheBaseItIsAFormOf) {
  ProgramRun run;
  ASSERT_TRUE(run.interface_up());
  ASSERT_TRUE(run.search("onko"));
  // on is a form-of entry of olla: the part stands for olla.
  EXPECT_TRUE(entry_is(run, {"onko", "", "(not in the lexicon)", "- clitic: on + -ko",
                             "- on → olla: to be", "   ~> on -> olla (verb)", "      - to be",
                             "      - to have (with the adessive)", "      - to exist"}));
  EXPECT_EQ(search_box_colour(run), "red");
  EXPECT_TRUE(matches_are(run, {"", ""}));
  const StyledScreen s = run.tmux.styled_screen();
  EXPECT_EQ(s.style(34, 1).fg, "cyan") << s.describe_row(1);
  EXPECT_EQ(s.style(34, 3).fg, "yellow") << s.describe_row(3);
  EXPECT_TRUE(s.style(43, 4).underline) << s.describe_row(4);  // "on"
  EXPECT_FALSE(s.style(47, 4).underline) << s.describe_row(4);  // "-ko"
  EXPECT_TRUE(s.style(40, 5).underline) << s.describe_row(5);  // "olla"

  // The stem is a link: a click searches for its headword.
  click(run.tmux, 43, 4);
  EXPECT_TRUE(await_region(run.tmux, 0, 1, 32, {"│> olla                        │"}));
  EXPECT_TRUE(entry_is(run, {"olla", "", "(verb)"}));
  EXPECT_EQ(search_box_colour(run), "default");
  EXPECT_TRUE(run.quit_cleanly());
}

TEST(Analysis, ACompoundShowsALinePerPartAndTheHeadsEntryFirst) {
  ProgramRun run;
  ASSERT_TRUE(run.interface_up());
  ASSERT_TRUE(run.search("komentoikkunassa"));
  EXPECT_TRUE(entry_is(run, {"komentoikkunassa", "", "(not in the lexicon)",
                             "- compound: komento + ikkunassa", "- komento: command",
                             "- ikkunassa → ikkuna: window", "   ~> ikkunassa -> ikkuna (noun)",
                             "      - window", "  ~> komento (noun)", "      - command", ""}));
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
