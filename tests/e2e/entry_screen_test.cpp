// What a user sees on typing a word: the three panes at 80x24 with the
// default layout, the hint before anything is typed, the entry of the typed
// word with its glosses, links and expansions, the red search box and
// "(no matches)" for a query that finds nothing and is no word to analyse
// (it holds a digit), and the pane titles chosen by the width the panes have.
#include <gtest/gtest.h>

#include "tests/e2e/program_run.h"
#include "tests/e2e/screen_match.h"

namespace kvm::testing {
namespace {

// The fixture lexicon holds 203 headwords and 147 inflected forms.
const Rows kEmptyScreen = {
    "┌ kvorrimelatuna 203 · 147 ────┐┌ entry (ctrl+f or click here to fullscreen) ──┐",
    "│>                             ││(type to search, Tab to switch)               │",
    "└──────────────────────────────┘│                                              │",
    "┌ matches ─────────────────────┐│                                              │",
    "│                              ││                                              │",
    "│                              ││                                              │",
    "│                              ││                                              │",
    "│                              ││                                              │",
    "│                              ││                                              │",
    "│                              ││                                              │",
    "│                              ││                                              │",
    "│                              ││                                              │",
    "│                              ││                                              │",
    "│                              ││                                              │",
    "└──────────────────────────────┘│                                              │",
    "┌ inflections ─────────────────┐│                                              │",
    "│                              ││                                              │",
    "│                              ││                                              │",
    "│                              ││                                              │",
    "│                              ││                                              │",
    "│                              ││                                              │",
    "│                              ││                                              │",
    "│                              ││                                              │",
    "└──────────────────────────────┘└──────────────────────────────────────────────┘",
};

const Rows kTaloScreen = {
    "┌ kvorrimelatuna 203 · 147 ────┐┌ entry (ctrl+f or click here to fullscreen) ──┐",
    "│> talo                        ││talo                                          │",
    "└──────────────────────────────┘│                                              │",
    "┌ matches ─────────────────────┐│(noun)                                        │",
    "│> talo                        ││- building                                    │",
    "│  talo elää tavallaan, vieras ││- farm, homestead                             │",
    "│  taloa                       ││- house (building meant to serve as a human   │",
    "│  talohistoriikki             ││  abode)                                      │",
    "│  taloihin                    ││  ~> house (noun)                             │",
    "│  talon etu                   ││      - house (genre of electronic dance      │",
    "│  talon viini                 ││        music)                                │",
    "│  talossa                     ││  ~> to (pron)                                │",
    "│  talous                      ││      - (dialectal) that                      │",
    "│                              ││  ~> as (noun)                                │",
    "└──────────────────────────────┘│      - (colloquial) flat, apartment          │",
    "┌ inflections ─────────────────┐│                                              │",
    "│> talo  ~> talo  nominative si││                                              │",
    "│  talo elää tavallaan, vieras ││                                              │",
    "│  taloa  ~> talo  partitive si││                                              │",
    "│  taloa  ~> taloa             ││                                              │",
    "│  taloani  ~> talo  partitive ││                                              │",
    "│  taloihin  ~> talo  illative ││                                              │",
    "│  taloihin  ~> taloihin       ││                                              │",
    "└──────────────────────────────┘└──────────────────────────────────────────────┘",
};

TEST(EntryScreen, HintBeforeTypingThenTheEntryOfTheTypedWord) {
  ProgramRun run;
  EXPECT_TRUE(await_screen(run.tmux, kEmptyScreen));
  StyledScreen empty = run.tmux.styled_screen();
  EXPECT_EQ(empty.style(33, 1).fg, "darkgray") << empty.describe_row(1);  // the hint

  ASSERT_TRUE(run.search("talo"));
  EXPECT_TRUE(await_screen(run.tmux, kTaloScreen));
  StyledScreen s = run.tmux.styled_screen();
  ASSERT_EQ(s.text(1, 33, 4), "talo") << s.describe();

  // Borders: the focused matches pane cyan, the inflections pane dark gray,
  // the search box and the entry pane in the default colour.
  EXPECT_EQ(border(s, kMatches), "cyan") << s.describe();
  EXPECT_EQ(border(s, kInflections), "darkgray") << s.describe();
  EXPECT_EQ(border(s, kSearchBox), "default") << s.describe();
  EXPECT_EQ(border(s, kEntry), "default") << s.describe();

  // The selected match is reversed across the inner width; the other rows
  // are not. The unfocused pane shows its selection by the marker only.
  for (int c = 1; c <= 30; ++c) EXPECT_TRUE(s.style(c, 4).reverse) << c << " " << s.describe_row(4);
  EXPECT_FALSE(s.style(3, 5).reverse) << s.describe_row(5);
  EXPECT_FALSE(s.style(3, 16).reverse) << s.describe_row(16);
  // Inflection rows: the form plain, "  ~> " dark gray, the base cyan, the
  // names of the form dark gray.
  EXPECT_EQ(describe(s.style(3, 16)), "plain") << s.describe_row(16);
  EXPECT_EQ(s.style(8, 16).fg, "darkgray") << s.describe_row(16);
  EXPECT_EQ(s.style(12, 16).fg, "cyan") << s.describe_row(16);
  EXPECT_EQ(s.style(18, 16).fg, "darkgray") << s.describe_row(16);

  // Entry: headword cyan and bold, part of speech yellow, glosses plain.
  EXPECT_EQ(describe(s.style(33, 1)), "fg=cyan bold") << s.describe_row(1);
  EXPECT_EQ(describe(s.style(33, 3)), "fg=yellow") << s.describe_row(3);
  EXPECT_EQ(describe(s.style(33, 4)), "plain") << s.describe_row(4);

  // The words of "house (building meant to serve as a human" that are
  // headwords are underlined links; the words between them are not.
  struct Span {
    int column;
    std::string word;
    bool link;
  };
  const Span spans[] = {{35, "house", true}, {41, "(building", false}, {57, "to", true},
                        {60, "serve", false}, {66, "as", true},       {69, "a", false},
                        {71, "human", true}};
  for (const Span& span : spans) {
    ASSERT_EQ(s.text(6, span.column, static_cast<int>(char_count(span.word))), span.word);
    for (size_t i = 0; i < char_count(span.word); ++i)
      EXPECT_EQ(s.style(span.column + static_cast<int>(i), 6).underline, span.link)
          << span.word << " " << s.describe_row(6);
    EXPECT_FALSE(s.style(span.column - 1, 6).underline) << span.word << " " << s.describe_row(6);
  }
  // Expansions under the gloss, dark gray.
  for (int row : {8, 9, 10, 11, 12, 13, 14})
    EXPECT_EQ(s.style(35, row).fg, "darkgray") << row << " " << s.describe_row(row);

  EXPECT_TRUE(run.quit_cleanly()) << run.tmux.screen_text();
}

TEST(EntryScreen, NothingFoundTurnsTheSearchBoxRedUntilBackspace) {
  ProgramRun run;
  ASSERT_TRUE(run.interface_up());
  ASSERT_TRUE(run.search("talo9"));
  Rows want = kEmptyScreen;
  want[1] = "│> talo9                       ││(no matches)                                  │";
  EXPECT_TRUE(await_screen(run.tmux, want));
  StyledScreen red = run.tmux.styled_screen();
  EXPECT_EQ(red.area_fg(0, 0, 32, 3), "red") << red.describe();  // border, title and text
  EXPECT_EQ(red.style(33, 1).fg, "darkgray") << red.describe_row(1);
  EXPECT_EQ(border(red, kEntry), "default") << red.describe();

  run.tmux.send_keys({"BSpace"});
  EXPECT_TRUE(await_screen(run.tmux, kTaloScreen));
  StyledScreen back = run.tmux.styled_screen();
  EXPECT_EQ(back.area_fg(0, 0, 32, 3), "default") << back.describe();

  // Deleting everything gives the start screen back, also in colour.
  run.tmux.send_keys({"BSpace", "BSpace", "BSpace", "BSpace"});
  EXPECT_TRUE(await_screen(run.tmux, kEmptyScreen));
  EXPECT_EQ(run.tmux.styled_screen().area_fg(0, 0, 32, 3), "default");

  // A form that begins no headword but is an inflection is no failure; the
  // entry of its base says first what the form is.
  ASSERT_TRUE(run.search("taloani"));
  Rows got = await_rows(run.tmux, [](const Rows& r) {
    return r.size() > 16 && r[1].find("> taloani ") != std::string::npos &&
           r[16].find("taloani  ~> talo") != std::string::npos;
  });
  ASSERT_GT(got.size(), 16u);
  EXPECT_EQ(char_slice(got[1], 33, 46), "taloani: partitive singular of talo with      ")
      << compare_rows(got, {});
  EXPECT_EQ(char_slice(got[3], 33, 5), "talo ") << compare_rows(got, {});
  EXPECT_EQ(run.tmux.styled_screen().area_fg(0, 0, 32, 3), "default");
  EXPECT_TRUE(run.quit_cleanly());
}

// The titles of the four panes at several terminal widths, with the default
// layout (left column 40 per cent, at least 16 and leaving 24 to the entry
// pane; half the width below 40 columns).
TEST(EntryScreen, PaneTitlesFollowTheWidthTheyHave) {
  // An empty expected title is not checked: the pane is narrower than its
  // shortest title, and how that is cut is the toolkit's business.
  struct Case {
    int width;
    int left;  // width of the left column
    std::string search, matches_empty, matches_typed, infl_empty, infl_typed, entry;
  };
  const std::string hint = "(type to search, Tab to switch) ";
  const std::string entry_long = " entry (ctrl+f or click here to fullscreen) ";
  const std::string entry_mid = " entry (click here to fullscreen) ";
  const Case cases[] = {
      {120, 48, " kvorrimelatuna 203 · 147 · ctrl+l: legal ", " matches " + hint, " matches ",
       " inflections " + hint, " inflections ", entry_long},
      {110, 44, " kvorrimelatuna 203 · 147 · ctrl+l: legal ", " matches " + hint, " matches ",
       " inflections ", " inflections ", entry_long},
      {80, 32, " kvorrimelatuna 203 · 147 ", " matches ", " matches ", " inflections ",
       " inflections ", entry_long},
      {70, 28, " kvorrimelatuna 203 · 147 ", " matches ", " matches ", " inflections ",
       " inflections ", entry_mid},
      {69, 27, " kvm 203 ", " matches ", " matches ", " inflections ", " inflections ", entry_mid},
      {60, 24, " kvm 203 ", " matches ", " matches ", " inflections ", " inflections ", entry_mid},
      {40, 16, " kvm 203 ", " matches ", " matches ", " inflections ", " inflections ", " entry "},
      {28, 14, " kvm 203 ", " matches ", " matches ", " infl ", " infl ", " entry "},
      {18, 9, " kvm ", "", "", "", "", " entry "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("width " + std::to_string(c.width));
    ProgramRun run(KVM_FIXTURE_EXE, c.width, 24);
    // Left column 24 rows: search box 3, matches 12, inflections 9.
    const size_t entry_w = static_cast<size_t>(c.width - c.left);
    auto expect_titles = [&](const std::string& matches_title, const std::string& infl_title) {
      const std::string search_row = top_border(c.search, c.left) + top_border(c.entry, entry_w);
      Rows got = await_rows(run.tmux, [&](const Rows& r) {
        return r.size() == 24 && r[0] == search_row &&
               (matches_title.empty() ||
                char_slice(r[3], 0, c.left) == top_border(matches_title, c.left));
      });
      ASSERT_EQ(got.size(), 24u);
      EXPECT_EQ(got[0], search_row);
      if (!matches_title.empty()) {
        EXPECT_EQ(char_slice(got[3], 0, c.left), top_border(matches_title, c.left));
      }
      if (!infl_title.empty()) {
        EXPECT_EQ(char_slice(got[15], 0, c.left), top_border(infl_title, c.left));
      }
    };
    expect_titles(c.matches_empty, c.infl_empty);
    run.tmux.send_text("k");
    ASSERT_TRUE(run.tmux.wait_for_text("> k"));
    expect_titles(c.matches_typed, c.infl_typed);
    EXPECT_TRUE(run.quit_cleanly());
  }
}

}  // namespace
}  // namespace kvm::testing
