// A reader's conveniences in a real terminal: back and forward through the
// entries chosen (keys and the mouse's side buttons), the query edited at
// its cursor, paging the entry, copying with OSC 52 (read from the raw
// output), a pasted sentence read word by word, the key help overlay, and
// study lists through a pipe.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/e2e/program_run.h"
#include "tests/e2e/screen_match.h"

namespace kvm::testing {
namespace {

constexpr int kBack = 128;  // SGR codes of the side buttons
constexpr int kForward = 129;

void click(TmuxSession& tmux, int col, int row, int button = 0) {
  tmux.mouse(button, col, row, true);
  tmux.mouse(button, col, row, false);
}

// The entry pane's first inner rows (the pane starts at column 32).
::testing::AssertionResult entry_starts(const ProgramRun& run, const Rows& want) {
  return await_region(run.tmux, 33, 1, 46, want);
}

// The search box's line (the region's trailing blanks are dropped).
::testing::AssertionResult query_is(const ProgramRun& run, const std::string& text) {
  return await_region(run.tmux, 1, 1, 30, {text.empty() ? ">" : "> " + text});
}

std::string base64_decode(const std::string& in) {
  static const std::string kDigits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  uint32_t acc = 0;
  int bits = 0;
  for (char c : in) {
    const size_t d = kDigits.find(c);
    if (d == std::string::npos) break;  // padding
    acc = acc << 6 | static_cast<uint32_t>(d);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((acc >> bits) & 0xFF);
    }
  }
  return out;
}

// The texts of the OSC 52 sequences in `raw`, in order.
std::vector<std::string> clipboard_texts(const std::string& raw) {
  std::vector<std::string> out;
  const std::string start = "\x1b]52;c;";
  for (size_t at = raw.find(start); at != std::string::npos; at = raw.find(start, at + 1)) {
    const size_t from = at + start.size();
    const size_t end = raw.find("\x1b\\", from);
    if (end == std::string::npos) break;
    out.push_back(base64_decode(raw.substr(from, end - from)));
  }
  return out;
}

TEST(ReaderEndToEnd, BackAndForwardBringTheEntryBackWithItsScroll) {
  ProgramRun run(KVM_FIXTURE_EXE, 80, 8);
  ASSERT_TRUE(run.interface_up());
  ASSERT_TRUE(run.search("talo"));
  ASSERT_TRUE(entry_starts(run, {"talo", "", "(noun)"}));
  run.tmux.send_keys({"C-Down", "C-Down"});
  ASSERT_TRUE(entry_starts(run, {"(noun)", "- building", "- farm, homestead",
                                 "- house (building meant to serve as a human"}));

  click(run.tmux, 36, 4);  // the link "house"
  ASSERT_TRUE(entry_starts(run, {"house", "", "(noun)"}));
  ASSERT_TRUE(query_is(run, "house"));

  run.tmux.send_keys({"M-Left"});
  EXPECT_TRUE(query_is(run, "talo"));
  EXPECT_TRUE(entry_starts(run, {"(noun)", "- building"}));  // the same scroll
  run.tmux.send_keys({"M-Right"});
  EXPECT_TRUE(query_is(run, "house"));
  EXPECT_TRUE(entry_starts(run, {"house"}));

  // The mouse's side buttons do the same, wherever the pointer is.
  click(run.tmux, 5, 5, kBack);
  EXPECT_TRUE(query_is(run, "talo"));
  click(run.tmux, 60, 2, kForward);
  EXPECT_TRUE(query_is(run, "house"));
  EXPECT_TRUE(run.quit_cleanly());
}

TEST(ReaderEndToEnd, TheQueryIsEditedAtItsCursor) {
  ProgramRun run;
  ASSERT_TRUE(run.interface_up());
  ASSERT_TRUE(run.search("talo"));
  run.tmux.send_keys({"Left", "Left"});
  // The cursor's cell, the "l", is reversed.
  const StyledScreen s = await_styled(run.tmux, [](const StyledScreen& s) {
    return s.style(5, 1).reverse && !s.style(7, 1).reverse;
  });
  EXPECT_TRUE(s.style(5, 1).reverse) << s.describe_row(1);
  run.tmux.send_text("x");
  EXPECT_TRUE(query_is(run, "taxlo"));
  run.tmux.send_keys({"Home"});
  run.tmux.send_text("k");
  EXPECT_TRUE(query_is(run, "ktaxlo"));
  run.tmux.send_keys({"End", "BSpace", "C-w"});
  EXPECT_TRUE(query_is(run, ""));
  ASSERT_TRUE(run.search("kuu ja talo"));
  run.tmux.send_keys({"C-w"});
  EXPECT_TRUE(query_is(run, "kuu ja"));
  run.tmux.send_keys({"C-u"});
  EXPECT_TRUE(query_is(run, ""));
  EXPECT_TRUE(run.tmux.wait_for_text("(type to search, Tab to switch)"));
  EXPECT_TRUE(run.quit_cleanly());
}

TEST(ReaderEndToEnd, PageDownAndPageUpMoveTheEntryByAPage) {
  ProgramRun run(KVM_FIXTURE_EXE, 80, 8);  // the entry pane shows 6 lines
  ASSERT_TRUE(run.interface_up());
  ASSERT_TRUE(run.search("talo"));
  ASSERT_TRUE(entry_starts(run, {"talo", "", "(noun)"}));
  run.tmux.send_keys({"NPage"});
  EXPECT_TRUE(entry_starts(run, {"- house (building meant to serve as a human", "  abode)"}));
  run.tmux.send_keys({"PPage"});
  EXPECT_TRUE(entry_starts(run, {"talo", "", "(noun)"}));
  EXPECT_TRUE(run.quit_cleanly());
}

TEST(ReaderEndToEnd, TheCopyKeysSendTheEntryAndTheHeadwordWithOsc52) {
  ProgramRun run;
  ASSERT_TRUE(run.interface_up());
  const std::string raw = run.home.path() + "/raw";
  run.tmux.pipe_output(raw);
  ASSERT_TRUE(run.search("talo"));
  run.tmux.send_keys({"C-y"});
  EXPECT_TRUE(run.tmux.wait_for_text("entry (copied to the clipboard)"));
  run.tmux.send_keys({"C-o"});
  EXPECT_TRUE(run.tmux.wait_for_text("entry (headword copied to the clipboard)"));
  run.tmux.send_keys({"Down"});  // the next action: the title is the usual one
  EXPECT_TRUE(run.tmux.wait_for_text("entry (ctrl+f or click here to fullscreen)"));
  run.tmux.send_keys({"Up", "C-t", "C-y"});
  EXPECT_TRUE(run.tmux.wait_for_text("entry (copied to the clipboard)"));
  EXPECT_TRUE(run.quit_cleanly());

  // The entry's text is what the command line prints for the word, the
  // whole tree as the pane shows it (--expand), or, after ctrl+t, the
  // compact entry.
  const std::vector<std::string> copied = clipboard_texts(read_all(raw));
  ASSERT_EQ(copied.size(), 3u);
  EXPECT_EQ(copied[0], run_capture(shell_quote(run.exe) + " --expand talo </dev/null"));
  EXPECT_EQ(copied[1], "talo");
  EXPECT_EQ(copied[2], run_capture(shell_quote(run.exe) + " talo </dev/null"));
}

TEST(ReaderEndToEnd, APastedSentenceIsReadWordByWord) {
  ProgramRun run;
  ASSERT_TRUE(run.interface_up());
  const std::string file = run.home.path() + "/paste";
  std::ofstream(file) << "Talo on kuusi.";
  run.tmux.paste_file(file);
  EXPECT_TRUE(await_region(run.tmux, 1, 4, 30,
                           {"> Talo \u2192 talo  building", "  on \u2192 olla  to be",
                            "  kuusi  six"}));
  EXPECT_TRUE(await_region(run.tmux, 0, 3, 32, {top_border(" words of the text ", 32)}));
  EXPECT_TRUE(await_region(run.tmux, 0, 15, 32, {top_border(" headwords ", 32)}));
  EXPECT_TRUE(entry_starts(run, {"(no matches) for the whole text", "talo"}));
  // The next word's entry, then the headwords "on" may stand for, and Enter
  // on one searches it alone.
  run.tmux.send_keys({"Down"});
  EXPECT_TRUE(entry_starts(run, {"(no matches) for the whole text", "olla"}));
  run.tmux.send_keys({"Tab", "Down"});
  EXPECT_TRUE(entry_starts(run, {"(no matches) for the whole text", "on"}));
  run.tmux.send_keys({"Enter"});
  EXPECT_TRUE(query_is(run, "on"));
  EXPECT_TRUE(entry_starts(run, {"on", "", "(verb)"}));
  EXPECT_TRUE(run.quit_cleanly());
}

TEST(ReaderEndToEnd, F1ShowsTheKeysAndEscClosesThem) {
  ProgramRun run;
  ASSERT_TRUE(run.interface_up());
  ASSERT_TRUE(run.search("talo"));
  run.tmux.send_keys({"F1"});
  EXPECT_TRUE(await_region(run.tmux, 0, 0, 80, {top_border(" Keys and mouse  \u00b7  Esc or F1: close ", 80)}));
  EXPECT_TRUE(run.tmux.wait_for_text("  alt+Left, alt+Right    back and forward through the entries chosen"));
  run.tmux.send_keys({"NPage"});  // the rest of the list
  EXPECT_TRUE(run.tmux.wait_for_text("  F1                     this list of keys (Esc closes it)"));
  EXPECT_TRUE(run.tmux.wait_for_text("  drag a border          resize the panes"));
  run.tmux.send_keys({"Escape"});
  EXPECT_TRUE(query_is(run, "talo"));
  EXPECT_TRUE(entry_starts(run, {"talo", "", "(noun)"}));
  EXPECT_FALSE(run.tmux.dead());
  EXPECT_TRUE(run.quit_cleanly());
}

TEST(ReaderEndToEnd, StudyListsThroughAPipe) {
  const std::string text = "Talo on kuusi. Talossa on kuusi kerrosta.\n";
  TempDir dir;
  const std::string in = dir.path() + "/text";
  std::ofstream(in) << text;
  int status = -1;
  const std::string exe = shell_quote(KVM_FIXTURE_EXE);
  EXPECT_EQ(run_capture("cat " + shell_quote(in) + " | " + exe + " --text", &status),
            "Talo\ttalo\tnominative singular\tbuilding\n"
            "on\tolla\tthird-person singular present indicative\tto be\n"
            "kuusi\tkuusi\tnominative singular\tsix\n"
            "Talossa\ttalo\tinessive singular\tbuilding\n"
            "kerrosta\t\t\t\n");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(run_capture(exe + " --text --count --json " + shell_quote(in), &status),
            R"({"word":"Talo","base":"talo","form":"nominative singular","gloss":"building","count":1})" "\n"
            R"({"word":"on","base":"olla","form":"third-person singular present indicative",)"
            R"("gloss":"to be","count":2})" "\n"
            R"({"word":"kuusi","base":"kuusi","form":"nominative singular","gloss":"six","count":2})" "\n"
            R"({"word":"Talossa","base":"talo","form":"inessive singular",)"
            R"("gloss":"building","count":1})" "\n"
            R"({"word":"kerrosta","base":"","form":"","gloss":"","count":1})" "\n");
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace kvm::testing
