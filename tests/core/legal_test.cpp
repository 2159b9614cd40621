/*
 * Follows the legal documents from the text files in the source tree to the drawn viewer. The
 * table from legal_documents() is compared with those files and checked for its plain-text shape;
 * wrap_legal_text and legal_viewer_title are tested alone and then through draw_legal_viewer.
 * Tests pick documents by their position in the table, so its order is part of what is fixed here.
 * The scroll position is the only state that a draw hands on to the next one.
 */
#include "core/legal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tui/buffer.h"
#include "tui/terminal.h"
#include "util/utf8.h"

namespace kvm {
namespace {

using Lines = std::vector<std::string>;

TEST(WrapLegalText, Cases) {
  // Fifteen words of 4 and fourteen spaces make 74 characters; " wxyz" brings that to 79, one more
  // than the 78 allowed.
  const std::string words15 =
      "abcd abcd abcd abcd abcd abcd abcd abcd abcd abcd abcd abcd abcd abcd abcd";
  struct Case {
    const char* name;
    std::string text;
    uint16_t width;
    Lines expected;
  };
  // A line's leading whitespace is repeated on its continuation lines and uses up room: at width 5
  // an indent of 2 leaves 3, so "abcdefghij" is cut into abc, def, ghi and j, and the next word
  // still joins the j. Where the indent would leave too little it is dropped, as at width 3. A
  // long word starts on a line of its own even if the line before has room, and a word that fills
  // its last piece exactly adds no empty line.
  const Case cases[] = {
      {"79 characters at 78 break before the last word", words15 + " wxyz", 78,
       {words15, "wxyz"}},
      {"79 characters with an indent continue behind it", "  " + words15 + " ef", 78,
       {"  " + words15, "  ef"}},
      {"fits exactly", "ab cd", 5, {"ab cd"}},
      {"indent kept at width 4", "  ab cd", 4, {"  ab", "  cd"}},
      {"indent dropped at width 3", "  ab cd", 3, {"ab", "cd"}},
      {"tab lead kept verbatim", "\tab cd", 4, {"\tab", "\tcd"}},
      {"long word cut behind the indent, remainder joined", "  abcdefghij k", 5,
       {"  abc", "  def", "  ghi", "  j k"}},
      {"long word cut without indent", "abcdefg h", 3, {"abc", "def", "g h"}},
      {"long word after a short one", "ab cdefgh", 4, {"ab", "cdef", "gh"}},
      {"word as long as a multiple of the room", "abcdef", 3, {"abc", "def"}},
      {"cut counts characters, not bytes", "ääääää ö", 4, {"ääää", "ää ö"}},
      {"whitespace runs collapse", "a   b  \t c   ", 20, {"a b c"}},
      {"CRLF line ends", "ab\r\ncd\r\n", 10, {"ab", "cd"}},
      {"trailing line feed starts no line", "ab\n", 10, {"ab"}},
      {"two trailing line feeds", "ab\n\n", 10, {"ab", ""}},
      {"no final line feed", "ab\ncd", 10, {"ab", "cd"}},
      {"blank lines stay", "a\n\n   \nb", 10, {"a", "", "", "b"}},
      {"width 0 is width 1", "ab c", 0, {"a", "b", "c"}},
      {"width 1", "  ab c", 1, {"a", "b", "c"}},
      {"empty text", "", 10, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(wrap_legal_text(c.text, c.width), c.expected);
  }
}

// Runs the real texts through widths narrower than many words, where only cutting keeps a line
// within the limit. The measure is characters, as a byte count would be too high for non-ASCII
// text.
TEST(WrapLegalText, NoLineExceedsTheWidth) {
  for (const LegalDocument& doc : legal_documents()) {
    for (uint16_t width : {1, 2, 3, 7, 20, 38, 78, 200}) {
      for (const std::string& line : wrap_legal_text(doc.text, width)) {
        EXPECT_LE(char_count(line), width) << doc.label << " at " << width << ": " << line;
      }
    }
  }
}

// The longest title that fits is taken, and fitting means its length plus 2 for the corners. For
// document 0 the full title needs 72 + 2 = 74 and the short one 50 + 2 = 52. The label is the last
// resort and is returned without a fit check, even at width 0.
TEST(LegalViewerTitle, ChosenByWidth) {
  const auto& docs = legal_documents();
  struct Case {
    uint8_t doc;
    uint16_t width;
    const char* expected;
  };
  const Case cases[] = {
      {0, 80, " Kvorrimelatuna License Agreement  \u00B7  Tab: next document  \u00B7  Esc: close "},
      {0, 74, " Kvorrimelatuna License Agreement  \u00B7  Tab: next document  \u00B7  Esc: close "},
      {0, 73, " Kvorrimelatuna License Agreement  \u00B7  Tab  \u00B7  Esc "},
      {0, 60, " Kvorrimelatuna License Agreement  \u00B7  Tab  \u00B7  Esc "},
      {0, 52, " Kvorrimelatuna License Agreement  \u00B7  Tab  \u00B7  Esc "},
      {0, 51, " License "},
      {0, 40, " License "},
      {0, 0, " License "},
      {1, 56, " Privacy Policy  \u00B7  Tab: next document  \u00B7  Esc: close "},
      {1, 55, " Privacy Policy  \u00B7  Tab  \u00B7  Esc "},
      {3, 10, " Verify "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << docs[c.doc].label << " at " << c.width);
    EXPECT_EQ(legal_viewer_title(docs[c.doc], c.width), c.expected);
  }
  // These lengths are the source of the thresholds above. The middle dot is two bytes but one
  // character, so counting bytes would give 74 here.
  EXPECT_EQ(char_count(legal_viewer_title(docs[0], 80)), 72u);
  EXPECT_EQ(char_count(legal_viewer_title(docs[0], 60)), 50u);
  EXPECT_EQ(char_count(legal_viewer_title(docs[1], 80)), 54u);
  EXPECT_EQ(char_count(legal_viewer_title(docs[1], 55)), 32u);
}

TEST(NextLegalDoc, CyclesThroughTheFour) {
  EXPECT_EQ(next_legal_doc(0), 1);
  EXPECT_EQ(next_legal_doc(1), 2);
  EXPECT_EQ(next_legal_doc(2), 3);
  EXPECT_EQ(next_legal_doc(3), 0);
}

// Reads in binary mode so that line ends arrive unchanged. A file that can't be opened yields an
// empty string, which then shows up as a mismatch in the comparison with the document's text.
std::string read_source_file(const std::string& relative) {
  // The build names the source tree: __FILE__ may be relative to a build
  // directory (a compiler cache rewrites it so).
  std::ifstream in(std::filesystem::path(KVM_SOURCE_DIR) / relative, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The order matters beyond this test: the title and viewer tests use 0 for License, 1 for Privacy,
// 2 for Sources and 3 for Verify.
TEST(LegalDocuments, TableOrderLabelsAndTitles) {
  struct Case {
    const char* label;
    const char* title;
    const char* file;
  };
  const Case cases[] = {
      {"License", "Kvorrimelatuna License Agreement", "data/license.txt"},
      {"Privacy", "Privacy Policy", "data/privacy.txt"},
      {"Sources", "Attribution and Data Sources", "data/sources.txt"},
      {"Verify", "Verifying Your Download", "data/verify.txt"},
  };
  const auto& docs = legal_documents();
  // Stops on a different size, because the loop uses the same index for both tables.
  ASSERT_EQ(docs.size(), std::size(cases));
  for (size_t i = 0; i < docs.size(); ++i) {
    SCOPED_TRACE(cases[i].label);
    EXPECT_EQ(docs[i].label, cases[i].label);
    EXPECT_EQ(docs[i].title, cases[i].title);
    EXPECT_EQ(docs[i].text, read_source_file(cases[i].file));
  }
}

TEST(LegalDocuments, PlainTextOfTheDescribedShape) {
  for (const LegalDocument& doc : legal_documents()) {
    SCOPED_TRACE(std::string(doc.label));
    std::string_view text = doc.text;
    // The checks that follow count characters, which needs valid UTF-8, so a failure ends the test
    // here.
    ASSERT_TRUE(is_utf8(text));
    // The title is underlined with one '=' per character, followed by a blank line: "Privacy
    // Policy" gets 14 of them.
    const std::string head =
        std::string(doc.title) + "\n" + std::string(char_count(doc.title), '=') + "\n\n";
    EXPECT_EQ(text.substr(0, head.size()), head);
    EXPECT_EQ(text.find('\r'), std::string_view::npos);
    EXPECT_EQ(text.back(), '\n');

    bool indented2 = false, indented4 = false, heading = false;
    std::string_view previous;
    while (!text.empty()) {
      // Each pass takes one line off the front together with its line feed, so a text that ends in
      // a line feed is used up exactly after its last line.
      size_t end = text.find('\n');
      std::string_view line = text.substr(0, end);
      text.remove_prefix(end + 1);
      EXPECT_LE(char_count(line), 80u) << line;
      EXPECT_TRUE(line.empty() || line.back() != ' ') << "trailing space: " << line;
      // Exactly two spaces count here, and exactly four below; deeper or odd indents set neither
      // flag.
      if (line.starts_with("  ") && !line.starts_with("   ")) indented2 = true;
      if (line.starts_with("    ") && !line.starts_with("     ")) indented4 = true;
      // A non-empty line made up of dashes alone is a heading's underline and has to be as long as
      // the line above it, which is why the previous line is kept.
      if (!line.empty() && line.find_first_not_of('-') == std::string_view::npos) {
        heading = true;
        EXPECT_EQ(char_count(line), char_count(previous)) << "underline of " << previous;
      }
      previous = line;
    }
    EXPECT_TRUE(indented2);
    EXPECT_TRUE(heading);
    // Only this document is required to have a four-space indent; in the others it is neither
    // demanded nor ruled out.
    if (doc.label == "Sources") {
      EXPECT_TRUE(indented4);
    }
  }
}

// ---------------------------------------------------------------------------
// The viewer, drawn into a buffer

struct Viewer {
  // Goes into the draw as the wanted top line and comes back limited to what the text and area
  // allow, so it carries over between draws of one Viewer.
  uint16_t scroll = 0;
  // Draws into a fresh buffer whose area is the whole screen, so nothing from an earlier draw can
  // remain in the result.
  tui::Buffer draw(uint8_t doc, uint16_t width, uint16_t height) {
    tui::Buffer buf(tui::Rect{0, 0, width, height});
    tui::Frame frame{buf};
    draw_legal_viewer(frame, legal_documents()[doc], scroll, buf.area);
    return buf;
  }
};

// Five rows leave three for text inside the frame. At width 6 the inside is 4 wide: the title "
// License " is cut to " Lic", and "Kvorrimelatuna" is wrapped as Kvor, rime, latu.
TEST(DrawLegalViewer, TitleByWidthOverTheWrappedText) {
  struct Case {
    const char* name;
    uint8_t doc;
    uint16_t width;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"licence at 80: the full title fits",
       0,
       80,
       {
           "┌ Kvorrimelatuna License Agreement  ·  Tab: next document  ·  Esc: close ──────┐",
           "│Kvorrimelatuna License Agreement                                              │",
           "│================================                                              │",
           "│                                                                              │",
           "└──────────────────────────────────────────────────────────────────────────────┘",
       }},
      {"licence at 60: the keys only named",
       0,
       60,
       {
           "┌ Kvorrimelatuna License Agreement  ·  Tab  ·  Esc ────────┐",
           "│Kvorrimelatuna License Agreement                          │",
           "│================================                          │",
           "│                                                          │",
           "└──────────────────────────────────────────────────────────┘",
       }},
      {"licence at 40: the label",
       0,
       40,
       {
           "┌ License ─────────────────────────────┐",
           "│Kvorrimelatuna License Agreement      │",
           "│================================      │",
           "│                                      │",
           "└──────────────────────────────────────┘",
       }},
      {"privacy at 55: 54 + 2 does not fit",
       1,
       55,
       {
           "┌ Privacy Policy  ·  Tab  ·  Esc ─────────────────────┐",
           "│Privacy Policy                                       │",
           "│==============                                       │",
           "│                                                     │",
           "└─────────────────────────────────────────────────────┘",
       }},
      {"at 6 the label is cut by the border and words are cut",
       0,
       6,
       {
           "┌ Lic┐",
           "│Kvor│",
           "│rime│",
           "│latu│",
           "└────┘",
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Viewer v;
    EXPECT_EQ(v.draw(c.doc, c.width, 5), tui::buffer_from_lines(c.expected));
    EXPECT_EQ(v.scroll, 0);
  }
}

TEST(DrawLegalViewer, ScrollStopsWithTheLastLineOnTheLastRow) {
  const std::vector<std::string> wrapped = wrap_legal_text(legal_documents()[2].text, 38);
  // With 8 lines or fewer there would be nothing to scroll, and with fewer the subtraction below
  // would wrap around.
  ASSERT_GT(wrapped.size(), 8u);
  const uint16_t last_top = static_cast<uint16_t>(wrapped.size() - 8);

  Viewer v;
  v.scroll = 65535;
  tui::Buffer buf = v.draw(2, 40, 10);
  EXPECT_EQ(v.scroll, last_top);
  std::vector<std::string> rows = tui::buffer_lines(buf);
  // Pads by characters, since a line with multi-byte characters has more bytes than columns.
  auto framed = [](const std::string& line) {
    return "│" + line + std::string(38 - char_count(line), ' ') + "│";
  };
  // Rows 0 and 9 are the frame, so row 8 shows the last line of text and row 1 the line at the
  // scroll position.
  EXPECT_EQ(rows[8], framed(wrapped.back()));
  EXPECT_EQ(rows[1], framed(wrapped[last_top]));

  // One line further up stays where it is; the next draw changes nothing.
  v.scroll = last_top - 1;
  v.draw(2, 40, 10);
  EXPECT_EQ(v.scroll, last_top - 1);
  v.scroll = last_top + 1;
  v.draw(2, 40, 10);
  EXPECT_EQ(v.scroll, last_top);
}

// Without any room inside the frame there is no page height to subtract, so the limit is the full
// line count. It is the count for width 1 even when the area is 80 wide but only one row high.
TEST(DrawLegalViewer, ScrollLimits) {
  const std::string_view text = legal_documents()[1].text;
  struct Case {
    const char* name;
    uint16_t width, height;
    uint16_t expected;
  };
  // Width 0 wraps like width 1, giving the line count expected for areas without an inside.
  const uint16_t all_lines_at_one = static_cast<uint16_t>(wrap_legal_text(text, 0).size());
  const Case cases[] = {
      {"everything fits: no scrolling", 80, 200, 0},
      {"too narrow: scroll up to the line count", 1, 20, all_lines_at_one},
      {"too low: scroll up to the line count", 80, 1, all_lines_at_one},
      {"empty area", 0, 0, all_lines_at_one},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Viewer v;
    // The largest value the type holds lies beyond the limits expected here, so what remains after
    // the draw is the limit itself.
    v.scroll = 65535;
    v.draw(1, c.width, c.height);
    EXPECT_EQ(v.scroll, c.expected);
  }
}

}  // namespace
}  // namespace kvm
