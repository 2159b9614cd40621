#include "util/lower_case.h"

#include <gtest/gtest.h>

namespace kvm {
namespace {

TEST(LowerCaseTest, SimpleMappingPerScalarValueAndRawBytesKept) {
  struct Case {
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"", ""},
      {"Station", "station"},
      {"RAILWAY Station", "railway station"},
      {"\xC3\x84iti \xC3\x96LJY", "\xC3\xA4iti \xC3\xB6ljy"},  // Äiti ÖLJY
      {"\xC3\x85land", "\xC3\xA5land"},                          // Åland
      {"\xCE\xA3\xCE\x9F\xCE\xA6\xCE\x99\xCE\x91", "\xCF\x83\xCE\xBF\xCF\x86\xCE\xB9\xCE\xB1"},  // ΣΟΦΙΑ
      {"already lower, 42!", "already lower, 42!"},
      // U+0130 (İ) has a length-changing full mapping; the simple one is i.
      {"\xC4\xB0", "i"},
      // Not UTF-8: the bytes stay as they are, the rest is still folded.
      {"A\xFF" "B\xC3", "a\xFF" "b\xC3"},
  };
  for (const Case& c : cases) EXPECT_EQ(lower_case(c.text), c.expected) << c.text;

  std::string reused = "left over";
  lower_case_into("KUU", reused);
  EXPECT_EQ(reused, "kuu");
}

}  // namespace
}  // namespace kvm
