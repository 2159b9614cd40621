// The command-line parser over whole argument lists: which use each asks
// for, with which words and options, and the usage errors with their
// messages. A table with an option that takes a value checks the value
// forms that the program's own options do not use yet.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/support.h"

namespace kvm {

void PrintTo(const CommandLine& c, std::ostream* os) {
  *os << "mode " << static_cast<int>(c.mode) << (c.json ? " json" : "")
      << (c.from_stdin ? " stdin" : "") << (c.english ? " english" : "")
      << (c.expand ? " expand" : "") << (c.text ? " text" : "") << (c.count ? " count" : "")
      << (c.table ? " table" : "") << " words [";
  for (const std::string& w : c.words) *os << '"' << w << "\" ";
  *os << ']';
}

namespace {

CommandLine look_up_of(std::vector<std::string> words, bool json = false) {
  return CommandLine{RunMode::LookUp, json, false, std::move(words)};
}

CommandLine from_stdin(bool json = false) {
  return CommandLine{RunMode::LookUp, json, true, {}};
}

CommandLine mode(RunMode m) { return CommandLine{m, false, false, {}}; }

CommandLine english_of(std::vector<std::string> words, bool json = false) {
  return CommandLine{RunMode::LookUp, json, false, std::move(words), true};
}

CommandLine study_list_of(std::vector<std::string> files, bool json = false, bool count = false) {
  return CommandLine{RunMode::StudyList, json, false, std::move(files), false, false, true, count};
}

CommandLine table_of(std::vector<std::string> words, bool json = false) {
  CommandLine cl{RunMode::LookUp, json, false, std::move(words)};
  cl.table = true;
  return cl;
}

struct Case {
  std::vector<std::string_view> args;
  std::optional<CommandLine> expected;  // absent: a usage error
  std::string error = {};               // its message
};

void check(const Case& c, std::span<const OptionSpec> options) {
  std::string shown;
  for (std::string_view a : c.args) shown += "[" + std::string(a) + "] ";
  Result<CommandLine> got = parse_command_line(c.args, options);
  if (c.expected) {
    ASSERT_TRUE(got.ok()) << shown << "-> " << got.error().message;
    EXPECT_EQ(*got, *c.expected) << shown;
  } else {
    ASSERT_FALSE(got.ok()) << shown << "parsed";
    EXPECT_EQ(got.error().message, c.error) << shown;
  }
}

TEST(CommandLineTest, ArgumentListsAndWhatTheyAskFor) {
  const Case cases[] = {
      // Only the bare program name is the full-screen program.
      {{}, mode(RunMode::FullScreen)},
      {{"talo"}, look_up_of({"talo"})},
      {{"talo", "kuu", "talo"}, look_up_of({"talo", "kuu", "talo"})},
      {{"--json", "talo"}, look_up_of({"talo"}, true)},
      // Options may follow the words.
      {{"talo", "--json", "kuu"}, look_up_of({"talo", "kuu"}, true)},
      {{"-"}, from_stdin()},
      {{"--json", "-"}, from_stdin(true)},
      {{"-", "--json"}, from_stdin(true)},
      // After "--" everything is a word, the suffix headwords included.
      {{"--", "-maan"}, look_up_of({"-maan"})},
      {{"--json", "--", "--json", "-h"}, look_up_of({"--json", "-h"}, true)},
      {{"--", "-"}, from_stdin()},
      // An empty argument is a word: it is looked up and found nowhere.
      {{""}, look_up_of({""})},
      {{"talo elää"}, look_up_of({"talo elää"})},
      // Help wins over version and over words, in any order.
      {{"--help"}, mode(RunMode::Help)},
      {{"-h"}, mode(RunMode::Help)},
      {{"--version"}, mode(RunMode::Version)},
      {{"-V"}, mode(RunMode::Version)},
      {{"--version", "--help"}, mode(RunMode::Help)},
      {{"-h", "-V"}, mode(RunMode::Help)},
      {{"talo", "--version"}, mode(RunMode::Version)},
      {{"--json", "--help", "talo"}, CommandLine{RunMode::Help, true, false, {}}},
      // English words, in every place and with the other options.
      {{"--english", "station"}, english_of({"station"})},
      {{"station", "house", "-e"}, english_of({"station", "house"})},
      {{"-e", "--json", "--", "-ism"}, english_of({"-ism"}, true)},
      {{"--english", "-"}, CommandLine{RunMode::LookUp, false, true, {}, true}},
      // The whole expansion tree instead of the compact entry.
      {{"--expand", "talo"}, CommandLine{RunMode::LookUp, false, false, {"talo"}, false, true}},
      {{"talo", "-x", "--json"}, CommandLine{RunMode::LookUp, true, false, {"talo"}, false, true}},
      // A study list: the arguments are files, none at all standard input.
      {{"--text"}, study_list_of({})},
      {{"-t", "book.txt", "-"}, study_list_of({"book.txt", "-"})},
      {{"--count", "--text", "--json", "-c"}, study_list_of({}, true, true)},
      {{"--text", "--", "-notes.txt"}, study_list_of({"-notes.txt"})},
      // Tables, of words and of standard input.
      {{"--table", "talo"}, table_of({"talo"})},
      {{"olla", "-T", "--json"}, table_of({"olla"}, true)},
      {{"-T", "-"}, [] {
         CommandLine cl = table_of({});
         cl.from_stdin = true;
         return cl;
       }()},
  };
  for (const Case& c : cases) check(c, option_table());
}

TEST(CommandLineTest, UsageErrorsSayWhatIsWrong) {
  const std::string hyphen_hint = " (put -- before words that begin with -)";
  const Case cases[] = {
      {{"--jsn", "talo"}, std::nullopt, "unknown option '--jsn'"},
      {{"--JSON", "talo"}, std::nullopt, "unknown option '--JSON'"},
      {{"--bogus=1", "talo"}, std::nullopt, "unknown option '--bogus'"},
      // A word that begins with a hyphen, without "--".
      {{"-maan"}, std::nullopt, "unknown option '-maan'" + hyphen_hint},
      {{"-q", "talo"}, std::nullopt, "unknown option '-q'" + hyphen_hint},
      {{"-hV"}, std::nullopt, "unknown option '-hV'" + hyphen_hint},
      {{"--json=yes", "talo"}, std::nullopt, "option '--json' takes no value"},
      {{"--help=me"}, std::nullopt, "option '--help' takes no value"},
      {{"--english=station"}, std::nullopt, "option '--english' takes no value"},
      {{"--english"}, std::nullopt, "no words to look up"},
      {{"--expand=all", "talo"}, std::nullopt, "option '--expand' takes no value"},
      {{"--table"}, std::nullopt, "no words to look up"},
      {{"--table", "-e", "house"}, std::nullopt, "--table shows Finnish words: not with --english"},
      // An unknown option is an error even beside --help.
      {{"--help", "--bogus"}, std::nullopt, "unknown option '--bogus'"},
      // Arguments that ask for nothing to be done.
      {{"--json"}, std::nullopt, "no words to look up"},
      {{"--"}, std::nullopt, "no words to look up"},
      {{"talo", "-"}, std::nullopt, "'-' (the words of standard input) must be the only word"},
      {{"-", "-"}, std::nullopt, "'-' (the words of standard input) must be the only word"},
      {{"--count", "talo"}, std::nullopt, "--count goes with --text"},
      {{"--text", "--english"}, std::nullopt,
       "--text reads Finnish text; --english does not go with it"},
      {{"--text", "-x"}, std::nullopt, "--expand prints entries; --text does not"},
  };
  for (const Case& c : cases) check(c, option_table());
}

// An option with a value that chooses a use of its own, as a search in
// another language would; the version mode and the words stand in for the
// fields such an option would add.
constexpr std::array<OptionSpec, 2> kOptionsWithValue = {{
    {"json", 0, "", "", [](CommandLine& c, std::string_view) { c.json = true; }},
    {"word", 'w', "WORD", "",
     [](CommandLine& c, std::string_view v) {
       c.mode = RunMode::Version;
       c.words.push_back(std::string(v));
     }},
}};

CommandLine valued(std::string value) {
  return CommandLine{RunMode::Version, false, false, {std::move(value)}};
}

TEST(CommandLineTest, OptionValuesInEveryForm) {
  const Case cases[] = {
      {{"--word=house"}, valued("house")},
      {{"--word", "house"}, valued("house")},
      {{"-whouse"}, valued("house")},
      {{"-w", "house"}, valued("house")},
      // The value is taken as it is, even when it looks like an option.
      {{"--word", "--json"}, valued("--json")},
      {{"-w", "-"}, valued("-")},
      {{"--word="}, valued("")},
      {{"--word=a=b"}, valued("a=b")},
      {{"--word"}, std::nullopt, "option '--word' needs a value"},
      {{"--json", "-w"}, std::nullopt, "option '--word' needs a value"},
  };
  for (const Case& c : cases) check(c, kOptionsWithValue);
}

TEST(CommandLineTest, HelpListsEveryOptionOfTheTableAligned) {
  EXPECT_EQ(options_help(kOptionsWithValue),
            "      --json           \n"
            "  -w, --word WORD      \n"
            "  --                   the arguments after it are words, also those that begin\n"
            "                       with '-' (suffixes such as -ja)\n");
  const std::string help = options_help();
  for (const OptionSpec& o : option_table()) {
    EXPECT_NE(help.find("--" + std::string(o.name)), std::string::npos) << o.name;
    EXPECT_NE(help.find(o.help), std::string::npos) << o.name;
  }
}

}  // namespace
}  // namespace kvm
