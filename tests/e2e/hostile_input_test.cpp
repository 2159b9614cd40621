// The program in a real terminal against what a day of use can throw at it:
// escape sequences that crashed the key decoder, mouse bursts that a slow
// link cuts in two, pastes (huge, or never ending), SIGQUIT, suspending and
// continuing under a shell's job control, a layout file that is a FIFO, a
// device or huge, leftovers of a killed save, and damaged data. After each,
// the terminal must be back as it was found: cooked mode, the normal
// screen, mouse reporting off, the cursor visible, and the right exit status.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/program_run.h"
#include "tests/e2e/screen_match.h"

namespace kvm::testing {
namespace {

using std::chrono::milliseconds;

std::string sgr(int button, int column, int row, bool press = true) {
  return "\x1b[<" + std::to_string(button) + ";" + std::to_string(column + 1) + ";" +
         std::to_string(row + 1) + (press ? "M" : "m");
}

// The typed text as the search box shows it (row 1, after "> ").
std::string query_shown(const TmuxSession& tmux) {
  Rows rows = tmux.screen();
  if (rows.size() < 2) return "";
  const std::string& row = rows[1];
  const size_t at = row.find("> ");
  if (at == std::string::npos) return "";
  std::string rest = row.substr(at + 2);
  const size_t border = rest.find("│");
  if (border != std::string::npos) rest = rest.substr(0, border);
  while (!rest.empty() && rest.back() == ' ') rest.pop_back();
  return rest;
}

::testing::AssertionResult shows_query(const TmuxSession& tmux, const std::string& want) {
  if (tmux.wait_for([&](const std::string&) { return query_shown(tmux) == want; }, milliseconds(10000)))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "query shows \"" << query_shown(tmux) << "\", want \"" << want
                                       << "\"\n"
                                       << tmux.screen_text();
}

// The pane's terminal state once the program is gone.
void expect_terminal_restored(const TmuxSession& tmux) {
  EXPECT_EQ(tmux.format("#{alternate_on}"), "0") << "still on the alternate screen";
  EXPECT_EQ(tmux.format("#{cursor_flag}"), "1") << "cursor hidden";
  EXPECT_EQ(tmux.format("#{mouse_any_flag}#{mouse_button_flag}#{mouse_sgr_flag}"), "000")
      << "mouse reporting on";
}

// The program ended with `status`, and the terminal is as it was found.
void expect_ended_and_restored(ProgramRun& run, int status) {
  ASSERT_TRUE(run.ended()) << run.tmux.screen_text();
  const std::string screen = run.tmux.screen_text();
  EXPECT_NE(screen.find("status=" + std::to_string(status)), std::string::npos) << screen;
  EXPECT_NE(screen.find("icanon echo"), std::string::npos) << "not in cooked mode\n" << screen;
  expect_terminal_restored(run.tmux);
}

TEST(HostileInput, SequencesThatCrashedTheKeyDecoderChangeNothing) {
  ProgramRun run;
  ASSERT_TRUE(run.interface_up());
  for (const std::string seq : {"\x1b[!A", "\x1b[ A", "\x1b[1,B", "\x1b[55555555555555555555555u",
                                "\x1b[?A", "\x1b[;u", "\x1b[1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1A"})
    run.tmux.send_bytes(seq);
  // The raw C1 introducer is no sequence in a UTF-8 terminal: an invalid
  // byte and two letters, which three Backspaces take back.
  run.tmux.send_bytes("\x9b+A");
  run.tmux.send_keys({"BSpace", "BSpace", "BSpace"});
  ASSERT_TRUE(run.search("talo")) << run.tmux.screen_text();
  EXPECT_TRUE(run.tmux.wait_for_text("(noun)"));
  EXPECT_TRUE(shows_query(run.tmux, "talo"));
  EXPECT_FALSE(run.tmux.dead());
  run.tmux.send_keys({"Escape"});
  expect_ended_and_restored(run, 0);
}

// A burst of mouse reports that reaches the program in two writes, cut at
// every byte (but the first: a read that is only an Esc is the Esc key) and
// sent with gaps of 0, 60 and 150 ms: the program neither quits nor types
// the tail into the search box.
TEST(HostileInput, BurstsCutInTwoNeitherQuitNorType) {
  ProgramRun run;
  ASSERT_TRUE(run.interface_up());
  ASSERT_TRUE(run.search("talo"));
  ASSERT_TRUE(run.tmux.wait_for_text("(noun)"));
  const std::string burst = sgr(65, 60, 10) + sgr(64, 60, 10) + sgr(35, 20, 5);
  for (int gap : {0, 60, 150}) {
    for (size_t cut = 2; cut < burst.size(); ++cut) {
      run.tmux.send_bytes(burst.substr(0, cut));
      std::this_thread::sleep_for(milliseconds(gap));
      run.tmux.send_bytes(burst.substr(cut));
    }
  }
  // Everything sent has been read once a typed mark shows.
  run.tmux.send_text("#");
  EXPECT_TRUE(shows_query(run.tmux, "talo#"));
  EXPECT_FALSE(run.tmux.dead());
  run.tmux.send_keys({"Escape"});
  expect_ended_and_restored(run, 0);
}

TEST(HostileInput, PastesAreOneEditAndNeverSwallowLaterKeys) {
  ProgramRun run;
  ASSERT_TRUE(run.interface_up());
  const std::string file = run.home.path() + "/paste";
  // A copied line: its line break is no part of the word.
  std::ofstream(file) << "talo\n";
  run.tmux.paste_file(file);
  EXPECT_TRUE(shows_query(run.tmux, "talo"));
  EXPECT_TRUE(run.tmux.wait_for_text("(noun)"));
  run.tmux.send_keys({"Enter"});  // keeps the entry, empties the query
  ASSERT_TRUE(shows_query(run.tmux, ""));

  // Lines and tabs become spaces.
  std::ofstream(file) << "kuu\nja\ttalo";
  run.tmux.paste_file(file);
  EXPECT_TRUE(shows_query(run.tmux, "kuu ja talo"));
  run.tmux.send_keys({"Enter"});
  ASSERT_TRUE(shows_query(run.tmux, ""));

  // A megabyte: one search over the first 256 characters, in moments, not
  // minutes; the program answers at once afterwards.
  {
    std::ofstream big(file);
    for (int i = 0; i < 200'000; ++i) big << "talo ";
  }
  run.tmux.paste_file(file);
  EXPECT_TRUE(run.tmux.wait_for_text("(no matches)", milliseconds(30000))) << run.tmux.screen_text();
  run.tmux.send_keys({"Enter"});
  ASSERT_TRUE(shows_query(run.tmux, ""));
  ASSERT_TRUE(run.search("kuu"));

  // A paste start that never ends holds keys back only for a moment.
  run.tmux.send_keys({"Enter"});
  ASSERT_TRUE(shows_query(run.tmux, ""));
  run.tmux.send_bytes("\x1b[200~ta");
  std::this_thread::sleep_for(milliseconds(1500));
  run.tmux.send_text("lo");
  EXPECT_TRUE(shows_query(run.tmux, "talo"));
  run.tmux.send_keys({"Escape"});
  expect_ended_and_restored(run, 0);
}

// A stray paste start (its end never comes) must not swallow the Esc key:
// pressed every 0.6 s, which kept such a paste open for ever, Esc quits at
// the first press after a pause.
TEST(HostileInput, EscQuitsInsideAPasteThatNeverEnds) {
  ProgramRun run;
  ASSERT_TRUE(run.interface_up());
  ASSERT_TRUE(run.search("ta"));
  run.tmux.send_bytes("\x1b[200~lo");
  for (int press = 0; press < 3 && !run.tmux.dead(); ++press) {
    std::this_thread::sleep_for(milliseconds(600));
    if (run.tmux.screen_text().find("run-ended") != std::string::npos) break;
    run.tmux.send_keys({"Escape"});
  }
  expect_ended_and_restored(run, 0);
}

// Mouse reports that are not three plain numbers (a sign, as some terminals
// send for a pointer left of the window) are dropped whole, and numbers past
// a cell's range clamp: neither types text, and 2^32 + 32 is not column 31
// (where it would have grabbed the column border and saved a layout).
TEST(HostileInput, OddMouseReportsAreDroppedOrClamped) {
  ProgramRun run;
  ASSERT_TRUE(run.interface_up());
  for (const std::string report : {"\x1b[<0;-5;-5M", "\x1b[<0;+5;5M", "\x1b[<-1;5;5M", "\x1b[<0;;5m"})
    run.tmux.send_bytes(report);
  run.tmux.send_text("#");
  EXPECT_TRUE(shows_query(run.tmux, "#"));
  const std::string wrapped = std::to_string((uint64_t{1} << 32) + 32);
  const std::string further = std::to_string((uint64_t{1} << 32) + 40);
  run.tmux.send_bytes("\x1b[<0;" + wrapped + ";11M\x1b[<32;" + further + ";11M\x1b[<0;" + further + ";11m");
  run.tmux.send_text("#");
  EXPECT_TRUE(shows_query(run.tmux, "##"));
  EXPECT_FALSE(file_exists(run.exe_layout()));
  EXPECT_FALSE(file_exists(run.home_layout()));
  Rows rows = run.tmux.screen();
  EXPECT_EQ(char_slice(rows.size() > 2 ? rows[2] : "", 31, 1), "┘") << run.tmux.screen_text();
  run.tmux.send_keys({"Escape"});
  expect_ended_and_restored(run, 0);
}

// Bracketed paste is turned off on the way out: a paste into the shell after
// the program is plain text again.
TEST(HostileInput, BracketedPasteIsOffAfterExit) {
  TempDir home;
  const std::string exe = private_copy(home, KVM_FIXTURE_EXE);
  TmuxSession tmux(shell_quote(exe) + " 2>/dev/null; echo run-ended; exec cat -v", 80, 24,
                   {{"HOME", home.path()}});
  ASSERT_TRUE(tmux.wait_for_text("> "));
  tmux.send_keys({"Escape"});
  ASSERT_TRUE(tmux.wait_for_text("run-ended"));
  const std::string file = home.path() + "/paste";
  std::ofstream(file) << "pasted";
  tmux.paste_file(file);
  ASSERT_TRUE(tmux.wait_for_text("pasted")) << tmux.screen_text();
  EXPECT_EQ(tmux.screen_text().find("200~"), std::string::npos) << tmux.screen_text();
  expect_terminal_restored(tmux);
}

TEST(HostileInput, SigquitRestoresTheTerminal) {
  ProgramOptions options;
  options.wrapper = "ulimit -c 0;";  // no core file in the test's directory
  ProgramRun run(options);
  ASSERT_TRUE(run.interface_up());
  ASSERT_TRUE(run.search("talo"));
  run_capture("pkill -QUIT -f " + shell_quote("^" + run.exe));
  expect_ended_and_restored(run, 128 + SIGQUIT);
}

// ctrl+z and SIGTSTP under an interactive shell's job control: the shell
// gets its terminal back as it was, `fg` brings the program back with its
// screen repainted whole, and the last quit leaves everything restored.
TEST(HostileInput, SuspendAndContinueUnderJobControl) {
  TempDir home;
  const std::string exe = private_copy(home, KVM_FIXTURE_EXE);
  TmuxSession tmux("PS1='shell$ ' exec bash --norc --noprofile -i", 80, 24, {{"HOME", home.path()}});
  ASSERT_TRUE(tmux.wait_for_text("shell$")) << tmux.screen_text();
  const std::string stty = "stty -a | tr ' ' '\\n' | grep -E '^-?(icanon|echo)$' | tr '\\n' ' '; echo";
  auto count = [&](const std::string& needle) {
    const std::string s = tmux.screen_text();
    size_t n = 0;
    for (size_t at = s.find(needle); at != std::string::npos; at = s.find(needle, at + 1)) ++n;
    return n;
  };
  auto expect_stopped = [&](size_t times) {
    ASSERT_TRUE(tmux.wait_for([&](const std::string&) { return count("Stopped") == times; }))
        << tmux.screen_text();
    expect_terminal_restored(tmux);
    tmux.send_text("clear; " + stty);
    tmux.send_keys({"Enter"});
    EXPECT_TRUE(tmux.wait_for_text("icanon echo")) << "not in cooked mode\n" << tmux.screen_text();
  };
  auto expect_back = [&] {
    tmux.send_text("fg");
    tmux.send_keys({"Enter"});
    ASSERT_TRUE(tmux.wait_for([&](const std::string&) { return tmux.format("#{alternate_on}") == "1"; }));
    // Repainted whole: the search box, the lists and the entry.
    EXPECT_TRUE(shows_query(tmux, "talo"));
    EXPECT_TRUE(tmux.wait_for_text("(noun)")) << tmux.screen_text();
    EXPECT_TRUE(tmux.wait_for_text("matches")) << tmux.screen_text();
    EXPECT_EQ(tmux.format("#{mouse_sgr_flag}#{cursor_flag}"), "10");
  };

  tmux.send_text(shell_quote(exe));
  tmux.send_keys({"Enter"});
  ASSERT_TRUE(tmux.wait_for([&](const std::string&) { return tmux.format("#{alternate_on}") == "1"; }))
      << tmux.screen_text();
  tmux.send_text("talo");
  ASSERT_TRUE(shows_query(tmux, "talo"));

  tmux.send_keys({"C-z"});
  expect_stopped(1);
  expect_back();

  run_capture("pkill -TSTP -f " + shell_quote("^" + exe));
  expect_stopped(1);  // the screen was cleared after the first
  expect_back();

  tmux.send_keys({"Escape"});
  ASSERT_TRUE(tmux.wait_for([&](const std::string&) { return tmux.format("#{alternate_on}") == "0"; }));
  tmux.send_text("clear; echo status=$?; " + stty);
  tmux.send_keys({"Enter"});
  EXPECT_TRUE(tmux.wait_for_text("status=0")) << tmux.screen_text();
  EXPECT_TRUE(tmux.wait_for_text("icanon echo")) << tmux.screen_text();
  expect_terminal_restored(tmux);
}

// ctrl+z under a parent that waits for the program (sh -c with more to do
// after it, a wrapper script without exec, bash -c): the terminal driver
// would stop the whole foreground job, and so must the program, or the
// parent waits for ever and the shell's prompt never comes back. fg brings
// the program back, and the parent carries on after it.
TEST(HostileInput, CtrlZStopsTheWholeJobUnderAParentThatWaits) {
  TempDir home;
  const std::string exe = private_copy(home, KVM_FIXTURE_EXE);
  const std::string wrapper = home.path() + "/wrapper";
  std::ofstream(wrapper) << "#!/bin/sh\n" << shell_quote(exe) << "\necho parent-done\n";
  run_capture("chmod +x " + shell_quote(wrapper));
  const std::string then = "; echo parent-done";
  const std::vector<std::string> commands = {
      "sh -c " + shell_quote(shell_quote(exe) + then),
      shell_quote(wrapper),
      "bash -c " + shell_quote(shell_quote(exe) + then),
  };
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    TmuxSession tmux("PS1='shell$ ' exec bash --norc --noprofile -i", 80, 24, {{"HOME", home.path()}});
    ASSERT_TRUE(tmux.wait_for_text("shell$")) << tmux.screen_text();
    tmux.send_text(command);
    tmux.send_keys({"Enter"});
    auto alternate = [&](const char* on) {
      return tmux.wait_for([&](const std::string&) { return tmux.format("#{alternate_on}") == on; });
    };
    ASSERT_TRUE(alternate("1")) << tmux.screen_text();
    tmux.send_text("talo");
    ASSERT_TRUE(shows_query(tmux, "talo"));

    tmux.send_keys({"C-z"});
    ASSERT_TRUE(tmux.wait_for_text("Stopped")) << tmux.screen_text();
    expect_terminal_restored(tmux);
    tmux.send_text("clear; echo prompt-is-back");
    tmux.send_keys({"Enter"});
    ASSERT_TRUE(tmux.wait_for_text("prompt-is-back")) << tmux.screen_text();

    tmux.send_text("fg");
    tmux.send_keys({"Enter"});
    ASSERT_TRUE(alternate("1")) << tmux.screen_text();
    EXPECT_TRUE(shows_query(tmux, "talo"));
    tmux.send_keys({"Escape"});
    ASSERT_TRUE(alternate("0"));
    EXPECT_TRUE(tmux.wait_for_text("parent-done")) << tmux.screen_text();
    expect_terminal_restored(tmux);
  }
}

// Whatever sits under the layout file's name beside the program, start-up
// neither blocks nor reads without end: it counts as unreadable, and the
// file under HOME is used.
TEST(HostileInput, LayoutFileThatIsNoSmallRegularFileIsSkipped) {
  for (const std::string setup : {"mkfifo kvorrimelatuna.toml", "ln -s /dev/zero kvorrimelatuna.toml",
                                  "truncate -s 100M kvorrimelatuna.toml", "mkdir kvorrimelatuna.toml"}) {
    SCOPED_TRACE(setup);
    ProgramOptions options;
    options.setup = setup +
                    " && mkdir -p .config/kvorrimelatuna && printf 'left_pct = 25\\n' > "
                    ".config/kvorrimelatuna/kvorrimelatuna.toml";
    ProgramRun run(options);
    ASSERT_TRUE(run.interface_up()) << run.tmux.screen_text();
    // 25 per cent of 80 columns: the search box ends in column 19.
    Rows rows = await_rows(run.tmux, [](const Rows& r) { return r.size() > 2 && char_slice(r[2], 19, 1) == "┘"; });
    EXPECT_EQ(char_slice(rows.size() > 2 ? rows[2] : "", 19, 1), "┘") << run.tmux.screen_text();
    run.tmux.send_keys({"C-c"});
    expect_ended_and_restored(run, 0);
  }
}

// A save killed between writing its temporary file and renaming it leaves
// the temporary behind; the next save removes it, and nothing else: the
// user's own files named after the layout file (a backup, an earlier copy)
// stay, whatever their age.
TEST(HostileInput, NextSaveRemovesTheLeftoversOfAKilledSaveOnly) {
  const std::vector<std::string> users = {"kvorrimelatuna.toml.backup", "kvorrimelatuna.toml.orig12",
                                          "kvorrimelatuna.toml.before", "kvorrimelatuna.toml.Ab3xYz"};
  ProgramOptions options;
  options.setup = "echo partial > .kvorrimelatuna-tmp-Ab3xYz";
  for (const std::string& name : users) options.setup += " && echo mine > " + name;
  options.setup += " && touch -d '1 hour ago' .kvorrimelatuna-tmp-Ab3xYz kvorrimelatuna.toml.*";
  ProgramRun run(options);
  ASSERT_TRUE(run.interface_up());
  ASSERT_TRUE(file_exists(run.exe_dir() + "/.kvorrimelatuna-tmp-Ab3xYz"));
  run.tmux.mouse(0, 31, 10, true);
  run.tmux.mouse(32, 39, 10, true);
  run.tmux.mouse(0, 39, 10, false);
  ASSERT_TRUE(run.tmux.wait_for([&](const std::string&) { return file_exists(run.exe_layout()); }));
  EXPECT_EQ(read_all(run.exe_layout()), layout_text(50, 60));
  EXPECT_FALSE(file_exists(run.exe_dir() + "/.kvorrimelatuna-tmp-Ab3xYz"));
  for (const std::string& name : users) EXPECT_EQ(read_all(run.exe_dir() + "/" + name), "mine\n") << name;
  run.tmux.send_keys({"Escape"});
  expect_ended_and_restored(run, 0);
}

// Damaged data is reported at once, before the terminal is touched, and in
// little memory: with the two index files swapped, and with a glosses.bin
// that claims 4 GiB of records behind a frame zstd cannot bound (which once
// made start-up reserve and zero-fill all of it, or die of bad_alloc under
// a memory limit).
TEST(HostileInput, DamagedDataIsReportedAtStartUpInLittleMemory) {
  struct Case {
    const char* exe;
    std::string report_start;
  };
  const Case cases[] = {
      {KVM_SWAPPED_EXE,
       "Error: glosses.fst does not fit glosses.bin\n\nCaused by:\n    record offset "},
      {KVM_UNBOUNDED_EXE, "Error: decompressing glosses.bin\n\nCaused by:\n    zstd: "},
  };
#if defined(__SANITIZE_ADDRESS__)
  const std::string limit = "";  // the sanitizer's shadow memory needs no limit
#else
  const std::string limit = "ulimit -v 1000000; ";  // about 1 GB of address space
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exe);
    TempDir dir;
    int status = -1;
    const std::string out = run_capture(
        "sh -c " + shell_quote(limit + shell_quote(c.exe) + " 2>" + shell_quote(dir.path() + "/err") +
                               " </dev/null"),
        &status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out, "");  // not a single escape sequence
    const std::string report = read_all(dir.path() + "/err");
    EXPECT_EQ(report.substr(0, c.report_start.size()), c.report_start) << report;
  }
}

}  // namespace
}  // namespace kvm::testing
