// Shrinking the terminal to a few cells and growing it back, in the normal
// view, the full-screen entry and the legal viewer: the program keeps
// running, draws the same screen again at the old size, still answers keys
// and quits with status 0 and nothing on standard error (where the
// sanitizers would report).
#include <thread>

#include <gtest/gtest.h>

#include "tests/e2e/program_run.h"
#include "tests/e2e/screen_match.h"

namespace kvm::testing {
namespace {

bool await_size(const TmuxSession& tmux, int width, int height) {
  const std::string want = std::to_string(width) + "x" + std::to_string(height);
  auto deadline = std::chrono::steady_clock::now() + kScreenTimeout;
  while (tmux.format("#{pane_width}x#{pane_height}") != want) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// Resizes and waits until tmux has the new size; then gives the program a
// moment to draw at it (nothing on a screen this small tells that it has).
void shrink_to(ProgramRun& run, int width, int height) {
  run.tmux.resize(width, height);
  ASSERT_TRUE(await_size(run.tmux, width, height)) << width << "x" << height;
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  ASSERT_FALSE(run.tmux.dead()) << "after resizing to " << width << "x" << height << "\n"
                                << read_all(run.err_file);
}

enum class Mode { Normal, FullScreen, Legal };

TEST(Resize, TinySizesAndBackInEveryView) {
  const std::pair<int, int> sizes[] = {{20, 5}, {5, 3}, {1, 1}, {2, 2}, {3, 1},
                                       {1, 4}, {39, 7}, {2, 30}, {200, 2}};
  for (Mode mode : {Mode::Normal, Mode::FullScreen, Mode::Legal}) {
    SCOPED_TRACE("mode " + std::to_string(static_cast<int>(mode)));
    ProgramRun run;
    ASSERT_TRUE(run.interface_up());
    ASSERT_TRUE(run.search("talo"));
    ASSERT_TRUE(run.tmux.wait_for_text("(noun)"));
    if (mode == Mode::FullScreen) {
      run.tmux.send_keys({"C-f"});
      ASSERT_TRUE(run.tmux.wait_for_text("type to return"));
    } else if (mode == Mode::Legal) {
      run.tmux.send_keys({"C-l"});
      ASSERT_TRUE(run.tmux.wait_for_text("Tab: next document"));
    }
    const Rows before = run.settled_screen();

    for (auto [w, h] : sizes) {
      shrink_to(run, w, h);
      if (w == 20 && h == 5) {
        // Still drawn: a box in the top left corner.
        Rows small = await_rows(run.tmux, [](const Rows& r) {
          return !r.empty() && char_slice(r[0], 0, 1) == "┌";
        });
        EXPECT_EQ(char_slice(small.empty() ? "" : small[0], 0, 1), "┌");
      }
      // Scrolling and clicks at this size, undone by the opposite wheel.
      run.tmux.mouse(65, 0, 0);
      run.tmux.mouse(64, 0, 0);
    }
    shrink_to(run, 80, 24);
    EXPECT_TRUE(await_screen(run.tmux, before));

    // Keys still work: leave the mode, then type.
    if (mode == Mode::FullScreen) run.tmux.send_keys({"C-f"});
    if (mode == Mode::Legal) run.tmux.send_keys({"C-l"});
    run.tmux.send_text("n");
    EXPECT_TRUE(await_region(run.tmux, 1, 4, 30, {"> talon etu", "  talon viini"}));
    EXPECT_TRUE(run.quit_cleanly()) << run.tmux.screen_text();
    EXPECT_EQ(read_all(run.err_file), "");
  }
}

TEST(Resize, KeysAndClicksWhileTinyDoNoHarm) {
  ProgramRun run;
  ASSERT_TRUE(run.interface_up());
  ASSERT_TRUE(run.search("talo"));
  ASSERT_TRUE(run.tmux.wait_for_text("(noun)"));
  for (auto [w, h] : {std::pair{1, 1}, {2, 2}, {4, 3}}) {
    shrink_to(run, w, h);
    // Every view, every key, clicks and a drag on whatever is left.
    // (No Esc among them: a key right behind it would read as alt+key.)
    run.tmux.send_keys({"Down", "Tab", "Down", "C-f", "Down", "C-Down", "C-f", "C-l", "Tab",
                        "Down", "C-l", "Enter"});
    run.tmux.send_text("kuu");
    for (int col = 0; col < w; ++col) {
      for (int row = 0; row < h; ++row) {
        run.tmux.mouse(0, col, row, true);
        run.tmux.mouse(32, w - 1 - col, h - 1 - row, true);
        run.tmux.mouse(0, w - 1 - col, h - 1 - row, false);
      }
    }
    run.tmux.send_keys({"BSpace", "BSpace", "BSpace"});
    ASSERT_FALSE(run.tmux.dead()) << read_all(run.err_file);
  }
  shrink_to(run, 80, 24);
  // The query, the view and the layout are whatever the keys and clicks
  // left (a link or an inflection row may have replaced the query); clear
  // the query and search anew.
  std::vector<std::string> backspaces(60, "BSpace");
  run.tmux.send_keys(backspaces);
  run.tmux.send_text("kuu");
  EXPECT_TRUE(run.tmux.wait_for([](const std::string& s) {
    return s.find("│> kuu ") != std::string::npos && s.find("│  kuusikko ") != std::string::npos;
  })) << run.tmux.screen_text();
  EXPECT_TRUE(run.quit_cleanly()) << run.tmux.screen_text();
  EXPECT_EQ(read_all(run.err_file), "");
}

}  // namespace
}  // namespace kvm::testing
