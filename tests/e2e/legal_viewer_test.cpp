// The legal viewer in a real terminal: ctrl+l opens the licence over the
// whole screen, Tab goes through the four documents and back, the wheel and
// the arrow keys scroll (never past the last line), other keys do nothing,
// and Esc, ctrl+l or ctrl+c close it onto the screen that was there before.
// The documents shown are the texts under data/, which the program embeds.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/e2e/program_run.h"
#include "tests/e2e/screen_match.h"

namespace kvm::testing {
namespace {

struct Document {
  std::string file, title, label;
};
const Document kDocuments[] = {
    {"license.txt", "Kvorrimelatuna License Agreement", "License"},
    {"privacy.txt", "Privacy Policy", "Privacy"},
    {"sources.txt", "Attribution and Data Sources", "Sources"},
    {"verify.txt", "Verifying Your Download", "Verify"},
};

Rows document_lines(const Document& doc) {
  std::string text = read_all((std::filesystem::path(KVM_DOCS_DIR) / doc.file).string());
  Rows lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::string long_title(const Document& doc) {
  return " " + doc.title + "  ·  Tab: next document  ·  Esc: close ";
}

// A source line as the viewer shows it when it fits: its indentation kept,
// its words joined by single spaces, nothing for a blank line.
std::string shown_line(const std::string& line) {
  size_t lead = line.find_first_not_of(' ');
  if (lead == std::string::npos) return "";
  std::string out = line.substr(0, lead);
  bool first = true;
  size_t i = lead;
  while (i < line.size()) {
    size_t end = line.find(' ', i);
    if (end == std::string::npos) end = line.size();
    if (end > i) {
      if (!first) out += " ";
      out += line.substr(i, end - i);
      first = false;
    }
    i = end + 1;
  }
  return out;
}

// The whole 80x24 viewer on `doc` scrolled to `first`: none of the texts has
// a line longer than the 78 inner columns, so each line is one row.
Rows viewer_screen(const Document& doc, size_t first) {
  Rows lines;
  for (const std::string& line : document_lines(doc)) lines.push_back(shown_line(line));
  Rows rows = {top_border(long_title(doc), 80)};
  for (size_t i = first; i < first + 22; ++i) {
    std::string line = i < lines.size() ? lines[i] : "";
    rows.push_back("│" + line + repeat(" ", 78 - char_count(line)) + "│");
  }
  rows.push_back("└" + repeat("─", 78) + "┘");
  return rows;
}

void wheel(TmuxSession& tmux, int code, int times) {
  std::string reports;
  for (int i = 0; i < times; ++i) reports += "\x1b[<" + std::to_string(code) + ";40;12M";
  tmux.send_bytes(reports);
}

TEST(LegalViewer, OpensOnTheLicenceCyclesScrollsAndClosesOntoTheSameScreen) {
  for (const Document& doc : kDocuments) {
    ASSERT_GT(document_lines(doc).size(), 30u) << doc.file;
    for (const std::string& line : document_lines(doc)) {
      ASSERT_LE(char_count(line), 78u) << doc.file << ": " << line;
      ASSERT_EQ(line.find('\t'), std::string::npos) << doc.file << ": " << line;
    }
    ASSERT_EQ(document_lines(doc)[0], doc.title) << doc.file;
  }
  ProgramRun run;
  ASSERT_TRUE(run.interface_up());
  ASSERT_TRUE(run.search("talo"));
  ASSERT_TRUE(run.tmux.wait_for_text("(noun)"));
  run.tmux.send_keys({"Tab", "Down"});  // something to come back to
  ASSERT_TRUE(run.tmux.wait_for_text("> talo elää"));
  const Rows before = run.settled_screen();

  run.tmux.send_keys({"C-l"});
  EXPECT_TRUE(await_screen(run.tmux, viewer_screen(kDocuments[0], 0)));
  EXPECT_EQ(run.tmux.styled_screen().area_fg(0, 0, 80, 24), "default");

  // The wheel scrolls the text wherever the pointer is; so do Up and Down.
  wheel(run.tmux, 65, 3);
  EXPECT_TRUE(await_screen(run.tmux, viewer_screen(kDocuments[0], 3)));
  run.tmux.send_keys({"Down", "Down"});
  EXPECT_TRUE(await_screen(run.tmux, viewer_screen(kDocuments[0], 5)));
  wheel(run.tmux, 64, 1);
  run.tmux.send_keys({"Up"});
  EXPECT_TRUE(await_screen(run.tmux, viewer_screen(kDocuments[0], 3)));

  // Letters, Backspace and Enter do nothing here; the wheel that follows
  // shows that they were read.
  run.tmux.send_text("xyz");
  run.tmux.send_keys({"BSpace", "Enter", "C-f"});
  wheel(run.tmux, 65, 1);
  EXPECT_TRUE(await_screen(run.tmux, viewer_screen(kDocuments[0], 4)));

  // Scrolling far down stops where the last line is on the last row.
  const size_t last = document_lines(kDocuments[0]).size() - 22;
  wheel(run.tmux, 65, 300);
  EXPECT_TRUE(await_screen(run.tmux, viewer_screen(kDocuments[0], last)));
  wheel(run.tmux, 64, 1);
  EXPECT_TRUE(await_screen(run.tmux, viewer_screen(kDocuments[0], last - 1)));

  // Tab: each document from its top, then the licence again.
  for (int i : {1, 2, 3, 0}) {
    run.tmux.send_keys({"Tab"});
    EXPECT_TRUE(await_screen(run.tmux, viewer_screen(kDocuments[i], 0))) << kDocuments[i].file;
    wheel(run.tmux, 65, 2);
    EXPECT_TRUE(await_screen(run.tmux, viewer_screen(kDocuments[i], 2))) << kDocuments[i].file;
  }

  run.tmux.send_keys({"Escape"});
  EXPECT_TRUE(await_screen(run.tmux, before));
  StyledScreen s = run.tmux.styled_screen();
  EXPECT_EQ(border(s, kInflections), "cyan") << s.describe();  // the focus is kept
  EXPECT_TRUE(s.style(3, 17).reverse) << s.describe_row(17);

  // ctrl+l opens it again at the top of the licence and closes it as well;
  // ctrl+c closes it too, and only a second ctrl+c quits.
  run.tmux.send_keys({"C-l"});
  EXPECT_TRUE(await_screen(run.tmux, viewer_screen(kDocuments[0], 0)));
  run.tmux.send_keys({"C-l"});
  EXPECT_TRUE(await_screen(run.tmux, before));
  run.tmux.send_keys({"C-l"});
  EXPECT_TRUE(await_screen(run.tmux, viewer_screen(kDocuments[0], 0)));
  run.tmux.send_keys({"C-c"});
  EXPECT_TRUE(await_screen(run.tmux, before));
  run.tmux.send_keys({"C-c"});
  ASSERT_TRUE(run.ended());
  EXPECT_NE(run.tmux.screen_text().find("status=0"), std::string::npos);
}

TEST(LegalViewer, ClicksOnTheCoveredPanesDoNothing) {
  ProgramRun run;
  ASSERT_TRUE(run.interface_up());
  ASSERT_TRUE(run.search("talo"));
  ASSERT_TRUE(run.tmux.wait_for_text("(noun)"));
  const Rows before = run.settled_screen();
  run.tmux.send_keys({"C-l"});
  ASSERT_TRUE(await_screen(run.tmux, viewer_screen(kDocuments[0], 0)));
  // Where a matches row, an inflections row, a link and the entry's top
  // border were.
  for (auto [col, row] : {std::pair{5, 5}, {5, 17}, {36, 6}, {50, 0}}) {
    run.tmux.mouse(0, col, row, true);
    run.tmux.mouse(0, col, row, false);
  }
  wheel(run.tmux, 65, 1);
  EXPECT_TRUE(await_screen(run.tmux, viewer_screen(kDocuments[0], 1)));
  run.tmux.send_keys({"Escape"});
  EXPECT_TRUE(await_screen(run.tmux, before));
  EXPECT_FALSE(file_exists(run.exe_layout()));
  EXPECT_TRUE(run.quit_cleanly());
}

TEST(LegalViewer, TitleFitsTheWidth) {
  struct Case {
    int width;
    int tabs;  // Tab presses after opening
    std::string title;
  };
  const Case cases[] = {
      {80, 0, " Kvorrimelatuna License Agreement  ·  Tab: next document  ·  Esc: close "},
      {74, 0, " Kvorrimelatuna License Agreement  ·  Tab: next document  ·  Esc: close "},
      {73, 0, " Kvorrimelatuna License Agreement  ·  Tab  ·  Esc "},
      {60, 0, " Kvorrimelatuna License Agreement  ·  Tab  ·  Esc "},
      {40, 0, " License "},
      {56, 1, " Privacy Policy  ·  Tab: next document  ·  Esc: close "},
      {55, 1, " Privacy Policy  ·  Tab  ·  Esc "},
      {30, 3, " Verify "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("width " + std::to_string(c.width) + ", document " + std::to_string(c.tabs));
    ProgramRun run(KVM_FIXTURE_EXE, c.width, 10);
    ASSERT_TRUE(run.interface_up());
    run.tmux.send_keys({"C-l"});
    for (int i = 0; i < c.tabs; ++i) run.tmux.send_keys({"Tab"});
    const Document& doc = kDocuments[c.tabs];
    Rows got = await_rows(run.tmux, [&](const Rows& r) {
      return r.size() > 1 && r[0] == top_border(c.title, c.width) &&
             char_slice(r[1], 0, 1 + char_count(doc.title)) == "│" + doc.title;
    });
    ASSERT_GT(got.size(), 1u);
    EXPECT_EQ(got[0], top_border(c.title, c.width));
    EXPECT_EQ(char_slice(got[1], 0, 1 + char_count(doc.title)), "│" + doc.title);
    run.tmux.send_keys({"Escape"});  // closes the viewer; the next one quits
    ASSERT_TRUE(run.tmux.wait_for_text(" matches "));
    EXPECT_TRUE(run.quit_cleanly());
  }
}

}  // namespace
}  // namespace kvm::testing
