// ctrl+t in the real program: the entry pane switches between the whole
// expansion tree and the compact entry (under a form-of gloss only the
// entry of the word it names), and the choice is kept in the layout file
// as one added key, so that the next run starts with it.
#include <gtest/gtest.h>

#include <memory>

#include "tests/e2e/program_run.h"
#include "tests/e2e/screen_match.h"

namespace kvm::testing {
namespace {

// At 80x24 with the default layout the entry pane's inner area starts at
// column 33, row 1, and is 46 columns wide.
::testing::AssertionResult entry_is(const TmuxSession& tmux, const Rows& want) {
  return await_region(tmux, 33, 1, 46, want);
}

const Rows kTree = {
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
};

const Rows kCompact = {
    "taloa",
    "",
    "(noun)",
    "- partitive singular of talo",
    "  ~> talo (noun)",
    "      - building",
    "      - farm, homestead",
    "      - house (building meant to serve as a",
    "        human abode)",
    "",
};

TEST(CompactEntry, CtrlTSwitchesTheEntryPaneAndTheNextRunStartsWithIt) {
  ProgramRun run;
  ASSERT_TRUE(run.interface_up());
  ASSERT_TRUE(run.search("taloa"));
  EXPECT_TRUE(entry_is(run.tmux, kTree));
  EXPECT_FALSE(file_exists(run.exe_layout()));

  run.tmux.send_keys({"C-t"});
  EXPECT_TRUE(entry_is(run.tmux, kCompact));
  EXPECT_EQ(read_all(run.exe_layout()), layout_text(40, 60) + "compact_entry = true\n");
  EXPECT_TRUE(run.quit_cleanly());

  // The next run starts compact.
  std::unique_ptr<TmuxSession> again = run.start_again(80, 24);
  ASSERT_TRUE(again->wait_for_text("> "));
  again->send_text("taloa");
  EXPECT_TRUE(entry_is(*again, kCompact));

  // And back: the whole tree, and the file without the key.
  again->send_keys({"C-t"});
  EXPECT_TRUE(entry_is(*again, kTree));
  EXPECT_EQ(read_all(run.exe_layout()), layout_text(40, 60));
  again->send_keys({"Escape"});
  EXPECT_TRUE(again->wait_for_text("status=0"));
}

// A file written before the key existed still gives its pane sizes and the
// whole tree.
TEST(CompactEntry, AFileWithoutTheKeyStillParses) {
  ProgramOptions options;
  options.setup = "printf %s " + shell_quote(layout_text(25, 33)) + " > kvorrimelatuna.toml";
  ProgramRun run(options);
  ASSERT_TRUE(run.interface_up());
  ASSERT_TRUE(run.search("taloa"));
  // The left column is 20 wide: the entry pane's inner area starts at 21.
  EXPECT_TRUE(await_region(run.tmux, 21, 1, 58, {"taloa", "", "(noun)",
                                                 "- partitive singular of talo", "  ~> talo (noun)",
                                                 "      - building", "      - farm, homestead",
                                                 "      - house (building meant to serve as a human abode)",
                                                 "      ~> house (noun)"}));
  EXPECT_TRUE(run.quit_cleanly());
}

}  // namespace
}  // namespace kvm::testing
