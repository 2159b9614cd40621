// The key table against everything that lists the keys: --help prints it,
// the key help overlay (F1) shows it wrapped to the screen, the manual
// page's KEYS AND MOUSE section has an entry for every row in its order, and
// the README's key list is --help's. So the four cannot drift apart.
#include "app/key_help.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/cli.h"
#include "app/frame.h"
#include "app/help_viewer.h"
#include "tests/support/lexicon.h"
#include "tui/buffer.h"
#include "util/utf8.h"

namespace kvm {
namespace {

std::string source_file(const std::string& relative) {
  std::ifstream in(std::string(KVM_SOURCE_DIR) + "/" + relative, std::ios::binary);
  EXPECT_TRUE(in) << relative;
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t pos = 0; pos < text.size();) {
    const size_t end = std::min(text.find('\n', pos), text.size());
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  return lines;
}

TEST(KeyHelp, RowsAreWellFormedAndWrapBehindTheLongestKeys) {
  std::set<std::string_view> keys;
  for (const KeyHelp& row : key_help()) {
    EXPECT_TRUE(keys.insert(row.keys).second) << row.keys << " twice";
    EXPECT_FALSE(row.action.empty()) << row.keys;
    EXPECT_NE(row.action.back(), '.') << row.keys;
  }
  for (std::string_view k : {"F1", "alt+Left, alt+Right", "ctrl+y", "ctrl+t", "PageUp, PageDown",
                             "ctrl+u", "Esc, ctrl+c", "ctrl+z"})
    EXPECT_TRUE(keys.contains(k)) << k;
  for (const std::string& line : lines_of(key_help_text()))
    EXPECT_LE(line.size(), 80u) << line;  // ASCII: bytes are columns

  const KeyHelp rows[] = {{"k", "one two three four five six"},
                          {"a key longer than nineteen", "first line\nsecond"}};
  EXPECT_EQ(key_help_text(rows, 46),
            "  k                           one two three\n"
            "                              four five six\n"
            "  a key longer than nineteen  first line\n"
            "                              second\n");
}

TEST(KeyHelp, HelpPrintsTheTable) {
  EXPECT_NE(help_text().find("\nKeys and mouse of the full-screen program:\n" + key_help_text()),
            std::string::npos)
      << help_text();
}

TEST(KeyHelp, TheOverlayShowsTheTableWrappedToTheScreen) {
  for (uint16_t width : {80, 50}) {
    SCOPED_TRACE(width);
    App app = make_app(testing::fixture_lexicon(), LayoutConfig{});
    kvm::apply(app, action::InsertText{"talo"});
    kvm::apply(app, action::Help{});
    ViewState view;
    tui::Buffer buf(tui::Rect{0, 0, width, 100});
    tui::Frame frame{buf};
    compose_frame(frame, app, view);
    const std::vector<std::string> shown = tui::buffer_lines(buf);
    const std::vector<std::string> want = lines_of(key_help_text(key_help(), width - 2u));
    EXPECT_EQ(help_viewer_lines(width), want);
    ASSERT_GT(shown.size(), want.size() + 1);
    for (size_t i = 0; i < want.size(); ++i) {
      const std::string& row = shown[i + 1];
      // Between the borders, the line and the blanks after it.
      const size_t from = byte_offset_of_chars(row, 1);
      const std::string inner = row.substr(from, byte_offset_of_chars(row, width - 1u) - from);
      EXPECT_EQ(inner.substr(0, want[i].size()), want[i]) << i;
    }
    EXPECT_NE(shown[0].find(width >= 40 ? "Keys and mouse" : "keys"), std::string::npos);
    EXPECT_EQ(shown[1].find("talo"), std::string::npos);  // nothing of the search beneath
    EXPECT_EQ(view.matches_area, tui::Rect{});
  }
}

// The tag of a .TP entry as man shows it: the macro and font changes
// dropped, the alternating macros' parts joined.
std::string man_tag(std::string line) {
  line = std::regex_replace(line, std::regex(R"(^\.(B|I|BR|IR|RB|RI)\s+)"), "");
  line = std::regex_replace(line, std::regex(R"(\\f[BIRP])"), "");
  line = std::regex_replace(line, std::regex(R"(\\-)"), "-");
  std::string out;
  for (char c : line)
    if (c != '"') out += c;
  return std::regex_replace(out, std::regex(R"( , +)"), ", ");
}

TEST(KeyHelp, TheManualPageHasAnEntryForEveryRowInOrder) {
  const std::string page = source_file("doc/kvorrimelatuna.1.in");
  const size_t start = page.find("\n.SH KEYS AND MOUSE\n");
  ASSERT_NE(start, std::string::npos);
  const std::vector<std::string> lines =
      lines_of(page.substr(start, page.find("\n.SH ", start + 1) - start));
  std::vector<std::string> tags;
  for (size_t i = 0; i + 1 < lines.size(); ++i)
    if (lines[i].starts_with(".TP")) tags.push_back(man_tag(lines[i + 1]));
  std::vector<std::string> keys;
  for (const KeyHelp& row : key_help()) keys.emplace_back(row.keys);
  EXPECT_EQ(tags, keys);
}

TEST(KeyHelp, TheReadmeListsTheKeysAsTheHelpPrintsThem) {
  std::string block;
  for (const std::string& line : lines_of(key_help_text())) block += "  " + line + "\n";
  EXPECT_NE(source_file("README.md").find("\n\n" + block + "\n"), std::string::npos)
      << "README.md should list the keys as a block of their own:\n" << block;
}

}  // namespace
}  // namespace kvm
