// The program built on a lexicon of the four files that every lexicon has
// (no English index, no tags): its screens are those it drew before either
// existed, forms without their names and entries without the line that
// names them, and ctrl+e and ctrl+g say what the build lacks.
#include <gtest/gtest.h>

#include "tests/e2e/program_run.h"
#include "tests/e2e/screen_match.h"

namespace kvm::testing {
namespace {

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
    "│> talo  ~> talo               ││                                              │",
    "│  talo elää tavallaan, vieras ││                                              │",
    "│  taloa  ~> talo              ││                                              │",
    "│  taloa  ~> taloa             ││                                              │",
    "│  taloani  ~> talo            ││                                              │",
    "│  taloihin  ~> talo           ││                                              │",
    "│  taloihin  ~> taloihin       ││                                              │",
    "└──────────────────────────────┘└──────────────────────────────────────────────┘",
};

TEST(FourFiles, TheScreensAreThoseOfTheLexiconWithoutTags) {
  ProgramRun run(KVM_FOUR_FILES_EXE);
  ASSERT_TRUE(run.interface_up());
  ASSERT_TRUE(run.search("talo"));
  EXPECT_TRUE(await_screen(run.tmux, kTaloScreen));

  // A selected form shows its base's entry, which starts with the headword.
  run.tmux.send_keys({"Tab", "Down", "Down", "Down", "Down"});
  EXPECT_TRUE(await_region(run.tmux, 1, 20, 30, {"> taloani  ~> talo"}));
  EXPECT_TRUE(await_region(run.tmux, 33, 1, 46, {"talo", "", "(noun)"}));

  // So does a typed form that no headword begins with.
  run.tmux.send_keys({"BSpace", "BSpace", "BSpace", "BSpace"});
  ASSERT_TRUE(run.search("taloissa"));
  EXPECT_TRUE(await_region(run.tmux, 0, 15, 32,
                           {"┌ inflections ─────────────────┐",
                            "│> taloissa  ~> talo           │"}));
  EXPECT_TRUE(await_region(run.tmux, 33, 1, 46, {"talo", "", "(noun)"}));
  EXPECT_TRUE(run.quit_cleanly());
}

TEST(FourFiles, CtrlEAndCtrlGSayWhatTheBuildLacksUntilTheNextKey) {
  ProgramRun run(KVM_FOUR_FILES_EXE);
  ASSERT_TRUE(run.interface_up());
  ASSERT_TRUE(run.search("talo"));
  ASSERT_TRUE(await_screen(run.tmux, kTaloScreen));

  run.tmux.send_keys({"C-e"});
  Rows english = kTaloScreen;
  english[1] = "│> talo                        ││(this build has no English index)             │";
  english[2] = "└──────────────────────────────┘│talo                                          │";
  english[3] = "┌ matches ─────────────────────┐│                                              │";
  EXPECT_TRUE(await_region(run.tmux, 0, 0, 80, Rows(english.begin(), english.begin() + 4)));
  // Still the Finnish search: its title, its lists.
  EXPECT_TRUE(await_region(run.tmux, 0, 0, 32, {"┌ kvorrimelatuna 203 · 147 ────┐"}));

  // The next key takes the notice away.
  run.tmux.send_keys({"C-Down"});
  EXPECT_TRUE(await_region(run.tmux, 33, 1, 46, {"talo", ""}));
  run.tmux.send_keys({"C-g"});
  EXPECT_TRUE(await_region(run.tmux, 33, 1, 46, {"(this build has no inflection tables)", "talo"}));
  EXPECT_TRUE(await_region(run.tmux, 32, 0, 48,
                           {"┌ entry (ctrl+f or click here to fullscreen) ──┐"}));
  run.tmux.send_keys({"Down"});
  EXPECT_TRUE(await_region(run.tmux, 33, 1, 46, {"talo elää tavallaan, vieras tulee ajallaan"}));
  // Esc quits: no table to close.
  EXPECT_TRUE(run.quit_cleanly());
}

}  // namespace
}  // namespace kvm::testing
