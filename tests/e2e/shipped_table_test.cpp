// The program itself, on its embedded lexicon, at 80x24: typing taloissa
// names it in the inflections list and the entry's first line; the table of
// talo has taloissa and taloihin in the inessive and illative plural cells,
// and that of olla the forms of its moods; Esc returns to the entry.
// Skipped when the embedded lexicon has no tags.
#include <gtest/gtest.h>

#include <set>

#include "tests/e2e/program_run.h"
#include "tests/e2e/screen_match.h"

namespace kvm::testing {
namespace {

bool has_tables() {
  int status = -1;
  run_capture(shell_quote(KVM_PROGRAM_EXE) + " --table talo >/dev/null 2>&1", &status);
  return status == 0;
}

// The entry pane's inner rows (80x24: columns 33 to 78, rows 1 to 22).
Rows entry_rows(const TmuxSession& tmux) {
  Rows out;
  for (const std::string& row : columns(tmux.screen(), 33, 46)) out.push_back(row);
  if (!out.empty()) out.erase(out.begin());  // the top border
  if (!out.empty()) out.pop_back();           // the bottom border
  return out;
}

// The rows of the table, scrolling down through it with ctrl+Down until the
// rows no longer change.
Rows whole_table(ProgramRun& run) {
  Rows all;
  std::set<std::string> seen_screens;
  for (int page = 0; page < 40; ++page) {
    const Rows rows = entry_rows(run.tmux);
    std::string key;
    for (const std::string& r : rows) key += r + "\n";
    if (!seen_screens.insert(key).second) break;
    for (const std::string& r : rows) all.push_back(r);
    for (int i = 0; i < 20; ++i) run.tmux.send_keys({"C-Down"});
    await_rows(run.tmux, [&](const Rows&) { return entry_rows(run.tmux) != rows; },
               std::chrono::milliseconds(1500));
  }
  return all;
}

bool has_row(const Rows& rows, const std::string& want) {
  for (const std::string& r : rows)
    if (r.rfind(want, 0) == 0) return true;
  return false;
}

TEST(ShippedTable, FormsNamedAndTheTablesOfTaloAndOlla) {
  if (!has_tables()) GTEST_SKIP() << "the embedded lexicon has no inflections-tags.bin";
  ProgramRun run(KVM_PROGRAM_EXE);
  ASSERT_TRUE(run.interface_up());
  ASSERT_TRUE(run.search("taloissa"));
  EXPECT_TRUE(await_region(run.tmux, 1, 16, 30, {"> taloissa  ~> talo  inessive"}));
  EXPECT_TRUE(await_region(run.tmux, 33, 1, 46, {"taloissa: inessive plural of talo", "talo"}));

  run.tmux.send_keys({"C-g"});
  ASSERT_TRUE(await_region(run.tmux, 33, 1, 46, {"talo", "", "cases"}));
  const Rows talo = entry_rows(run.tmux);
  EXPECT_TRUE(has_row(talo, "inessive     talossa   taloissa")) << compare_rows(talo, {});
  EXPECT_TRUE(has_row(talo, "illative     taloon    taloihin")) << compare_rows(talo, {});
  run.tmux.send_keys({"Escape"});
  EXPECT_TRUE(await_region(run.tmux, 33, 1, 46, {"taloissa: inessive plural of talo", "talo"}));

  for (int i = 0; i < 8; ++i) run.tmux.send_keys({"BSpace"});
  ASSERT_TRUE(run.search("olla"));
  ASSERT_TRUE(await_region(run.tmux, 33, 1, 46, {"olla"}));
  run.tmux.send_keys({"C-g"});
  ASSERT_TRUE(await_region(run.tmux, 33, 1, 46, {"olla", "", "present indicative"}));
  const Rows olla = whole_table(run);
  // The first person plural of the present and of the conditional, the
  // passive present, the imperative and its connegative.
  EXPECT_TRUE(has_row(olla, "1st plural    olemme")) << compare_rows(olla, {});
  EXPECT_TRUE(has_row(olla, "1st plural    olisimme")) << compare_rows(olla, {});
  EXPECT_TRUE(has_row(olla, "passive       ollaan")) << compare_rows(olla, {});
  EXPECT_TRUE(has_row(olla, "2nd singular  ole ")) << compare_rows(olla, {});
  EXPECT_TRUE(has_row(olla, "2nd plural    olkaa")) << compare_rows(olla, {});
  run.tmux.send_keys({"Escape"});
  EXPECT_TRUE(await_region(run.tmux, 32, 0, 48,
                           {"┌ entry (ctrl+f or click here to fullscreen) ──┐"}));
  EXPECT_TRUE(await_region(run.tmux, 33, 1, 46, {"olla", ""}));
  EXPECT_TRUE(run.quit_cleanly());
}

}  // namespace
}  // namespace kvm::testing
