// Resizing the panes with the mouse in a real terminal: a left press on the
// column border or on the border between the two lists, drag reports that
// resize the panes on every event, and the release that writes
// "kvorrimelatuna.toml" beside the program (or under HOME when that
// directory cannot be written) once per drag. A later start reads the file
// back. Coordinates past column and row 223 work as well as small ones.
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/e2e/program_run.h"
#include "tests/e2e/screen_match.h"

namespace kvm::testing {
namespace {

constexpr int kLeft = 0;
constexpr int kLeftDrag = 32;

// Where the last frame put the borders, read off the screen: the width of
// the left column (from the search box's bottom right corner) and the first
// row of the inflections pane (its top left corner under the matches pane).
struct Geometry {
  size_t left = 0;
  size_t inflections_top = 0;
  bool operator==(const Geometry&) const = default;
};

Geometry geometry_of(const Rows& rows) {
  Geometry g;
  if (rows.size() < 4) return g;
  const std::string& bottom = rows[2];
  for (size_t i = 0; i < char_count(bottom); ++i) {
    if (char_slice(bottom, i, 1) == "┘") {
      g.left = i + 1;
      break;
    }
  }
  for (size_t r = 4; r < rows.size(); ++r) {
    if (char_slice(rows[r], 0, 1) == "┌") {
      g.inflections_top = r;
      break;
    }
  }
  return g;
}

std::string show(const Geometry& g) {
  return "left column " + std::to_string(g.left) + ", inflections from row " +
         std::to_string(g.inflections_top);
}

// Polls until the screen shows the geometry; returns what it showed last.
std::string await_geometry(const TmuxSession& tmux, Geometry want) {
  Rows rows = await_rows(tmux, [&](const Rows& r) { return geometry_of(r) == want; });
  return show(geometry_of(rows));
}

// Types a key and waits until the query shows it, so that everything sent
// before has been read.
void sync(ProgramRun& run, const std::string& query_after) {
  run.tmux.send_text("#");
  ASSERT_TRUE(run.tmux.wait_for_text("> " + query_after + "#")) << run.tmux.screen_text();
  run.tmux.send_keys({"BSpace"});
  ASSERT_TRUE(run.tmux.wait_for([&](const std::string& s) {
    return s.find("> " + query_after + "#") == std::string::npos;
  }));
}

TEST(BorderDrag, ColumnAndListBordersResizeOnEveryEventAndSaveOnRelease) {
  ProgramRun run;
  ASSERT_TRUE(run.interface_up());
  ASSERT_TRUE(run.search("talo"));
  ASSERT_TRUE(run.tmux.wait_for_text("(noun)"));
  ASSERT_EQ(await_geometry(run.tmux, {32, 15}), show({32, 15}));

  // The press on the left column's last cell selects nothing.
  run.tmux.mouse(kLeft, 31, 10, true);
  // Each drag event moves the border: the pointer's cell becomes the left
  // column's last, up to the rounding of the percentage and the limits
  // (at least 16 columns, at least 24 left to the entry pane).
  struct Step {
    int column;
    size_t left;
  };
  for (Step step : {Step{39, 40}, {19, 20}, {5, 16}, {79, 56}, {47, 48}}) {
    run.tmux.mouse(kLeftDrag, step.column, 10, true);
    EXPECT_EQ(await_geometry(run.tmux, {step.left, 15}), show({step.left, 15}))
        << "drag to column " << step.column;
  }
  EXPECT_FALSE(file_exists(run.exe_layout())) << "written during the drag";
  run.tmux.mouse(kLeft, 47, 10, false);
  ASSERT_TRUE(run.tmux.wait_for([&](const std::string&) { return file_exists(run.exe_layout()); }));
  EXPECT_EQ(read_all(run.exe_layout()), layout_text(60, 60));
  EXPECT_FALSE(file_exists(run.home_layout()));
  // Only the borders moved: the text of every pane is what it was, cut or
  // widened to the new widths.
  Rows after = run.tmux.screen();
  EXPECT_EQ(char_slice(after[1], 0, 8), "│> talo ");
  EXPECT_EQ(char_slice(after[4], 0, 8), "│> talo ");
  EXPECT_EQ(char_slice(after[5], 0, 8), "│  talo ");
  EXPECT_EQ(char_slice(after[1], 48, 6), "│talo ");

  // The list border: the pointer's row becomes the matches pane's last row,
  // within 3 rows at least for either pane; a row above the list area
  // changes nothing.
  run.tmux.mouse(kLeft, 10, 14, true);  // the matches pane's bottom row
  struct ListStep {
    int row;
    size_t inflections_top;
  };
  for (ListStep step : {ListStep{9, 9}, {20, 20}, {1, 20}, {30, 21}, {11, 11}}) {
    run.tmux.mouse(kLeftDrag, 10, step.row, true);
    EXPECT_EQ(await_geometry(run.tmux, {48, step.inflections_top}),
              show({48, step.inflections_top}))
        << "drag to row " << step.row;
  }
  // The file still holds what the first drag wrote.
  EXPECT_EQ(read_all(run.exe_layout()), layout_text(60, 60));
  run.tmux.mouse(kLeft, 10, 11, false);
  ASSERT_TRUE(run.tmux.wait_for(
      [&](const std::string&) { return read_all(run.exe_layout()) == layout_text(60, 42); }))
      << read_all(run.exe_layout());

  // Nothing but a drag writes the file: not a release without a press on a
  // border, not a click, not typing.
  ASSERT_EQ(::unlink(run.exe_layout().c_str()), 0);
  run.tmux.mouse(kLeft, 47, 10, false);
  run.tmux.mouse(kLeft, 5, 5, true);
  run.tmux.mouse(kLeftDrag, 30, 5, true);
  run.tmux.mouse(kLeft, 30, 5, false);
  sync(run, "talo");
  EXPECT_FALSE(file_exists(run.exe_layout()));

  // A press and release on a border without moving writes it as well.
  run.tmux.mouse(kLeft, 48, 5, true);  // the entry pane's first column
  run.tmux.mouse(kLeft, 48, 5, false);
  ASSERT_TRUE(run.tmux.wait_for([&](const std::string&) { return file_exists(run.exe_layout()); }));
  EXPECT_EQ(read_all(run.exe_layout()), layout_text(60, 42));
  run.tmux.mouse(kLeft, 20, 11, true);  // the inflections pane's top row
  run.tmux.mouse(kLeft, 20, 11, false);
  sync(run, "talo");
  EXPECT_EQ(read_all(run.exe_layout()), layout_text(60, 42));
  EXPECT_EQ(await_geometry(run.tmux, {48, 11}), show({48, 11}));

  // A second start of the same copy comes up at the saved sizes.
  run.tmux.send_keys({"BSpace", "BSpace", "BSpace", "BSpace"});
  Rows empty = await_rows(run.tmux, [](const Rows& r) {
    return r.size() > 1 && r[1].find("│>    ") == 0;
  });
  ASSERT_TRUE(run.quit_cleanly());
  EXPECT_EQ(read_all(run.exe_layout()), layout_text(60, 42));  // not written at exit
  auto again = run.start_again(80, 24);
  EXPECT_TRUE(await_screen(*again, empty));
  EXPECT_EQ(geometry_of(again->screen()), (Geometry{48, 11}));
}

TEST(BorderDrag, LayoutFileIsReadAtStartUpFromBesideTheProgramThenHome) {
  // At 80x24: left_pct 25 gives a left column of 20, matches_pct 33 puts the
  // inflections pane at row 3 + 21 * 33 / 100 = 9.
  struct Case {
    std::string name, beside, home;
    Geometry want;
  };
  const Case cases[] = {
      {"no file anywhere", "", "", {32, 15}},
      {"beside the program", layout_text(25, 33), "", {20, 9}},
      {"under HOME", "", "left_pct = 75\n", {56, 15}},
      {"both: the one beside wins", layout_text(25, 33), layout_text(50, 80), {20, 9}},
      {"unparsable beside hides HOME", "left_pct = [\n", layout_text(25, 33), {32, 15}},
      {"values out of range are limited", "left_pct = 5\nmatches_pct = 95\nextra = 1\n", "",
       {16, 21}},
      {"a float gives the defaults", "left_pct = 50.0\n", "", {32, 15}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramOptions options;
    std::string setup = "true";
    if (!c.beside.empty())
      setup += " && printf %s " + shell_quote(c.beside) + " > kvorrimelatuna.toml";
    if (!c.home.empty())
      setup += " && mkdir -p .config/kvorrimelatuna && printf %s " + shell_quote(c.home) +
               " > .config/kvorrimelatuna/kvorrimelatuna.toml";
    options.setup = setup;
    ProgramRun run(options);
    ASSERT_TRUE(run.interface_up());
    EXPECT_EQ(await_geometry(run.tmux, c.want), show(c.want));
    EXPECT_TRUE(run.quit_cleanly());
    EXPECT_EQ(read_all(run.exe_layout()), c.beside);  // never rewritten
  }
}

// Running as root, a directory without write permission can still be
// written; dropping the capability that allows it makes the write fail
// for real.
std::string without_override() {
  return ::geteuid() == 0 ? "setpriv --bounding-set=-dac_override,-dac_read_search" : "";
}

TEST(BorderDrag, UnwritableProgramDirectoryFallsBackToHome) {
  ProgramOptions options;
  options.subdir = "bin";
  options.setup = "chmod 555 bin";
  options.wrapper = without_override();
  ProgramRun run(options);
  const std::string probe =
      run_capture(options.wrapper + " sh -c " +
                  shell_quote("touch " + shell_quote(run.exe_dir() + "/probe") +
                              " 2>/dev/null; echo touch=$?"));
  if (probe.find("touch=") == std::string::npos)
    GTEST_SKIP() << "cannot run without the capability to override permissions here";
  ASSERT_EQ(probe, "touch=1\n") << "the program's directory is writable despite chmod 555";

  ASSERT_TRUE(run.interface_up()) << run.tmux.screen_text();
  run.tmux.mouse(kLeft, 32, 10, true);
  run.tmux.mouse(kLeftDrag, 39, 10, true);
  ASSERT_EQ(await_geometry(run.tmux, {40, 15}), show({40, 15}));
  run.tmux.mouse(kLeft, 39, 10, false);
  ASSERT_TRUE(run.tmux.wait_for([&](const std::string&) { return file_exists(run.home_layout()); }));
  EXPECT_EQ(read_all(run.home_layout()), layout_text(50, 60));
  EXPECT_FALSE(file_exists(run.exe_layout()));
  EXPECT_EQ(run_capture("ls -A " + shell_quote(run.exe_dir())), "kvorrimelatuna\n");
  ASSERT_TRUE(run.quit_cleanly());

  auto again = run.start_again(80, 24);
  EXPECT_EQ(await_geometry(*again, {40, 15}), show({40, 15}));
}

TEST(BorderDrag, CoordinatesBeyond223WorkInAWideTallTerminal) {
  // 300x260 with the default layout: left column 120, list area 257 rows
  // with the inflections pane from row 3 + 154.
  ProgramRun run(KVM_FIXTURE_EXE, 300, 260);
  ASSERT_TRUE(run.interface_up());
  ASSERT_TRUE(run.search("rivi"));
  ASSERT_TRUE(run.tmux.wait_for_text("rivin000  ~> rivi000"));
  ASSERT_EQ(await_geometry(run.tmux, {120, 157}), show({120, 157}));

  // Column border to column 250: (250 + 1) * 100 / 300 = 83 per cent, a
  // left column of 249.
  run.tmux.mouse(kLeft, 119, 100, true);
  run.tmux.mouse(kLeftDrag, 180, 100, true);
  run.tmux.mouse(kLeftDrag, 250, 100, true);
  EXPECT_EQ(await_geometry(run.tmux, {249, 157}), show({249, 157}));
  run.tmux.mouse(kLeft, 250, 100, false);
  ASSERT_TRUE(run.tmux.wait_for([&](const std::string&) { return file_exists(run.exe_layout()); }));
  EXPECT_EQ(read_all(run.exe_layout()), layout_text(83, 60));

  // List border, grabbed at column 230, to row 225: (225 - 3 + 1) * 100 /
  // 257 = 86 per cent, 221 rows of matches.
  run.tmux.mouse(kLeft, 230, 157, true);
  run.tmux.mouse(kLeftDrag, 230, 225, true);
  EXPECT_EQ(await_geometry(run.tmux, {249, 224}), show({249, 224}));
  run.tmux.mouse(kLeft, 230, 225, false);
  ASSERT_TRUE(run.tmux.wait_for(
      [&](const std::string&) { return read_all(run.exe_layout()) == layout_text(83, 86); }))
      << read_all(run.exe_layout());

  // A matches row clicked at column 230, an inflections row at column 230,
  // row 240 (the 16th row of that pane).
  run.tmux.mouse(kLeft, 230, 10, true);
  run.tmux.mouse(kLeft, 230, 10, false);
  EXPECT_TRUE(await_region(run.tmux, 250, 1, 48, {"rivi006", "", "(noun)", "- row 6"}));
  EXPECT_TRUE(await_region(run.tmux, 1, 10, 20, {"> rivi006"}));
  run.tmux.mouse(kLeft, 230, 240, true);
  run.tmux.mouse(kLeft, 230, 240, false);
  EXPECT_TRUE(await_region(run.tmux, 1, 239, 30,
                           {"  rivin014  ~> rivi014", "> rivin015  ~> rivi015"}));
  EXPECT_TRUE(await_region(run.tmux, 250, 1, 48, {"rivi015", "", "(noun)", "- row 15"}));
  StyledScreen s = run.tmux.styled_screen();
  EXPECT_EQ(s.border_fg(0, 224, 249, 36), "cyan") << s.describe_row(224);
  EXPECT_TRUE(run.quit_cleanly());
}

}  // namespace
}  // namespace kvm::testing
