// English mode in a real terminal: ctrl+e, an English word typed, its Finnish
// headwords listed with their glosses and the entry of the selected one; Enter
// on a headword goes back to the Finnish search on its entry, and ctrl+e
// leaves the mode.
#include <gtest/gtest.h>

#include "tests/e2e/program_run.h"
#include "tests/e2e/screen_match.h"

namespace kvm::testing {
namespace {

// Drives the English-to-Finnish lookup two ways: through the full-screen interface and through the
// command line. The interface test is one long session in which each step starts from the state
// the previous one left, so it waits for the screen to show a change before sending keys that
// depend on it. Two Finnish screens are saved along the way and compared later, to show that
// leaving the mode restores them. The command-line test needs no terminal session and compares the
// whole output and the exit status.
TEST(EnglishMode, StationFindsRautatieasemaAndEnterLooksItUpInFinnish) {
  ProgramRun run;
  ASSERT_TRUE(run.interface_up());
  // Kept until the end of the test, where deleting the query must bring back exactly this screen.
  const Rows finnish_start = run.settled_screen();

  run.tmux.send_keys({"C-e"});
  // The bytes are the UTF-8 arrow of the mode's title. Waiting for it keeps "station" from being
  // typed while the Finnish search is still shown.
  ASSERT_TRUE(run.tmux.wait_for_text("english \xE2\x86\x92 suomi"));
  ASSERT_TRUE(run.search("station"));
  // The search box's title names the mode and the number of English keys.
  const Rows top = await_rows(run.tmux, [](const Rows& rows) {
    return !rows.empty() && rows[0].starts_with("┌ english → suomi · ");
  });
  // Guards the top[0] below, which would be out of range on an empty result.
  ASSERT_FALSE(top.empty());
  // The number itself is not compared, but its width is: 20 characters up to "· ", three digits
  // and these nine up to the corner fill the 32 columns of the box.
  EXPECT_TRUE(top[0].ends_with(" ───────┐┌ entry (ctrl+f or click here to fullscreen) ──┐"))
      << top[0];
  // Starts at row 1 because row 0 holds the number and was checked above.
  EXPECT_TRUE(await_region(
      run.tmux, 0, 1, 80,
      {"│> station                     ││asema                                         │",
       "└──────────────────────────────┘│                                              │",
       "┌ english ─────────────────────┐│(noun)                                        │",
       "│> station                     ││- location, station                           │",
       "│  station wagon               ││- position, status                            │",
       "│                              ││                                              │",
       "│                              ││                                              │",
       "│                              ││                                              │",
       "│                              ││                                              │",
       "│                              ││                                              │",
       "│                              ││                                              │",
       "│                              ││                                              │",
       "│                              ││                                              │",
       "└──────────────────────────────┘│                                              │",
       "┌ suomi ───────────────────────┐│                                              │",
       "│> asema  location, station    ││                                              │",
       "│  asemapaikka  station (assign││                                              │",
       "│  farmari  station wagon, esta││                                              │",
       "│  rautatieasema  railway stati││                                              │",
       "│                              ││                                              │",
       "│                              ││                                              │",
       "│                              ││                                              │",
       "└──────────────────────────────┘└──────────────────────────────────────────────┘"}));
  // Taken only after the text has arrived, so the colours read below belong to the finished lists.
  StyledScreen s = run.tmux.styled_screen();
  EXPECT_EQ(border(s, kMatches), "cyan") << s.describe();
  EXPECT_EQ(border(s, kInflections), "darkgray") << s.describe();
  // Column 10 is the "l" of "location": border, marker and space take 0 to 2, "asema" 3 to 7, two
  // spaces 8 and 9.
  EXPECT_EQ(describe(s.style(10, 16)), "fg=darkgray") << s.describe_row(16);  // the gloss

  // To the headwords, down to rautatieasema: its entry.
  run.tmux.send_keys({"Tab", "Down", "Down", "Down"});
  // Tab moves the focus and leaves asema selected; three Downs then pass asemapaikka and farmari.
  // Columns 1 to 30 are the pane without its borders.
  EXPECT_TRUE(await_region(run.tmux, 1, 16, 30,
                           {"  asema  location, station", "  asemapaikka  station (assign",
                            "  farmari  station wagon, esta", "> rautatieasema  railway stati"}));
  EXPECT_TRUE(await_region(run.tmux, 33, 1, 46,
                           {"rautatieasema", "", "(noun)", "- railway station", ""}));
  // Waits on the colour itself, since the text checks above say nothing about which pane has the
  // focus.
  s = await_styled(run.tmux,
                   [](const StyledScreen& s) { return border(s, kInflections) == "cyan"; });
  EXPECT_TRUE(s.style(3, 19).reverse) << s.describe_row(19);

  // Enter: the Finnish search for it, on its entry.
  run.tmux.send_keys({"Enter"});
  // The headword has replaced "station" as the query, and the title counts Finnish headwords and
  // forms again.
  EXPECT_TRUE(await_region(
      run.tmux, 0, 0, 80,
      {"┌ kvorrimelatuna 203 · 147 ────┐┌ entry (ctrl+f or click here to fullscreen) ──┐",
       "│> rautatieasema               ││rautatieasema                                 │",
       "└──────────────────────────────┘│                                              │",
       "┌ matches ─────────────────────┐│(noun)                                        │",
       "│> rautatieasema               ││- railway station                             │",
       "│                              ││                                              │"}));
  EXPECT_TRUE(await_region(run.tmux, 0, 15, 32, {"┌ inflections ─────────────────┐"}));

  // ctrl+e there and back: English mode, then the Finnish screen again.
  const Rows finnish = run.settled_screen();
  run.tmux.send_keys({"C-e"});
  // The query stays rautatieasema, which finds nothing in English, so this text shows that the
  // switch has happened before ctrl+e is sent again.
  ASSERT_TRUE(run.tmux.wait_for_text("(no matches)"));
  run.tmux.send_keys({"C-e"});
  EXPECT_TRUE(await_screen(run.tmux, finnish));
  // One Backspace for each of the 13 letters of rautatieasema.
  for (int i = 0; i < 13; ++i) run.tmux.send_keys({"BSpace"});
  EXPECT_TRUE(await_screen(run.tmux, finnish_start));
  EXPECT_TRUE(run.quit_cleanly());
}

TEST(EnglishMode, CommandLineListsTheFinnishHeadwordsOfAnEnglishWord) {
  // Matches neither expected status, so a value that was never filled in fails the check.
  int status = -1;
  // The capital S checks that case is ignored: the output begins with "station". Standard error is
  // merged in, so a stray message would break the comparison too.
  const std::string out =
      run_capture(shell_quote(KVM_FIXTURE_EXE) + " --english Station 2>&1", &status);
  EXPECT_EQ(status, 0);
  // The same four headwords in the same order as in the pane, but with whole glosses: "station
  // (assigned post)" is cut to "station (assign" there.
  EXPECT_EQ(out,
            "station\n\nasema  location, station\nasemapaikka  station (assigned post)\n"
            "farmari  station wagon, estate car\nrautatieasema  railway station\n");
  // Uses the short option, and a word without matches must give status 1 and a message instead of
  // an empty list.
  const std::string none = run_capture(shell_quote(KVM_FIXTURE_EXE) + " -e xyzq 2>&1", &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(none, "kvorrimelatuna: no English word begins with 'xyzq'\n");
}

}  // namespace
}  // namespace kvm::testing
