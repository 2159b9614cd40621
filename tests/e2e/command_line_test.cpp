// The built program used from the command line: words through pipes with no
// terminal anywhere, the exit statuses and messages of whole runs, damaged
// data, and a run on a terminal, where the text is coloured (unless NO_COLOR
// says otherwise) and wrapped, and the terminal is left as it was.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/program_run.h"
#include "tests/e2e/tmux_session.h"

namespace kvm::testing {
namespace {

const std::string kKuu = "kuu\n\n(noun)\n- moon\n- month\n";
// The fixture names alla as a form of ala only.
const std::string kAlla =
    "alla: adessive singular of ala; inflected form of ala-, alta\nalla\n\n(postp)\n"
    "- under, beneath\n";
const std::string kUsageHint = "Try 'kvorrimelatuna --help' for more information.\n";

struct Outcome {
  int status = -1;
  std::string out, err;
};

// Runs `exe` with the shell-quoted `args`, standard input from `input`
// through a pipe, standard output into a pipe and standard error into a
// file.
Outcome run_piped(const std::string& exe, const std::vector<std::string>& args,
                  const std::string& input = "") {
  TempDir dir;
  const std::string in_file = dir.path() + "/in", err_file = dir.path() + "/err";
  {
    std::ofstream f(in_file, std::ios::binary);
    f << input;
  }
  std::string command = "cat " + shell_quote(in_file) + " | " + shell_quote(exe);
  for (const std::string& a : args) command += " " + shell_quote(a);
  command += " 2>" + shell_quote(err_file);
  Outcome o;
  o.out = run_capture(command, &o.status);
  o.err = read_all(err_file);
  return o;
}

TEST(CommandLineEndToEnd, WordsThroughAPipeWithoutATerminal) {
  const Outcome o = run_piped(KVM_FIXTURE_EXE, {"-"}, "kuu\nxyzq\nalla\n");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, kKuu + "\n" + kAlla);  // plain: not one escape sequence
  EXPECT_EQ(o.err, "kvorrimelatuna: no entry for 'xyzq'\n");
}

TEST(CommandLineEndToEnd, ExitStatusesAndMessages) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out, err;
  };
  const Case cases[] = {
      {{"kuu"}, 0, kKuu, ""},
      {{"kuu", "alla"}, 0, kKuu + "\n" + kAlla, ""},
      {{"kuu", "xyzq"}, 1, kKuu, "kvorrimelatuna: no entry for 'xyzq'\n"},
      {{"t\xe4lo"}, 1, "", "kvorrimelatuna: 't\\xe4lo' is not valid UTF-8\n"},
      {{"--json", "xyzq"},
       1,
       "{\"query\":\"xyzq\",\"headword\":null,\"bases\":[],\"forms\":[],\"groups\":[],\"expansions\":[],\"analysis\":null}\n",
       "kvorrimelatuna: no entry for 'xyzq'\n"},
      {{"--", "-maan"},
       0,
       "-maan\n\n(suffix)\n- illative singular of -maa\n  ~> -maa (suffix)\n"
       "      - land, country (in compounds)\n",
       ""},
      {{"-maan"}, 2, "",
       "kvorrimelatuna: unknown option '-maan' (put -- before words that begin with -)\n" +
           kUsageHint},
      {{"--bogus", "kuu"}, 2, "", "kvorrimelatuna: unknown option '--bogus'\n" + kUsageHint},
      {{"--json"}, 2, "", "kvorrimelatuna: no words to look up\n" + kUsageHint},
      {{"kuu", "-"}, 2, "",
       "kvorrimelatuna: '-' (the words of standard input) must be the only word\n" + kUsageHint},
  };
  for (const Case& c : cases) {
    const Outcome o = run_piped(KVM_FIXTURE_EXE, c.args);
    std::string shown = c.args.front();
    EXPECT_EQ(o.status, c.status) << shown;
    EXPECT_EQ(o.out, c.out) << shown;
    EXPECT_EQ(o.err, c.err) << shown;
  }
}

