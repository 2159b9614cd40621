// Command-line options as a table. Each row names an option (a long name,
// perhaps a letter, the name of its value when it takes one, a line of
// help); parse_arguments finds the table's options in an argument list and
// leaves the rest as operands, and options_help lists the table. What an
// option sets belongs to the table's owner: the program keeps its rows in
// app/command_line.h, each tool in its main (with Option<Target> and
// parse_options below). Also the checked number parsing option values need.
#pragma once

#include <charconv>
#include <concepts>
#include <cstddef>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "util/error.h"

namespace kvm {

struct OptionName {
  std::string_view name;   // long name, without the leading "--"
  char short_name = 0;     // 0: none
  std::string_view value;  // the value's name in the help; empty: a flag
  std::string_view help;   // one line
};

// An option met in an argument list: its row in the table and its value
// (empty for a flag).
struct OptionUse {
  size_t row = 0;
  std::string_view value;
};

struct ParsedArguments {
  std::vector<OptionUse> options;          // in the order given
  std::vector<std::string_view> operands;  // every other argument, in order
};

// Parses `args` (those after the program's name) against `table`. Options
// may follow operands; "--" ends them, and "-" alone is an operand. An
// option with a value takes it as "--name=VALUE", "--name VALUE", "-xVALUE"
// or "-x VALUE", as it is, even when it begins with "-". The views point
// into `args`. Errors: "unknown option '--name'", "unknown option '-x'
// (put -- before OPERANDS that begin with -)" (OPERANDS: what the program
// calls them, "words" for instance), "option '--name' takes no value",
// "option '--name' needs a value".
Result<ParsedArguments> parse_arguments(std::span<const std::string_view> args,
                                        std::span<const OptionName> table,
                                        std::string_view operands = "arguments");

// A line of the help that is no row of the table ("--" and what it does),
// aligned with the rows.
struct HelpLine {
  std::string_view left;
  std::string_view help;
};

// The table as help, one line per row ("  -x, --name VALUE  help", the help
// column at least 19 characters in, further when a row needs it), then
// `more`.
std::string options_help(std::span<const OptionName> table, std::span<const HelpLine> more = {});

// The names of a table whose rows are OptionName with more fields.
template <class Row>
  requires std::derived_from<Row, OptionName>
std::vector<OptionName> names_of(std::span<const Row> table) {
  return std::vector<OptionName>(table.begin(), table.end());
}

// The decimal number `text` spells, as a whole, within [min, max]. Errors:
// "'x' is not a whole number", "'0' is out of range (1 to 1024)".
template <std::integral T>
Result<T> parse_number(std::string_view text, T min = std::numeric_limits<T>::min(),
                       T max = std::numeric_limits<T>::max()) {
  T value{};
  const char* end = text.data() + text.size();
  const auto [at, ec] = std::from_chars(text.data(), end, value);
  const bool whole = at == end;
  if (ec == std::errc() && whole && value >= min && value <= max) return value;
  if (ec == std::errc::result_out_of_range || (ec == std::errc() && whole))
    return Error("'" + std::string(text) + "' is out of range (" + std::to_string(min) + " to " +
                 std::to_string(max) + ")");
  return Error("'" + std::string(text) + "' is not a whole number");
}

// Sets `field` to the number `text` spells (parse_number).
template <std::integral T>
Status set_number(T& field, std::string_view text, T min = std::numeric_limits<T>::min(),
                  T max = std::numeric_limits<T>::max()) {
  Result<T> n = parse_number<T>(text, min, max);
  if (!n) return std::move(n).error();
  field = *n;
  return Ok{};
}

// A row that sets a field of `Target` from its value; `set` fails on a
// value it cannot take (a flag's value is empty).
template <class Target>
struct Option : OptionName {
  Status (*set)(Target& target, std::string_view value) = nullptr;
};

// Parses `args` against `table` (parse_arguments) and applies each option
// met to `target`, in the order given; returns the operands. A value a row
// cannot take is an error naming the option: "option '--threads': 'x' is
// not a whole number".
template <class Target>
Result<std::vector<std::string_view>> parse_options(std::span<const std::string_view> args,
                                                    std::span<const Option<Target>> table,
                                                    Target& target,
                                                    std::string_view operands = "arguments") {
  Result<ParsedArguments> parsed = parse_arguments(args, names_of(table), operands);
  if (!parsed) return std::move(parsed).error();
  for (const OptionUse& use : parsed->options) {
    const Option<Target>& row = table[use.row];
    if (Status st = row.set(target, use.value); !st)
      return Error("option '--" + std::string(row.name) + "': " + st.error().message);
  }
  return std::move(parsed->operands);
}

// The usage error of a tool, as the program words its own: "NAME: MESSAGE",
// then "Try 'NAME --help' for more information.", each ending in a newline.
std::string usage_error_text(std::string_view program, std::string_view message);

}  // namespace kvm
