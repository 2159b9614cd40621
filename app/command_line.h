// The command line: which of the program's uses an argument list asks for
// (the full-screen program, help, version, looking words up, or the study
// list of a text) and with which options. The options are one table, which the parser and the help
// text both read; a new option is one row there and one field here.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "util/error.h"
#include "util/options.h"

namespace kvm {

enum class RunMode { FullScreen, Help, Version, LookUp, StudyList };

struct CommandLine {
  RunMode mode = RunMode::FullScreen;
  bool json = false;        // one JSON object per word instead of text
  bool from_stdin = false;  // the words are the lines of standard input
  // The words to look up; for a study list, the files to read ("-" for
  // standard input, which none at all also means).
  std::vector<std::string> words;
  bool english = false;     // the words are English: their Finnish headwords
  bool expand = false;      // the whole expansion tree, not the compact entry
  bool text = false;        // --text: a study list of the text read
  bool count = false;       // --count: each word's number of occurrences
  bool table = false;       // the inflection tables of the words' headwords
  bool operator==(const CommandLine&) const = default;
};

// A row of the table: the option's names and help (util/options.h) and what
// it sets.
struct OptionSpec : OptionName {
  void (*set)(CommandLine&, std::string_view value) = nullptr;
};

// Every option, in the order the help lists them.
std::span<const OptionSpec> option_table();

// Parses the arguments after the program name against `options`. No
// arguments at all is the full-screen program; anything else is a one-shot
// use, and an argument list that asks for nothing runnable (no words, an
// unknown option, "-" beside other words, --table with --english) is a
// usage error whose message says why. Options may follow words; "--" ends them. An option with a value
// takes it as "--name=VALUE", "--name VALUE", "-xVALUE" or "-x VALUE".
// With --text the arguments are files (none: standard input), --english does
// not go with it, and --count goes only with it.
Result<CommandLine> parse_command_line(std::span<const std::string_view> args,
                                       std::span<const OptionSpec> options = option_table());

// The options part of the help: one line per option, aligned, then "--".
std::string options_help(std::span<const OptionSpec> options = option_table());

}  // namespace kvm
