// The README's command-line section as a test: every example in it is run
// by sh with the program (on the embedded lexicon) first on PATH, and must
// print what the README shows, standard error with standard output, and
// end with the exit status the README gives in brackets. In the README's
// output, "..." alone on a line stands for any lines (none too), and at the
// end of a line for the rest of that line.
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/program_run.h"
#include "tests/e2e/tmux_session.h"

namespace kvm::testing {
namespace {

struct Example {
  std::string command;
  std::vector<std::string> output;
  std::optional<int> status;  // none: the README gives no status
};

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t end = std::min(text.find('\n', pos), text.size());
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  return lines;
}

// The examples of the section under `title`: the code blocks (lines
// indented by four, with the blank lines between them), each "$ " line
// beginning an example.
std::vector<Example> examples_of(const std::string& readme, const std::string& title) {
  const size_t start = readme.find("\n## " + title + "\n");
  if (start == std::string::npos) return {};
  const size_t end = readme.find("\n## ", start + 1);
  const std::vector<std::string> lines = lines_of(readme.substr(start, end - start));
  std::vector<Example> examples;
  bool in_block = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.starts_with("    ")) {
      const std::string text = line.substr(4);
      if (text.starts_with("$ ")) {
        examples.push_back({text.substr(2), {}, std::nullopt});
      } else if (examples.empty() || !in_block) {
        examples.push_back({"", {text}, std::nullopt});  // output without a command
      } else {
        examples.back().output.push_back(text);
      }
      in_block = true;
    } else if (line.empty() && in_block) {
      // A blank line inside a block, when an indented line follows.
      size_t next = i + 1;
      while (next < lines.size() && lines[next].empty()) ++next;
      if (next < lines.size() && lines[next].starts_with("    ")) {
        for (size_t k = i; k < next; ++k) examples.back().output.push_back("");
        i = next - 1;
      } else {
        in_block = false;
      }
    } else {
      in_block = false;
    }
  }
  const std::regex status_line(R"(\[exit status ([0-9]+)\])");
  for (Example& e : examples) {
    std::smatch m;
    if (!e.output.empty() && std::regex_match(e.output.back(), m, status_line)) {
      e.status = std::stoi(m[1].str());
      e.output.pop_back();
    }
  }
  return examples;
}

// Whether `got` from line j on matches `want` from line i on.
bool lines_match(const std::vector<std::string>& want, size_t i, const std::vector<std::string>& got,
                 size_t j) {
  if (i == want.size()) return j == got.size();
  if (want[i] == "...") {
    for (size_t k = j; k <= got.size(); ++k)
      if (lines_match(want, i + 1, got, k)) return true;
    return false;
  }
  if (j == got.size()) return false;
  const std::string& w = want[i];
  const bool same = w.size() > 3 && w.ends_with("...")
                        ? got[j].starts_with(w.substr(0, w.size() - 3))
                        : got[j] == w;
  return same && lines_match(want, i + 1, got, j + 1);
}

TEST(ReadmeExamples, MatcherTakesEllipsesForLinesAndLineEnds) {
  const std::vector<std::string> got = {"a", "b", "c d e", "f"};
  EXPECT_TRUE(lines_match({"a", "...", "f"}, 0, got, 0));
  EXPECT_TRUE(lines_match({"...", "c d...", "f"}, 0, got, 0));
  EXPECT_TRUE(lines_match({"a", "b", "...", "c d e", "f", "..."}, 0, got, 0));
  EXPECT_FALSE(lines_match({"a", "c d e", "f"}, 0, got, 0));
  EXPECT_FALSE(lines_match({"a", "...", "x"}, 0, got, 0));
  EXPECT_FALSE(lines_match({"a", "b", "c d e"}, 0, got, 0));
  EXPECT_FALSE(lines_match({"a", "b", "c e...", "f"}, 0, got, 0));
}

TEST(ReadmeExamples, TheCommandLineSectionPrintsWhatItShows) {
  const std::vector<Example> examples =
      examples_of(read_all(KVM_README), "Looking words up from the command line");
  ASSERT_GE(examples.size(), 8u) << "the README's examples were not found";

  TempDir dir;
  private_copy(dir, KVM_PROGRAM_EXE, "bin");
  for (const Example& e : examples) {
    SCOPED_TRACE("$ " + e.command);
    ASSERT_FALSE(e.command.empty()) << "output without a command: " << e.output.front();
    ASSERT_TRUE(e.status.has_value()) << "the README gives no [exit status N]";
    int status = -1;
    const std::string out = run_capture(
        "cd " + shell_quote(dir.path()) + " && HOME=" + shell_quote(dir.path()) +
            " PATH=" + shell_quote(dir.path() + "/bin") + ":\"$PATH\" sh -c " +
            shell_quote(e.command) + " 2>&1",
        &status);
    EXPECT_EQ(status, *e.status);
    const std::vector<std::string> got = lines_of(out);
    EXPECT_TRUE(lines_match(e.output, 0, got, 0)) << "printed:\n" << out;
  }
}

}  // namespace
}  // namespace kvm::testing
