// The built program used from the command line: words through pipes with no
// terminal anywhere, the exit statuses and messages of whole runs, damaged
// data, and a run on a terminal, where the text is coloured (unless NO_COLOR
// says otherwise) and wrapped, and the terminal is left as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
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

// The shipped lexicon's answers to the words a reader meets in real text:
// complete words, compact, the analysis for what is no headword or form.
TEST(CommandLineEndToEnd, TheShippedLexiconAnswersCompleteWords) {
  struct Case {
    std::string word;
    int status;
    std::string first_lines;  // the start of standard output
    std::string err;          // the start of standard error ("" none)
    size_t max_lines;
  };
  const Case cases[] = {
      {"talo", 0, "talo\n\n(noun)\n", "", 40},
      // A compound that a longer headword begins with: its analysis.
      {"oletusarvo", 1, "oletusarvo\n\n(not in the lexicon)\n- compound: oletus + arvo\n",
       "kvorrimelatuna: 'oletusarvo' is not in the lexicon; compound: oletus + arvo\n", 1000},
      {"heti,", 0, "heti (as typed: heti,)\nheti\n\n(adv)\n", "", 1000},
      {"Jos", 0, "jos (as typed: Jos)\njos\n\n(conj)\n", "", 1000},
      // ole: the entry of olla beneath its form-of gloss, nothing deeper.
      {"ole", 0,
       "ole: second-person singular imperative, present indicative connegative of olla\nole\n\n"
       "(verb)\n- second-person singular imperative of olla\n  ~> olla (verb)\n",
       "", 1000},
      {"position", 1, "position\n\n(not in the lexicon)\n- English: position \u2192 ",
       "kvorrimelatuna: 'position' is not in the lexicon; English: position \u2192 ", 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    const Outcome o = run_piped(KVM_PROGRAM_EXE, {"--", c.word});
    EXPECT_EQ(o.status, c.status);
    EXPECT_EQ(o.out.substr(0, c.first_lines.size()), c.first_lines) << o.out;
    if (c.err.empty())
      EXPECT_EQ(o.err, "");
    else
      EXPECT_EQ(o.err.substr(0, c.err.size()), c.err);
    EXPECT_LE(static_cast<size_t>(std::count(o.out.begin(), o.out.end(), '\n')), c.max_lines);
  }
  // The compact ole has no entries below olla's glosses.
  const Outcome ole = run_piped(KVM_PROGRAM_EXE, {"ole"});
  EXPECT_EQ(ole.out.find("\n      ~> "), std::string::npos) << ole.out;
  EXPECT_NE(run_piped(KVM_PROGRAM_EXE, {"--expand", "ole"}).out.find("\n      ~> "),
            std::string::npos);
}

TEST(CommandLineEndToEnd, HelpAndVersion) {
  const Outcome version = run_piped(KVM_FIXTURE_EXE, {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(std::regex_match(
      version.out, std::regex("kvorrimelatuna " + std::string(KVM_VERSION) +
                              "\nlexicon: [1-9][0-9]* headwords, [1-9][0-9]* inflected forms\n"
                              "Copyright \\(c\\) [0-9]{4} the Kvorrimelatuna authors; .*MIT.*\n"
                              ".*CC BY-SA 3.0.*\n.*Voikko.*\n")))
      << version.out;
  EXPECT_EQ(version.err, "");

  // The help names the layout file beside the copy that runs and under HOME.
  TempDir home;
  const std::string exe = private_copy(home, KVM_FIXTURE_EXE);
  int status = -1;
  const std::string help =
      run_capture("env -u XDG_CONFIG_HOME HOME=" + shell_quote(home.path()) + " " + shell_quote(exe) + " --help",
                  &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(help.rfind("Usage: kvorrimelatuna\n", 0), 0u) << help;
  for (const std::string& part :
       {std::string("--json"), std::string("--version"), std::string("ctrl+l"),
        "  " + home.path() + "/kvorrimelatuna.toml\n",
        "  " + home.path() + "/.config/kvorrimelatuna/kvorrimelatuna.toml\n"})
    EXPECT_NE(help.find(part), std::string::npos) << part << "\n" << help;

  // A copy whose directory cannot be written keeps the file under HOME, and
  // says why. (Root may write anywhere unless it gives up the capability.)
  const std::string bin = home.path() + "/bin";
  const std::string ro_exe = private_copy(home, KVM_FIXTURE_EXE, "bin");
  run_capture("chmod 555 " + shell_quote(bin));
  const std::string wrapper =
      ::geteuid() == 0 ? "setpriv --bounding-set=-dac_override,-dac_read_search " : "";
  const std::string ro_help = run_capture(wrapper + "env -u XDG_CONFIG_HOME HOME=" + shell_quote(home.path()) +
                                          " " + shell_quote(ro_exe) + " --help");
  EXPECT_NE(ro_help.find("layout file\n  " + home.path() + "/.config/kvorrimelatuna/kvorrimelatuna.toml\nas it "
                         "cannot write " + bin + "/kvorrimelatuna.toml; of the two it reads the newer.\n"),
            std::string::npos)
      << ro_help;
  run_capture("chmod 755 " + shell_quote(bin));
}

// Failures that were reported as success, or not at all: a read error on
// standard input, help and version to an output that cannot be written;
// text from the user (an option, a word) reaching the terminal with its
// control characters, which could retitle or clear it; a line too long to
// be a word; input that is not text at all, such as /dev/zero, read until
// memory ran out.
TEST(CommandLineEndToEnd, FailuresAreReportedAndUserTextIsEscaped) {
#if defined(__SANITIZE_ADDRESS__)
  const std::string limit = "";  // the sanitizer's shadow memory needs no limit
#else
  const std::string limit = "ulimit -v 300000; ";  // about 300 MB of address space
#endif
  const std::string exe = shell_quote(KVM_FIXTURE_EXE);
  const std::string cannot_write = "kvorrimelatuna: cannot write to standard output\n";
  struct Case {
    std::string command;  // run by sh, its standard error to a file
    int status;
    std::string out, err;
  };
  const Case cases[] = {
      {exe + " - <&-", 2, "", "kvorrimelatuna: cannot read standard input: Bad file descriptor\n"},
      {exe + " - < /tmp", 2, "", "kvorrimelatuna: cannot read standard input: Is a directory\n"},
      {exe + " --json - < /tmp", 2, "", "kvorrimelatuna: cannot read standard input: Is a directory\n"},
      {"(printf 'kuu\\n'; cat /dev/zero) | (" + limit + exe + " -)", 2, kKuu,
       "kvorrimelatuna: standard input is not text (a NUL byte in line 2)\n"},
      {limit + exe + " - < /dev/zero", 2, "", "kvorrimelatuna: standard input is not text (a NUL byte in line 1)\n"},
      {"(printf 'kuu\\n'; head -c 100000000 /dev/zero | tr '\\0' x; printf '\\nalla\\n') | (" + limit + exe +
           " -)",
       1, kKuu + "\n" + kAlla, "kvorrimelatuna: line 2 is too long (more than 4096 bytes)\n"},
      {exe + " --help > /dev/full", 2, "", cannot_write},
      {exe + " --help >&-", 2, "", cannot_write},
      {exe + " --version > /dev/full", 2, "", cannot_write},
      {exe + " --version >&-", 2, "", cannot_write},
      {exe + " \"$(printf -- '--x\\033]0;TITLE\\007\\033[2J')\" kuu", 2, "",
       "kvorrimelatuna: unknown option '--x\\x1b]0;TITLE\\x07\\x1b[2J'\n" + kUsageHint},
      {exe + " \"$(printf -- '-\\033[2J')\"", 2, "",
       "kvorrimelatuna: unknown option '-\\x1b[2J' (put -- before words that begin with -)\n" + kUsageHint},
      {exe + " \"$(printf -- '--json=\\033c')\" kuu", 2, "",
       "kvorrimelatuna: option '--json' takes no value\n" + kUsageHint},
      // C1 controls, which some terminals obey in UTF-8 too, and DEL.
      {exe + " \"$(printf 'kuu\\302\\233\\177')\"", 1, "", "kvorrimelatuna: no entry for 'kuu\\xc2\\x9b\\x7f'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    TempDir dir;
    Outcome o;
    // Bounded in time too, should reading never end.
    o.out = run_capture("timeout 120 sh -c " + shell_quote(c.command) + " 2>" + shell_quote(dir.path() + "/err"),
                        &o.status);
    o.err = read_all(dir.path() + "/err");
    EXPECT_EQ(o.status, c.status);
    EXPECT_EQ(o.out, c.out);
    EXPECT_EQ(o.err, c.err);
  }
}

TEST(CommandLineEndToEnd, DamagedDataIsAFailureOfItsOwn) {
  const Outcome o = run_piped(KVM_DAMAGED_EXE, {"kuu"});
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "Error: parsing glosses.bin header\n\nCaused by:\n    bad magic\n");
}

// A one-shot run reads the record area only as far as its words need it:
// words whose records lie before a cut in the frame are answered, a word
// that needs a record past it is the failure of damaged data (exit 2, the
// error start-up gives, nothing on standard output for it), and --version
// reads no records at all. The full-screen program checks the whole area
// before its first screen (exit 1).
TEST(CommandLineEndToEnd, LooksUpAsFarAsTheRecordsItReadsAreSound) {
  const Outcome early = run_piped(KVM_CUT_FRAME_EXE, {"--json", "HTML"});
  EXPECT_EQ(early.status, 0) << early.err;
  EXPECT_EQ(early.out, run_piped(KVM_FIXTURE_EXE, {"--json", "HTML"}).out);
  EXPECT_EQ(early.err, "");

  const std::string report = "Error: decompressing glosses.bin\n\nCaused by:\n    zstd: Src size is incorrect\n";
  const Outcome late = run_piped(KVM_CUT_FRAME_EXE, {"HTML", "voi", "kuu"});
  EXPECT_EQ(late.status, 2);
  EXPECT_EQ(late.out, run_piped(KVM_FIXTURE_EXE, {"HTML"}).out);
  EXPECT_EQ(late.err, report);

  const Outcome version = run_piped(KVM_CUT_FRAME_EXE, {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, run_piped(KVM_FIXTURE_EXE, {"--version"}).out);

  const Outcome screen = run_piped(KVM_CUT_FRAME_EXE, {});
  EXPECT_EQ(screen.status, 1);
  EXPECT_EQ(screen.out, "");
  EXPECT_EQ(screen.err, report);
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
  TerminalRun run("--expand 'talo elää tavallaan, vieras tulee ajallaan' kuusi", 34);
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

// NO_COLOR, and a terminal that says it has no colours (TERM unset or
// "dumb"), turn colours off.
TEST(CommandLineEndToEnd, NoColorOrADumbTerminalTurnsColoursOff) {
  struct Case {
    std::string env;
    std::string headword_style, pos_style;
  };
  const Case cases[] = {
      {"NO_COLOR=1", "plain", "plain"},
      {"NO_COLOR=", "fg=cyan bold", "fg=yellow"},  // set but empty counts as unset
      {"", "fg=cyan bold", "fg=yellow"},
      {"TERM=dumb", "plain", "plain"},
      {"-u TERM", "plain", "plain"},
      {"TERM=", "plain", "plain"},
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
