/*
 * Turns an argument list into table rows with their values plus leftover operands, and prints the
 * same table as help. parse_arguments() walks the list once, finds each option's row by long name
 * or letter, then settles its value by whether the row names one. The first error ends the parse
 * and nothing collected so far is returned.
 */
#include "util/options.h"

#include <algorithm>

namespace kvm {

namespace {

const OptionName* find_long(std::span<const OptionName> table, std::string_view name) {
  for (const OptionName& o : table)
    if (o.name == name) return &o;
  return nullptr;
}

// Rows without a letter hold 0 and are passed over, so a NUL character after the hyphen matches
// none of them.
const OptionName* find_short(std::span<const OptionName> table, char name) {
  for (const OptionName& o : table)
    if (o.short_name != 0 && o.short_name == name) return &o;
  return nullptr;
}

std::string quoted(std::string_view s) { return "'" + std::string(s) + "'"; }

// Operands may begin with a hyphen too (the program's suffix headwords such
// as -maan), so the message says how to give them.
Error unknown_short(std::string_view arg, std::string_view operands) {
  return Error("unknown option " + quoted(arg) + " (put -- before " + std::string(operands) +
               " that begin with -)");
}

// The option's name as the help and the error messages spell it.
std::string spelled(const OptionName& o) { return "--" + std::string(o.name); }

}  // namespace

Result<ParsedArguments> parse_arguments(std::span<const std::string_view> args,
                                        std::span<const OptionName> table,
                                        std::string_view operands) {
  ParsedArguments out;
  bool options_done = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    const bool is_option = !options_done && arg.size() > 1 && arg[0] == '-';
    if (!is_option) {
      out.operands.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_done = true;
      continue;
    }

    const OptionName* spec = nullptr;
    std::string_view value;
    bool has_value = false;
    if (arg.starts_with("--")) {
      std::string_view name = arg.substr(2);
      // The first '=' splits, so "--name=a=b" has the value "a=b". has_value is kept apart from
      // the value because "--name=" gives an empty one, which still counts as given.
      if (const size_t eq = name.find('='); eq != std::string_view::npos) {
        value = name.substr(eq + 1);
        name = name.substr(0, eq);
        has_value = true;
      }
      spec = find_long(table, name);
      // Quotes the name without its value: "--foo=3" is reported as '--foo'.
      if (!spec) return Error("unknown option " + quoted(arg.substr(0, 2 + name.size())));
    } else {
      spec = find_short(table, arg[1]);
      if (!spec) return unknown_short(arg, operands);
      // Everything after the letter is the value, an '=' included: "-n5" gives "5" and "-n=5"
      // gives "=5".
      if (arg.size() > 2) {
        value = arg.substr(2);
        has_value = true;
      }
    }

    if (spec->value.empty()) {
      if (has_value) {
        // Letters of flags cannot be joined: with -a a flag, "-ab" is reported whole as an unknown
        // option.
        if (!arg.starts_with("--")) return unknown_short(arg, operands);
        return Error("option " + quoted(spelled(*spec)) + " takes no value");
      }
    } else if (!has_value) {
      if (i + 1 == args.size())
        return Error("option " + quoted(spelled(*spec)) + " needs a value");
      // Takes the next argument unseen, so even "--" becomes the value here and does not end the
      // options.
      value = args[++i];
    }
    // `spec` points into `table`, so the difference is the row's index, which callers can use on
    // their own wider rows.
    out.options.push_back({static_cast<size_t>(spec - table.data()), value});
  }
  return out;
}

std::string options_help(std::span<const OptionName> table, std::span<const HelpLine> more) {
  auto left = [](const OptionName& o) {
    // Four spaces stand in for "-x, ", which keeps the long names in one column.
    std::string s = o.short_name ? std::string("-") + o.short_name + ", " : "    ";
    s += spelled(o);
    if (!o.value.empty()) s += " " + std::string(o.value);
    return s;
  };
  // The help column of the other lists in the program's help text, unless
  // an option is too long for it.
  size_t width = 19;
  for (const OptionName& o : table) width = std::max(width, left(o).size());
  auto row = [&](std::string_view l, std::string_view help) {
    // Lines of `more` do not widen the column; one that is too long gets just two spaces before
    // its help.
    const size_t pad = l.size() < width ? width - l.size() + 2 : 2;
    return "  " + std::string(l) + std::string(pad, ' ') + std::string(help) + "\n";
  };
  std::string out;
  for (const OptionName& o : table) out += row(left(o), o.help);
  for (const HelpLine& h : more) out += row(h.left, h.help);
  return out;
}

std::string usage_error_text(std::string_view program, std::string_view message) {
  const std::string name(program);
  return name + ": " + std::string(message) + "\nTry '" + name +
         " --help' for more information.\n";
}

}  // namespace kvm