TEST(CommandLineEndToEnd, HelpAndVersion) {
  const Outcome version = run_piped(KVM_FIXTURE_EXE, {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(std::regex_match(
      version.out, std::regex("kvorrimelatuna " + std::string(KVM_VERSION) +
                              "\nlexicon: [1-9][0-9]* headwords, [1-9][0-9]* inflected forms\n")))
      << version.out;
  EXPECT_EQ(version.err, "");

  // The help names the layout file beside the copy that runs and under HOME.
  TempDir home;
  const std::string exe = private_copy(home, KVM_FIXTURE_EXE);
  int status = -1;
  const std::string help =
      run_capture("HOME=" + shell_quote(home.path()) + " " + shell_quote(exe) + " --help", &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(help.rfind("Usage: kvorrimelatuna\n", 0), 0u) << help;
  for (const std::string& part :
       {std::string("--json"), std::string("--version"), std::string("ctrl+l"),
        "  " + home.path() + "/kvorrimelatuna.toml\n",
        "  " + home.path() + "/.config/kvorrimelatuna/kvorrimelatuna.toml\n"})
    EXPECT_NE(help.find(part), std::string::npos) << part << "\n" << help;
}

TEST(CommandLineEndToEnd, DamagedDataIsAFailureOfItsOwn) {
  const Outcome o = run_piped(KVM_DAMAGED_EXE, {"kuu"});
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "Error: parsing glosses.bin header\n\nCaused by:\n    bad magic\n");
}

// Runs the fixture program with `args` in a terminal of the given width and
// waits for the shell to report how it ended.
struct TerminalRun {
  TempDir home;
  TmuxSession tmux;
  TerminalRun(const std::string& args, int width, const std::string& env = "")
      : tmux(env + (env.empty() ? "" : " ") + shell_quote(KVM_FIXTURE_EXE) + " " + args +
                 "; echo \"status=$?\"; stty -a | tr ' ' '\\n' | grep -E '^-?(icanon|echo)$' | "
                 "tr '\\n' ' '; echo; echo run-ended; sleep 60",
             width, 50, {{"HOME", home.path()}}) {}
  bool ended() { return tmux.wait_for_text("run-ended"); }
};

TEST(CommandLineEndToEnd, OnATerminalColouredWrappedAndLeftAsItWas) {
  TerminalRun run("'talo elää tavallaan, vieras tulee ajallaan' kuusi", 34);
  ASSERT_TRUE(run.ended()) << run.tmux.screen_text();
  const std::vector<std::string> screen = run.tmux.screen();
  const std::vector<std::string> expected = {
      "talo elää tavallaan, vieras tulee",  // the headword is not wrapped; the
      "ajallaan",                           // terminal breaks it
      "",
      "(proverb)",
      "- every house has its own ways,",
      "  and a guest arrives in their own",
      "  time",
      "  ~> house (noun)",
      "      - house (genre of electronic",
      "        dance music)",
      "",
      "kuusi: nominative singular,",
      "nominative plural, genitive",
      "singular of kuu with second-person",
      "singular possessive suffix",
      "kuusi",
  };
  ASSERT_GE(screen.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(screen[i], expected[i]) << "row " << i;
  const std::string text = run.tmux.screen_text();
  EXPECT_NE(text.find("status=0"), std::string::npos) << text;
  EXPECT_NE(text.find("icanon echo"), std::string::npos) << text;
  EXPECT_EQ(run.tmux.format("#{alternate_on}"), "0");
  EXPECT_EQ(run.tmux.format("#{mouse_any_flag}#{mouse_button_flag}#{mouse_sgr_flag}"), "000");

  const StyledScreen styled = run.tmux.styled_screen();
  EXPECT_EQ(describe(styled.style(0, 0)), "fg=cyan bold");
  EXPECT_EQ(describe(styled.style(0, 3)), "fg=yellow");
  EXPECT_EQ(describe(styled.style(0, 4)), "plain");
  EXPECT_EQ(describe(styled.style(8, 4)), "underline");  // the link "house"
  EXPECT_EQ(describe(styled.style(2, 7)), "fg=darkgray");
  for (int row = 11; row <= 14; ++row) EXPECT_EQ(describe(styled.style(0, row)), "fg=darkgray");
  EXPECT_EQ(describe(styled.style(0, 15)), "fg=cyan bold");
}

TEST(CommandLineEndToEnd, NoColorTurnsColoursOffUnlessEmpty) {
  struct Case {
    std::string env;
    std::string headword_style, pos_style;
  };
  const Case cases[] = {
      {"NO_COLOR=1", "plain", "plain"},
      {"NO_COLOR=", "fg=cyan bold", "fg=yellow"},  // set but empty counts as unset
      {"", "fg=cyan bold", "fg=yellow"},
  };
  for (const Case& c : cases) {
    TerminalRun run("kuu", 40, c.env.empty() ? "" : "env " + c.env);
    ASSERT_TRUE(run.ended()) << c.env << "\n" << run.tmux.screen_text();
    const StyledScreen styled = run.tmux.styled_screen();
    EXPECT_EQ(styled.text(0, 0, 3), "kuu") << c.env;
    EXPECT_EQ(describe(styled.style(0, 0)), c.headword_style) << c.env;
    EXPECT_EQ(styled.text(2, 0, 6), "(noun)") << c.env;
    EXPECT_EQ(describe(styled.style(0, 2)), c.pos_style) << c.env;
  }
}

}  // namespace
}  // namespace kvm::testing
