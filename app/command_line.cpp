#include "app/command_line.h"

#include <algorithm>
#include <array>

namespace kvm {

namespace {

constexpr std::array<OptionSpec, 4> kOptions = {{
    {"help", 'h', "", "show this help and exit",
     [](CommandLine& c, std::string_view) { c.mode = RunMode::Help; }},
    {"version", 'V', "", "show the version and the size of the lexicon and exit",
     [](CommandLine& c, std::string_view) {
       if (c.mode != RunMode::Help) c.mode = RunMode::Version;
     }},
    {"json", 0, "", "print one JSON object per word, each on its own line",
     [](CommandLine& c, std::string_view) { c.json = true; }},
    {"english", 'e', "", "look the words up as English: their Finnish headwords",
     [](CommandLine& c, std::string_view) { c.english = true; }},
}};

const OptionSpec* find_long(std::span<const OptionSpec> options, std::string_view name) {
  for (const OptionSpec& o : options)
    if (o.name == name) return &o;
  return nullptr;
}

const OptionSpec* find_short(std::span<const OptionSpec> options, char name) {
  for (const OptionSpec& o : options)
    if (o.short_name != 0 && o.short_name == name) return &o;
  return nullptr;
}

std::string quoted(std::string_view s) { return "'" + std::string(s) + "'"; }

// Words that begin with a hyphen are headwords too (suffixes such as -ja),
// so the message says how to look them up.
Error unknown_short(std::string_view arg) {
  return Error("unknown option " + quoted(arg) + " (put -- before words that begin with -)");
}

// The option's name as the help and the error messages spell it.
std::string spelled(const OptionSpec& o) { return "--" + std::string(o.name); }

}  // namespace

std::span<const OptionSpec> option_table() { return kOptions; }

Result<CommandLine> parse_command_line(std::span<const std::string_view> args,
                                       std::span<const OptionSpec> options) {
  CommandLine cl;
  if (args.empty()) return cl;

  bool options_done = false;
  std::vector<std::string> words;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    const bool is_option = !options_done && arg.size() > 1 && arg[0] == '-';
    if (!is_option) {
      words.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      options_done = true;
      continue;
    }

    const OptionSpec* spec = nullptr;
    std::string_view value;
    bool has_value = false;
    if (arg.starts_with("--")) {
      std::string_view name = arg.substr(2);
      if (const size_t eq = name.find('='); eq != std::string_view::npos) {
        value = name.substr(eq + 1);
        name = name.substr(0, eq);
        has_value = true;
      }
      spec = find_long(options, name);
      if (!spec) return Error("unknown option " + quoted(arg.substr(0, 2 + name.size())));
    } else {
      spec = find_short(options, arg[1]);
      if (!spec) return unknown_short(arg);
      if (arg.size() > 2) {
        value = arg.substr(2);
        has_value = true;
      }
    }

    if (spec->value.empty()) {
      if (has_value) {
        if (!arg.starts_with("--")) return unknown_short(arg);
        return Error("option " + quoted(spelled(*spec)) + " takes no value");
      }
    } else if (!has_value) {
      if (i + 1 == args.size())
        return Error("option " + quoted(spelled(*spec)) + " needs a value");
      value = args[++i];
    }
    spec->set(cl, value);
  }

  // An option chose the use (help, version); the words are not looked up.
  if (cl.mode != RunMode::FullScreen) return cl;
  if (words.empty()) return Error("no words to look up");
  if (std::find(words.begin(), words.end(), "-") != words.end()) {
    if (words.size() > 1)
      return Error("'-' (the words of standard input) must be the only word");
    cl.from_stdin = true;
    words.clear();
  }
  cl.mode = RunMode::LookUp;
  cl.words = std::move(words);
  return cl;
}

std::string options_help(std::span<const OptionSpec> options) {
  auto left = [](const OptionSpec& o) {
    std::string s = o.short_name ? std::string("-") + o.short_name + ", " : "    ";
    s += spelled(o);
    if (!o.value.empty()) s += " " + std::string(o.value);
    return s;
  };
  // The help column of the other lists in the help text, unless an option
  // is too long for it.
  size_t width = 19;
  for (const OptionSpec& o : options) width = std::max(width, left(o).size());
  auto row = [&](const std::string& l, std::string_view help) {
    return "  " + l + std::string(width - l.size() + 2, ' ') + std::string(help) + "\n";
  };
  std::string out;
  for (const OptionSpec& o : options) out += row(left(o), o.help);
  out += row("--", "the arguments after it are words, also those that begin");
  out += row("", "with '-' (suffixes such as -ja)");
  return out;
}

}  // namespace kvm
