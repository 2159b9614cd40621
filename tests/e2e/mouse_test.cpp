// The mouse in a real terminal, through SGR mouse reports: a click on a list
// row selects it and moves the focus there, a click on a pane's border or
// title moves only the focus, a click on a link word searches for it, a
// click on the entry pane's top border toggles full screen, the wheel
// scrolls the entry wherever the pointer is, and other buttons and pointer
// moves change nothing.
#include <gtest/gtest.h>

#include "tests/e2e/program_run.h"
#include "tests/e2e/screen_match.h"

namespace kvm::testing {
namespace {

// SGR button codes.
constexpr int kLeft = 0;
constexpr int kMiddle = 1;
constexpr int kRight = 2;
constexpr int kLeftDrag = 32;
constexpr int kRightDrag = 34;
constexpr int kMove = 35;  // pointer moved, no button held
constexpr int kWheelUp = 64;
constexpr int kWheelDown = 65;

void click(TmuxSession& tmux, int col, int row, int button = kLeft) {
  tmux.mouse(button, col, row, true);
  tmux.mouse(button, col, row, false);
}

// At 80x24 with the default layout: matches pane rows 3..14 (inner 4..13),
// inflections pane rows 15..23 (inner 16..22), left column 32 wide, entry
// pane from column 32 with its inner area from column 33, row 1.
::testing::AssertionResult entry_starts(const ProgramRun& run, const Rows& want) {
  return await_region(run.tmux, 33, 1, 46, want);
}

std::string await_focus(const ProgramRun& run, const std::string& want) {
  return focus_colours(
      await_styled(run.tmux, [&](const StyledScreen& s) { return focus_colours(s) == want; }));
}

const std::string kMatchesFocused = "matches cyan, inflections darkgray";
const std::string kInflectionsFocused = "matches darkgray, inflections cyan";

TEST(Mouse, ClicksOnRowsSelectAndOnBordersOnlyFocus) {
  ProgramRun run;
  ASSERT_TRUE(run.interface_up());
  ASSERT_TRUE(run.search("talo"));
  ASSERT_TRUE(entry_starts(run, {"talo", "", "(noun)"}));

  // The third match, taloa.
  click(run.tmux, 5, 6);
  EXPECT_TRUE(await_region(run.tmux, 1, 4, 30, {"  talo", "  talo elää tavallaan, vieras", "> taloa"}));
  EXPECT_TRUE(entry_starts(run, {"taloa", "", "(noun)", "- partitive singular of talo"}));
  EXPECT_EQ(await_focus(run, kMatchesFocused), kMatchesFocused);

  // The fifth inflection row, taloani with base talo: focus and entry move,
  // and the entry names the form first.
  click(run.tmux, 20, 20);
  EXPECT_EQ(await_focus(run, kInflectionsFocused), kInflectionsFocused);
  EXPECT_TRUE(await_region(run.tmux, 1, 16, 30,
                           {"  talo  ~> talo  nominative si", "  talo elää tavallaan, vieras",
                            "  taloa  ~> talo  partitive si", "  taloa  ~> taloa",
                            "> taloani  ~> talo  partitive"}));
  EXPECT_TRUE(entry_starts(run, {"taloani: partitive singular of talo with",
                                 "first-person singular possessive suffix", "talo", "", "(noun)",
                                 "- building"}));
  StyledScreen s = run.tmux.styled_screen();
  EXPECT_TRUE(s.style(3, 20).reverse) << s.describe_row(20);
  EXPECT_FALSE(s.style(3, 6).reverse) << s.describe_row(6);  // "> taloa", unfocused

  // The matches pane's title: focus only; its selected row, taloa, is shown.
  click(run.tmux, 4, 3);
  EXPECT_EQ(await_focus(run, kMatchesFocused), kMatchesFocused);
  EXPECT_TRUE(entry_starts(run, {"taloa", "", "(noun)"}));
  EXPECT_TRUE(await_region(run.tmux, 1, 4, 30, {"  talo", "  talo elää tavallaan, vieras", "> taloa"}));

  // The inflections pane's bottom border, then its left border: focus only.
  click(run.tmux, 10, 23);
  EXPECT_EQ(await_focus(run, kInflectionsFocused), kInflectionsFocused);
  EXPECT_TRUE(entry_starts(run, {"taloani: partitive singular of talo with",
                                 "first-person singular possessive suffix", "talo", "", "(noun)"}));
  EXPECT_TRUE(await_region(run.tmux, 1, 20, 30, {"> taloani  ~> talo  partitive"}));
  click(run.tmux, 0, 17);
  // Below the last match: inside the matches pane but on no row.
  click(run.tmux, 10, 13);
  EXPECT_EQ(await_focus(run, kMatchesFocused), kMatchesFocused);
  EXPECT_TRUE(entry_starts(run, {"taloa", "", "(noun)"}));
  EXPECT_TRUE(await_region(run.tmux, 1, 4, 30, {"  talo", "  talo elää tavallaan, vieras", "> taloa"}));
  EXPECT_TRUE(run.quit_cleanly());
}

TEST(Mouse, OtherButtonsAndPointerMovesChangeNothing) {
  ProgramRun run;
  ASSERT_TRUE(run.interface_up());
  ASSERT_TRUE(run.search("talo"));
  ASSERT_TRUE(entry_starts(run, {"talo", "", "(noun)"}));
  const Rows before = run.settled_screen();

  // Right and middle clicks on a matches row, an inflections row, a link,
  // the entry's top border and the column border; pointer moves; a right
  // drag across the column border.
  for (int button : {kRight, kMiddle}) {
    for (auto [col, row] : {std::pair{5, 6}, {20, 20}, {36, 6}, {50, 0}, {31, 10}, {4, 15}})
      click(run.tmux, col, row, button);
  }
  for (int col = 0; col < 80; col += 7) run.tmux.mouse(kMove, col, 6);
  run.tmux.mouse(kRight, 31, 10, true);
  run.tmux.mouse(kRightDrag, 50, 10, true);
  run.tmux.mouse(kRight, 50, 10, false);
  // A left drag and release with no press before it.
  run.tmux.mouse(kLeftDrag, 50, 10, true);
  run.tmux.mouse(kLeft, 50, 10, false);

  // Keys typed afterwards are read after all of the above.
  run.tmux.send_text("n");
  ASSERT_TRUE(run.tmux.wait_for_text("> talon "));
  run.tmux.send_keys({"BSpace"});
  EXPECT_TRUE(await_screen(run.tmux, before));
  EXPECT_EQ(await_focus(run, kMatchesFocused), kMatchesFocused);
  EXPECT_FALSE(file_exists(run.exe_layout()));
  EXPECT_FALSE(file_exists(run.home_layout()));
  EXPECT_TRUE(run.quit_cleanly());
}

TEST(Mouse, ClickingALinkSearchesForItsTarget) {
  ProgramRun run;
  ASSERT_TRUE(run.interface_up());
  ASSERT_TRUE(run.search("talo"));
  ASSERT_TRUE(entry_starts(run, {"talo", "", "(noun)", "- building", "- farm, homestead",
                                 "- house (building meant to serve as a human"}));
  const Rows before = run.settled_screen();

  // Words that are no links, an expansion line, a blank line and the
  // headword: nothing changes.
  for (auto [col, row] : {std::pair{42, 6}, {69, 6}, {37, 8}, {40, 2}, {34, 1}, {40, 4}})
    click(run.tmux, col, row);
  run.tmux.send_text("9");
  ASSERT_TRUE(run.tmux.wait_for_text("(no matches)"));
  run.tmux.send_keys({"BSpace"});
  EXPECT_TRUE(await_screen(run.tmux, before));

  // "human", the last link on the line, at its last cell.
  click(run.tmux, 75, 6);
  EXPECT_TRUE(await_region(run.tmux, 0, 1, 32, {"│> human                       │"}));
  EXPECT_TRUE(entry_starts(run, {"human", "", "(noun)", "- (slang) human being"}));
  EXPECT_TRUE(await_region(run.tmux, 1, 4, 30, {"> human", ""}));

  // kuusikko's gloss names kuusi; the link's first cell.
  run.tmux.send_keys({"BSpace", "BSpace", "BSpace", "BSpace", "BSpace"});
  ASSERT_TRUE(run.search("kuusikko"));
  ASSERT_TRUE(entry_starts(run, {"kuusikko", "", "(noun)", "- spruce forest, a stand of kuusi"}));
  StyledScreen s = run.tmux.styled_screen();
  for (int c = 61; c < 66; ++c) EXPECT_TRUE(s.style(c, 4).underline) << c << s.describe_row(4);
  click(run.tmux, 61, 4);
  EXPECT_TRUE(await_region(run.tmux, 0, 1, 32, {"│> kuusi                       │"}));
  EXPECT_TRUE(await_region(run.tmux, 1, 4, 30, {"> kuusi", "  kuusikko", ""}));
  EXPECT_TRUE(entry_starts(run, {"kuusi", "", "(num)", "- six", "", "(noun)", "- spruce"}));

  // In the full-screen view a link searches too, and full screen stays.
  run.tmux.send_keys({"C-f"});
  ASSERT_TRUE(run.tmux.wait_for_text("type to return"));
  // "- second-person singular possessive form of kuu" is the entry's
  // eighth line: row 4 + 7, "kuu" from inner column 44 on.
  ASSERT_TRUE(await_region(run.tmux, 1, 11, 78, {"- second-person singular possessive form of kuu"}));
  click(run.tmux, 47, 11);
  EXPECT_TRUE(await_region(run.tmux, 0, 0, 80,
                           {top_border(" kvorrimelatuna 203 · 147 · ctrl+l: legal ", 80),
                            "│> kuu" + repeat(" ", 73) + "│"}));
  EXPECT_TRUE(await_region(run.tmux, 0, 3, 80,
                           {top_border(" entry (ctrl+f, click here, enter, or type to return) ", 80),
                            "│kuu" + repeat(" ", 75) + "│"}));
  EXPECT_TRUE(run.quit_cleanly());
}

TEST(Mouse, TheEntryTopBorderTogglesFullScreen) {
  ProgramRun run;
  ASSERT_TRUE(run.interface_up());
  ASSERT_TRUE(run.search("talo"));
  ASSERT_TRUE(entry_starts(run, {"talo", "", "(noun)"}));
  const Rows normal = run.settled_screen();
  const std::string full_title =
      top_border(" entry (ctrl+f, click here, enter, or type to return) ", 80);

  // Its title (at its second cell: the left corner is in the column
  // border's grab zone), its middle, its right corner; in full screen the
  // top border is row 3 across the whole width.
  struct Case {
    int col, row;
  };
  for (auto [on, off] : {std::pair{Case{33, 0}, Case{79, 3}}, {Case{40, 0}, Case{0, 3}},
                         {Case{79, 0}, Case{30, 3}}}) {
    click(run.tmux, on.col, on.row);
    EXPECT_TRUE(await_region(run.tmux, 0, 3, 80, {full_title})) << on.col << "," << on.row;
    click(run.tmux, off.col, off.row);
    EXPECT_TRUE(await_screen(run.tmux, normal)) << off.col << "," << off.row;
  }

  // In full screen nothing else reacts: not the entry's other borders, the
  // search box, or the place of the column border (no drag begins there).
  click(run.tmux, 40, 0);
  ASSERT_TRUE(await_region(run.tmux, 0, 3, 80, {full_title}));
  const Rows full = run.settled_screen();
  for (auto [col, row] : {std::pair{5, 1}, {0, 10}, {79, 10}, {40, 23}, {5, 6}, {5, 20}})
    click(run.tmux, col, row);
  run.tmux.mouse(kLeft, 32, 10, true);
  run.tmux.mouse(kLeftDrag, 50, 10, true);
  run.tmux.mouse(kLeft, 50, 10, false);
  run.tmux.send_keys({"C-f"});
  EXPECT_TRUE(await_screen(run.tmux, normal));
  run.tmux.send_keys({"C-f"});
  EXPECT_TRUE(await_screen(run.tmux, full));
  EXPECT_FALSE(file_exists(run.exe_layout()));
  EXPECT_TRUE(run.quit_cleanly());
}

TEST(Mouse, TheWheelScrollsTheEntryWhereverThePointerIs) {
  // 80x12: the entry pane shows 10 of talo's 14 lines.
  ProgramRun run(KVM_FIXTURE_EXE, 80, 12);
  ASSERT_TRUE(run.interface_up());
  ASSERT_TRUE(run.search("talo"));
  ASSERT_TRUE(entry_starts(run, {"talo", "", "(noun)"}));
  const Rows left_before = columns(run.tmux.screen(), 0, 32);

  run.tmux.mouse(kWheelDown, 5, 5);  // over the matches pane
  run.tmux.mouse(kWheelDown, 50, 5);
  EXPECT_TRUE(entry_starts(run, {"(noun)", "- building"}));
  for (int i = 0; i < 20; ++i) run.tmux.mouse(kWheelDown, 10, 10);
  EXPECT_TRUE(entry_starts(run, {"- farm, homestead", "- house (building meant to serve as a human",
                                 "  abode)", "  ~> house (noun)",
                                 "      - house (genre of electronic dance", "        music)",
                                 "  ~> to (pron)", "      - (dialectal) that", "  ~> as (noun)",
                                 "      - (colloquial) flat, apartment"}));
  run.tmux.mouse(kWheelUp, 0, 0);
  EXPECT_TRUE(entry_starts(run, {"- building", "- farm, homestead"}));
  EXPECT_EQ(columns(run.tmux.screen(), 0, 32), left_before);
  EXPECT_TRUE(run.quit_cleanly());
}

}  // namespace
}  // namespace kvm::testing
