// The program in a real terminal: start-up on the alternate screen with mouse
// capture, typing reaching the query, quitting with Esc or ctrl+c, a signal
// ending the program, and the terminal left as it was found every time. A
// damaged data file is reported without the terminal ever being touched.
#include <signal.h>

#include <gtest/gtest.h>

#include "tests/e2e/program_run.h"
#include "tests/e2e/tmux_session.h"

namespace kvm::testing {
namespace {

TEST(ShellEndToEnd, StartsOnTheAlternateScreenWithMouseCapture) {
  ProgramRun run;
  ASSERT_TRUE(run.interface_up()) << run.tmux.screen_text();
  EXPECT_EQ(run.tmux.format("#{alternate_on}"), "1");
  EXPECT_EQ(run.tmux.format("#{mouse_sgr_flag}"), "1");
  EXPECT_EQ(run.tmux.format("#{mouse_button_flag}"), "1");
  EXPECT_EQ(run.tmux.format("#{cursor_flag}"), "0");
  run.tmux.send_text("talo");
  EXPECT_TRUE(run.tmux.wait_for_text("> talo")) << run.tmux.screen_text();
  run.tmux.send_keys({"Escape"});
  EXPECT_TRUE(run.ended());
}

TEST(ShellEndToEnd, EscAndCtrlCQuitAndRestoreTheTerminal) {
  for (const std::string key : {"Escape", "C-c"}) {
    ProgramRun run;
    ASSERT_TRUE(run.interface_up()) << run.tmux.screen_text();
    run.tmux.send_text("kuu");
    ASSERT_TRUE(run.tmux.wait_for_text("> kuu"));
    run.tmux.send_keys({key});
    ASSERT_TRUE(run.ended()) << key << "\n" << run.tmux.screen_text();
    std::string screen = run.tmux.screen_text();
    EXPECT_NE(screen.find("status=0"), std::string::npos) << key << "\n" << screen;
    EXPECT_NE(screen.find("icanon echo"), std::string::npos) << key << "\n" << screen;
    EXPECT_EQ(run.tmux.format("#{alternate_on}"), "0") << key;
    EXPECT_EQ(run.tmux.format("#{cursor_flag}"), "1") << key;
    EXPECT_EQ(run.tmux.format("#{mouse_any_flag}#{mouse_button_flag}#{mouse_sgr_flag}"), "000")
        << key;
    EXPECT_EQ(read_all(run.err_file), "") << key;
  }
}

TEST(ShellEndToEnd, SignalsRestoreTheTerminalAndEndTheProgram) {
  for (int sig : {SIGTERM, SIGHUP}) {
    ProgramRun run;
    ASSERT_TRUE(run.interface_up());
    run_capture("pkill -" + std::to_string(sig) + " -f " + shell_quote("^" + run.exe));
    ASSERT_TRUE(run.ended()) << sig << "\n" << run.tmux.screen_text();
    std::string screen = run.tmux.screen_text();
    EXPECT_NE(screen.find("status=" + std::to_string(128 + sig)), std::string::npos) << screen;
    EXPECT_NE(screen.find("icanon echo"), std::string::npos) << screen;
    EXPECT_EQ(run.tmux.format("#{alternate_on}"), "0");
    EXPECT_EQ(run.tmux.format("#{cursor_flag}"), "1");
    EXPECT_EQ(run.tmux.format("#{mouse_any_flag}"), "0");
  }
}

// Without words the program runs full screen, which needs a terminal on
// both sides. When one is missing it says so in its error report, and how
// to look words up without one, before it writes a byte to standard output
// or changes the terminal; the exit status is that of any terminal error.
TEST(ShellEndToEnd, NoTerminalIsReportedBeforeAnythingIsWritten) {
  const std::string hint =
      "To look words up without one, give them as arguments, or '-' to read them from standard "
      "input.\n";
  const std::string no_stdout = "Error: standard output is not a terminal\n" + hint;
  const std::string no_stdin = "Error: standard input is not a terminal\n" + hint;
  struct Case {
    std::string name, redirect, report;
  };
  const Case cases[] = {
      {"standard output to a file", " > \"$HOME/out\"", no_stdout},
      {"standard input from a pipe", " < /dev/null", no_stdin},
      {"neither", " < /dev/null > \"$HOME/out\"", no_stdout},
  };
  // In a terminal, where the other side is one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir home;
    const std::string exe = private_copy(home, KVM_FIXTURE_EXE);
    const std::string err = home.path() + "/err";
    TmuxSession tmux(shell_quote(exe) + c.redirect + " 2>" + shell_quote(err) +
                         "; echo \"status=$?\"; echo run-ended; sleep 60",
                     80, 24, {{"HOME", home.path()}});
    ASSERT_TRUE(tmux.wait_for_text("run-ended")) << tmux.screen_text();
    EXPECT_NE(tmux.screen_text().find("status=1"), std::string::npos) << tmux.screen_text();
    EXPECT_EQ(read_all(err), c.report);
    if (c.redirect.find("out") != std::string::npos) {
      EXPECT_EQ(read_all(home.path() + "/out"), "");  // not one escape sequence
    }
    EXPECT_EQ(tmux.format("#{alternate_on}#{mouse_any_flag}#{cursor_flag}"), "001");
  }
  // With no terminal anywhere.
  TempDir dir;
  int status = -1;
  const std::string out = run_capture(shell_quote(KVM_FIXTURE_EXE) + " 2>" + shell_quote(dir.path() + "/err") +
                                          " </dev/null",
                                      &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(out, "");
  EXPECT_EQ(read_all(dir.path() + "/err"), no_stdout);
}

TEST(ShellEndToEnd, DamagedDataIsReportedBeforeTheTerminalIsTouched) {
  TempDir dir;
  int status = -1;
  std::string out = run_capture(shell_quote(KVM_DAMAGED_EXE) + " 2>" +
                                    shell_quote(dir.path() + "/err") + " </dev/null",
                                &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(out, "");  // not a single escape sequence
  EXPECT_EQ(read_all(dir.path() + "/err"),
            "Error: parsing glosses.bin header\n\nCaused by:\n    bad magic\n");

  ProgramRun run(KVM_DAMAGED_EXE);
  ASSERT_TRUE(run.ended()) << run.tmux.screen_text();
  EXPECT_NE(run.tmux.screen_text().find("status=1"), std::string::npos);
  EXPECT_EQ(read_all(run.err_file),
            "Error: parsing glosses.bin header\n\nCaused by:\n    bad magic\n");
}

}  // namespace
}  // namespace kvm::testing
