/*
 * Pins how an error and its chain of causes are built, printed and carried. Errors are made
 * directly or through context(), then their message, their causes and the text of format_report()
 * are compared exactly, so that a changed space or line feed fails. The last test covers Result,
 * which is made from either a plain value or an Error.
 */
#include "util/error.h"

#include <gtest/gtest.h>

namespace kvm {
namespace {

TEST(ErrorTest, ContextPutsWrappedErrorFirstAmongCauses) {
  Error inner("bad utf8 in pos table",
              {"invalid utf-8 sequence of 1 bytes from index 0"});
  // The inner message moves to the front of the causes and the inner causes follow it, so the list
  // runs from the outermost cause to the innermost.
  Error outer = context("parsing glosses.bin header", inner);
  EXPECT_EQ(outer.message, "parsing glosses.bin header");
  EXPECT_EQ(outer.causes,
            (std::vector<std::string>{
                "bad utf8 in pos table",
                "invalid utf-8 sequence of 1 bytes from index 0"}));
}

TEST(ErrorTest, ReportFormat) {
  struct Case {
    Error err;
    std::string expected;
  };
  // A single cause is printed without a number; two or more are numbered from 0.
  const Case cases[] = {
      {Error("invalid fst: FST error"), "Error: invalid fst: FST error\n"},
      {Error("parsing glosses.bin header", {"bad magic"}),
       "Error: parsing glosses.bin header\n\nCaused by:\n    bad magic\n"},
      {Error("parsing glosses.bin header",
             {"bad utf8 in pos table",
              "invalid utf-8 sequence of 1 bytes from index 0"}),
       "Error: parsing glosses.bin header\n\nCaused by:\n"
       "    0: bad utf8 in pos table\n"
       "    1: invalid utf-8 sequence of 1 bytes from index 0\n"},
      // Multi-line causes continue at the column where their text began.
      {Error("top", {"line one\nline two"}),
       "Error: top\n\nCaused by:\n    line one\n    line two\n"},
      {Error("top", {"a\nb", "c"}),
       "Error: top\n\nCaused by:\n    0: a\n       b\n    1: c\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_report(c.err), c.expected) << c.err.message;
  }
}

TEST(ErrorTest, ReportNumbersStayRightAlignedPastTen) {
  Error e("top");
  // Eleven causes are the fewest that bring in a two-digit number, 10.
  for (int i = 0; i < 11; ++i) e.causes.push_back("c" + std::to_string(i));
  std::string r = format_report(e);
  // The leading line feed fixes the indent: four spaces before 9 but three before 10, so the
  // colons line up.
  EXPECT_NE(r.find("\n    9: c9\n   10: c10\n"), std::string::npos) << r;
}

TEST(ResultTest, HoldsValueOrError) {
  Result<int> good = 7;
  Result<int> bad = Error("nope");
  ASSERT_TRUE(good.ok());
  EXPECT_EQ(*good, 7);
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().message, "nope");
}

}  // namespace
}  // namespace kvm
