// The option table below the program's own (tests/app/command_line_test.cpp
// covers the forms of options through the program's table): checked
// numbers, typed rows that set a target and fail on values they cannot
// take, operands among options, and the help of rows of any width.
#include "util/options.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kvm {
namespace {

// Two kinds of failure are kept apart: text that is not wholly a number, and a number outside the
// limits, which are inclusive.
TEST(ParseNumber, WholeNumbersWithinTheRangeOnly) {
  struct Case {
    std::string_view text;
    std::optional<int> expected;  // absent: an error
    std::string error = {};
  };
  // The twenty-digit case does not fit an int, yet it counts as out of range, since its text is a
  // proper number. Leading zeros are allowed, a plus sign and spaces are not.
  const Case cases[] = {
      {"1", 1},
      {"64", 64},
      {"007", 7},
      {"x", std::nullopt, "'x' is not a whole number"},
      {"", std::nullopt, "'' is not a whole number"},
      {"4x", std::nullopt, "'4x' is not a whole number"},
      {" 4", std::nullopt, "' 4' is not a whole number"},
      {"4 ", std::nullopt, "'4 ' is not a whole number"},
      {"+4", std::nullopt, "'+4' is not a whole number"},
      {"1.5", std::nullopt, "'1.5' is not a whole number"},
      {"0", std::nullopt, "'0' is out of range (1 to 64)"},
      {"-3", std::nullopt, "'-3' is out of range (1 to 64)"},
      {"65", std::nullopt, "'65' is out of range (1 to 64)"},
      {"99999999999999999999", std::nullopt, "'99999999999999999999' is out of range (1 to 64)"},
  };
  for (const Case& c : cases) {
    Result<int> got = parse_number<int>(c.text, 1, 64);
    if (c.expected) {
      // The assertion leaves the test before a missing value would be dereferenced.
      ASSERT_TRUE(got.ok()) << c.text << ": " << got.error().message;
      EXPECT_EQ(*got, *c.expected) << c.text;
    } else {
      ASSERT_FALSE(got.ok()) << c.text << " parsed";
      EXPECT_EQ(got.error().message, c.error) << c.text;
    }
  }
  // The full range of a type by default; a sign is no number of an unsigned one.
  EXPECT_EQ(*parse_number<uint64_t>("18446744073709551615"), UINT64_MAX);
  // One more than the largest value must fail and not wrap round to 0.
  EXPECT_FALSE(parse_number<uint64_t>("18446744073709551616").ok());
  // For an int, "-3" above is a number out of range; for an unsigned type the minus sign already
  // makes the text no number.
  EXPECT_EQ(parse_number<uint64_t>("-1").error().message, "'-1' is not a whole number");
}

// The target that the rows below write to. Its defaults differ from the values the tests expect
// after parsing, so a row that did not run shows up.
struct ToolArgs {
  size_t threads = 1;
  int level = 19;
  bool quick = false;
  std::vector<std::string> inputs;
};

// Each row joins a name to a function that applies the value to the target. The name holds the
// long form, the short letter (0 for none), the word for the value (empty when the option takes
// none) and the help text. The functions capture nothing and get the target as an argument, so one
// constant table serves every parse.
constexpr std::array<Option<ToolArgs>, 4> kToolOptions = {{
    {{"threads", 't', "N", "threads"},
     [](ToolArgs& a, std::string_view v) { return set_number(a.threads, v, size_t{1}, size_t{64}); }},
    {{"level", 0, "N", "level"},
     [](ToolArgs& a, std::string_view v) { return set_number(a.level, v, -7, 22); }},
    {{"quick", 'q', "", "quick"},
     [](ToolArgs& a, std::string_view) -> Status {
       // The value is ignored, since a row with an empty value word takes none.
       a.quick = true;
       return Ok{};
     }},
    {{"input", 0, "FILE", "an input (repeatable)"},
     [](ToolArgs& a, std::string_view v) -> Status {
       // Appending is what makes this option repeatable; the number rows overwrite, so there the
       // last value wins.
       a.inputs.emplace_back(v);
       return Ok{};
     }},
}};

TEST(ParseOptions, RowsSetTheTargetInOrderAndOperandsStayInTheirs) {
  // Covers the ways to give a value: after "=", as the next argument, and joined to the short
  // letter as in "-t2". The "--" is dropped and ends the options, so "--end" comes out as an
  // operand.
  const std::vector<std::string_view> args = {"out", "--threads=4", "-q",    "--input", "a",
                                              "mid", "--level",     "-3",    "--input", "b",
                                              "-t2", "--",          "--end"};
  ToolArgs a;
  auto operands = parse_options<ToolArgs>(args, kToolOptions, a);
  ASSERT_TRUE(operands.ok()) << operands.error().message;
  EXPECT_EQ(*operands, (std::vector<std::string_view>{"out", "mid", "--end"}));
  EXPECT_EQ(a.threads, 2u);  // the last one given
  EXPECT_EQ(a.level, -3);    // a value that begins with '-' is still the value
  EXPECT_TRUE(a.quick);
  EXPECT_EQ(a.inputs, (std::vector<std::string>{"a", "b"}));
}

TEST(ParseOptions, AValueARowCannotTakeIsAnErrorNamingTheOption) {
  struct Case {
    std::vector<std::string_view> args;
    std::string error;
  };
  // Errors name the long form even when the short one was typed, as for "-tx". "--threads=" gives
  // an empty value, which the row rejects, while "--threads" at the end has no value at all.
  // "--thread" is not taken as a shortening of "--threads".
  const Case cases[] = {
      {{"--threads", "x"}, "option '--threads': 'x' is not a whole number"},
      {{"-tx"}, "option '--threads': 'x' is not a whole number"},
      {{"--threads="}, "option '--threads': '' is not a whole number"},
      {{"--threads", "0"}, "option '--threads': '0' is out of range (1 to 64)"},
      {{"--level", "23"}, "option '--level': '23' is out of range (-7 to 22)"},
      {{"--threads"}, "option '--threads' needs a value"},
      {{"--quick=yes"}, "option '--quick' takes no value"},
      {{"--thread", "2"}, "unknown option '--thread'"},
      {{"-x"}, "unknown option '-x' (put -- before arguments that begin with -)"},
  };
  for (const Case& c : cases) {
    // A fresh target for each case, so that nothing set by an earlier one carries over.
    ToolArgs a;
    auto operands = parse_options<ToolArgs>(c.args, kToolOptions, a);
    ASSERT_FALSE(operands.ok()) << c.args.front() << " parsed";
    EXPECT_EQ(operands.error().message, c.error) << c.args.front();
  }
  // The hint names what the program calls its operands.
  const std::vector<std::string_view> dash = {"-maan"};
  // Here only the names are needed, without a target. The message quotes the whole argument, not
  // just its first letter.
  EXPECT_EQ(parse_arguments(dash, names_of<Option<ToolArgs>>(kToolOptions), "words")
                .error()
                .message,
            "unknown option '-maan' (put -- before words that begin with -)");
}

TEST(OptionsHelp, TheHelpColumnMovesOutForALongRowAndTakesMoreLines) {
  // Rows without a short letter are indented so that the long names line up. The help starts at
  // column 23, counted from 0.
  EXPECT_EQ(options_help(names_of<Option<ToolArgs>>(kToolOptions)),
            "  -t, --threads N      threads\n"
            "      --level N        level\n"
            "  -q, --quick          quick\n"
            "      --input FILE     an input (repeatable)\n");
  const OptionName wide[] = {{"english-time", 0, "FILE", "seconds"}, {"x", 'x', "", "ex"}};
  const HelpLine more[] = {{"OUT_DIR", "where the files go"}};
  // The longest row ends at column 25, so the help moves from 23 to 27, two spaces after it. The
  // extra line shares that column, though its label starts where the short letters do.
  EXPECT_EQ(options_help(wide, more),
            "      --english-time FILE  seconds\n"
            "  -x, --x                  ex\n"
            "  OUT_DIR                  where the files go\n");
}

TEST(UsageErrorText, NamesTheProgramAndItsHelp) {
  EXPECT_EQ(usage_error_text("kvm-lexicon", "unknown option '--x'"),
            "kvm-lexicon: unknown option '--x'\n"
            "Try 'kvm-lexicon --help' for more information.\n");
}

}  // namespace
}  // namespace kvm
