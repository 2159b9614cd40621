/*
 * Turns the arguments into a CommandLine in two stages: parse_arguments splits them into options
 * and operands by the table's names, then the setter of each option given records its choice.
 * Combinations are checked only after all setters have run, so the result does not depend on where
 * an option stands. A combination that cannot run comes back as an Error, not as a half-filled
 * CommandLine.
 */
#include "app/command_line.h"

#include <algorithm>
#include <array>

namespace kvm {

namespace {

constexpr std::array<OptionSpec, 8> kOptions = {{
    {"help", 'h', "", "show this help and exit",
     [](CommandLine& c, std::string_view) { c.mode = RunMode::Help; }},
    {"version", 'V', "", "show the version and the size of the lexicon and exit",
     [](CommandLine& c, std::string_view) {
       // Help wins in either order: "-V -h" overwrites Version, and "-h -V" leaves Help standing.
       if (c.mode != RunMode::Help) c.mode = RunMode::Version;
     }},
    {"json", 0, "", "print one JSON object per word, each on its own line",
     [](CommandLine& c, std::string_view) { c.json = true; }},
    {"english", 'e', "", "look the words up as English: their Finnish headwords",
     [](CommandLine& c, std::string_view) { c.english = true; }},
    {"expand", 'x', "", "print the whole expansion tree, not the compact entry",
     [](CommandLine& c, std::string_view) { c.expand = true; }},
    {"text", 't', "", "list the words of running text (files or standard input)",
     [](CommandLine& c, std::string_view) { c.text = true; }},
    {"count", 'c', "", "with --text: add how often each word occurs",
     [](CommandLine& c, std::string_view) { c.count = true; }},
    {"table", 'T', "", "print the inflection table of the headword of each word",
     [](CommandLine& c, std::string_view) { c.table = true; }},
}};

}  // namespace

std::span<const OptionSpec> option_table() { return kOptions; }

Result<CommandLine> parse_command_line(std::span<const std::string_view> args,
                                       std::span<const OptionSpec> options) {
  CommandLine cl;
  if (args.empty()) return cl;

  Result<ParsedArguments> parsed = parse_arguments(args, names_of(options), "words");
  if (!parsed) return std::move(parsed).error();
  // `use.row` is taken as an index into `options`, so it must count rows in the order names_of
  // handed them to the parser.
  for (const OptionUse& use : parsed->options) options[use.row].set(cl, use.value);

  // An option chose the use (help, version); the words are not looked up.
  if (cl.mode != RunMode::FullScreen) return cl;
  std::vector<std::string> words(parsed->operands.begin(), parsed->operands.end());
  if (cl.count && !cl.text) return Error("--count goes with --text");
  // Handled before the check for empty words, because a study list without files is valid.
  if (cl.text) {
    if (cl.english) return Error("--text reads Finnish text; --english does not go with it");
    if (cl.expand) return Error("--expand prints entries; --text does not");
    cl.mode = RunMode::StudyList;
    cl.words = std::move(words);
    return cl;
  }
  // Reached by "--json" alone, for example: there are arguments, but none is a word.
  if (words.empty()) return Error("no words to look up");
  if (cl.table && cl.english) return Error("--table shows Finnish words: not with --english");
  if (std::find(words.begin(), words.end(), "-") != words.end()) {
    if (words.size() > 1)
      return Error("'-' (the words of standard input) must be the only word");
    // The "-" is dropped from the words, so it is not looked up itself.
    cl.from_stdin = true;
    words.clear();
  }
  cl.mode = RunMode::LookUp;
  cl.words = std::move(words);
  return cl;
}

std::string options_help(std::span<const OptionSpec> options) {
  constexpr HelpLine kEndOfOptions[] = {
      {"--", "the arguments after it are words, also those that begin"},
      {"", "with '-' (suffixes such as -ja)"},
  };
  // The overload with two arguments, so this is no recursion.
  return kvm::options_help(names_of(options), kEndOfOptions);
}

}  // namespace kvm
