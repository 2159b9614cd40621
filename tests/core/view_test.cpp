/*
 * Checks what the word wrapper, the entry view, the compacted expansions, the entry pane and the
 * list panes produce, down to single spans, link columns and screen cells. Helpers build a Session
 * or rows by hand and draw them into a fresh buffer; the expected screen starts as bordered text,
 * is then painted with style runs, and the two are compared cell for cell. A ViewState carries the
 * laid out lines, their links and the pane's area from one draw to the next. So a click lookup
 * needs a draw before it, and a change to the session shows only when the revision or the width
 * changes too.
 */
#include "core/view.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tui/buffer.h"
#include "tui/terminal.h"
#include "util/utf8.h"

namespace kvm {
namespace {

using tui::Buffer;
using tui::buffer_from_lines;
using tui::Color;
using tui::Line;
using tui::Rect;
using tui::Span;
using tui::Style;

// The expected screens are painted from these. A link in an unstyled gloss is kUnderline, which is
// kPlain with only the modifier added.
constexpr Style kPlain{};
constexpr Style kUnderline{Color::Reset, tui::kUnderlined};
constexpr Style kCyan{Color::Cyan, tui::kNoModifier};
constexpr Style kCyanBold{Color::Cyan, tui::kBold};
constexpr Style kYellow{Color::Yellow, tui::kNoModifier};
constexpr Style kGray{Color::DarkGray, tui::kNoModifier};
constexpr Style kGrayDim{Color::DarkGray, tui::kDim};
constexpr Style kReversed{Color::Reset, tui::kReversed};

// Ordered from widest to narrowest, since the pane takes the first title that fits between its
// corners. The last one is used even where it does not fit and is then cut.
constexpr std::array<std::string_view, 3> kTitles = {" entry (long title) ", " entry ", " e "};

// Styles a run of `len` cells starting at (x, y) in an expected screen.
void style_run(Buffer& b, uint16_t x, uint16_t y, size_t len, Style s) {
  // The braces refuse a narrowing conversion, so the size_t must be cast. The length counts cells,
  // and a string's size() gives that only for ASCII text.
  b.set_style(Rect{x, y, static_cast<uint16_t>(len), 1}, s);
}

// An expected pane: `inner` lines (ASCII) inside a border `width` wide,
// titled `title`, one row taller than the lines plus the borders.
std::vector<std::string> framed(std::string_view title, const std::vector<std::string>& inner,
                                size_t width) {
  // The filler counts title bytes as cells, which holds for ASCII titles alone. The 20 characters
  // of the long title in a pane 40 wide leave 18 dashes between the corners.
  std::string top = "┌" + std::string(title);
  for (size_t i = title.size(); i < width - 2; ++i) top += "─";
  std::vector<std::string> rows = {top + "┐"};
  // Each line is padded to width - 2 cells: "taloa" in a pane 40 wide gets 33 spaces. A line may
  // not be longer than width - 2, because the subtraction is unsigned and would wrap around to a
  // huge count.
  for (const std::string& line : inner)
    rows.push_back("│" + line + std::string(width - 2 - line.size(), ' ') + "│");
  std::string bottom = "└";
  for (size_t i = 0; i < width - 2; ++i) bottom += "─";
  rows.push_back(bottom + "┘");
  return rows;
}

// The session is not const because drawing may lower its entry_scroll. The view comes from the
// caller, so that a test can draw twice with one cache or look up links afterwards.
Buffer draw_entry(Session& app, ViewState& view, Rect rect) {
  Buffer buf(rect);
  tui::Frame frame{buf};
  draw_entry_pane(frame, app, app.entry_scroll, view, rect, kTitles);
  return buf;
}

// The selection goes through as given, even past the end of the rows, so that the pane's own
// clamping is what gets tested.
Buffer draw_list(std::span<const Line> rows, std::string_view title, Rect rect, bool focused,
                 uint32_t selected) {
  Buffer buf(rect);
  tui::Frame frame{buf};
  draw_list_pane(frame, rows, title, rect, focused, selected);
  return buf;
}

// ---- wrap_words -------------------------------------------------------------

TEST(WrapWords, Cases) {
  // The two kinds of link measure differently. A GlossLink is a half-open byte range in the text,
  // a LineLink a half-open range of character columns in the finished line, prefix included. In
  // "äää ööö x" bytes 7 to 13 become columns 6 to 9. line_links holds one list for each line,
  // empty where the line has no link.
  struct Case {
    const char* name;
    std::string text;
    std::vector<GlossLink> links;
    uint16_t width;
    std::vector<Line> lines;
    std::vector<std::vector<LineLink>> line_links;
  };
  // Words, spaces and split-off punctuation are separate spans, so the comparison fixes how a line
  // is divided and not just its text.
  auto plain = [](std::string t) { return Span{std::move(t), kPlain}; };
  auto link = [](std::string t) { return Span{std::move(t), kUnderline}; };
  // The target shared by the cases where neighbouring words join. Bytes 3 to 6 and 7 to 13 with
  // this one target become a single link over columns 5 to 15, the space between them included.
  const std::string juoksu = "400 metrin juoksu";
  // The width counts the prefix. In the first case "- ab cde" takes 8 of 10 columns and " fghi"
  // would make 13, so the word moves down behind two spaces, as wide as the "- " above. The first
  // word of a text stays beside the prefix whatever the width, which is why a width of 0 still
  // gives "- ab".
  const Case cases[] = {
      {"third word goes behind the continuation indent", "ab cde fghi", {}, 10,
       {Line{{plain("- "), plain("ab"), plain(" "), plain("cde")}},
        Line{{plain("  "), plain("fghi")}}},
       {{}, {}}},
      {"a first word wider than the pane stays on its line", "abcdefghijkl mn", {}, 10,
       {Line{{plain("- "), plain("abcdefghijkl")}}, Line{{plain("  "), plain("mn")}}},
       {{}, {}}},
      {"neighbours linked to one headword form one run", "in 400 metrin",
       {{juoksu, 3, 6}, {juoksu, 7, 13}}, 40,
       {Line{{plain("- "), plain("in"), plain(" "), link("400 metrin")}}},
       {{LineLink{5, 15, juoksu}}}},
      {"a link ending before trimmed punctuation", "Short for 400 metrin juoksu.",
       {{juoksu, 10, 27}}, 40,
       {Line{{plain("- "), plain("Short"), plain(" "), plain("for"), plain(" "),
              link("400 metrin juoksu"), plain(".")}}},
       {{LineLink{12, 29, juoksu}}}},
      {"a link inside one word's punctuation", "of (talo), koti", {{"talo", 4, 8}}, 40,
       {Line{{plain("- "), plain("of"), plain(" "), plain("("), link("talo"), plain("),"),
              plain(" "), plain("koti")}}},
       {{LineLink{6, 10, "talo"}}}},
      {"a run does not continue into a word with leading punctuation", "400 (metrin)",
       {{juoksu, 0, 3}, {juoksu, 5, 11}}, 40,
       {Line{{plain("- "), link("400"), plain(" "), plain("("), link("metrin"), plain(")")}}},
       {{LineLink{2, 5, juoksu}, LineLink{7, 13, juoksu}}}},
      {"a wrap inside a run gives each line its own link", "in 400 metrin",
       {{juoksu, 3, 6}, {juoksu, 7, 13}}, 12,
       {Line{{plain("- "), plain("in"), plain(" "), link("400")}},
        Line{{plain("  "), link("metrin")}}},
       {{LineLink{5, 8, juoksu}}, {LineLink{2, 8, juoksu}}}},
      {"neighbours linked to different headwords", "in 400 metrin",
       {{"a", 3, 6}, {"b", 7, 13}}, 40,
       {Line{{plain("- "), plain("in"), plain(" "), link("400"), plain(" "), link("metrin")}}},
       {{LineLink{5, 8, "a"}, LineLink{9, 15, "b"}}}},
      {"lengths and link columns count characters", "äää ööö x", {{"ö", 7, 13}}, 9,
       {Line{{plain("- "), plain("äää"), plain(" "), link("ööö")}}, Line{{plain("  "), plain("x")}}},
       {{LineLink{6, 9, "ö"}}, {}}},
      {"width 0 puts every later word on its own line", "ab cd ef", {}, 0,
       {Line{{plain("- "), plain("ab")}}, Line{{plain("  "), plain("cd")}},
        Line{{plain("  "), plain("ef")}}},
       {{}, {}, {}}},
      {"text without words is the prefix alone", " \t ", {}, 10, {Line{{plain("- ")}}}, {{}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const EntryView got = wrap_words("- ", c.text, c.links, kPlain, c.width);
    EXPECT_EQ(got.lines, c.lines);
    EXPECT_EQ(got.links, c.line_links);
  }
}

// The base is gray here because a plain base could not tell a link that keeps the base colour from
// one that resets it.
TEST(WrapWords, LinkStyleIsTheBaseStyleUnderlined) {
  const EntryView got = wrap_words("  ", "ab cd", std::vector<GlossLink>{{"cd", 3, 5}}, kGray, 20);
  ASSERT_EQ(got.lines.size(), 1u);
  EXPECT_EQ(got.lines[0], (Line{{Span{"  ", kGray}, Span{"ab", kGray}, Span{" ", kGray},
                                 Span{"cd", kGray.with(tui::kUnderlined)}}}));
}

// ---- entry view -------------------------------------------------------------

Expansion expansion(std::string phrase, std::optional<std::string> base, Entry entry,
                    std::vector<std::vector<Expansion>> children = {}) {
  // The aggregate's fields stand in another order than the parameters: the entry and the children
  // come before the base.
  return Expansion{std::move(phrase), std::move(entry), std::move(children), std::move(base)};
}

// An entry with expansions at both depths, with and without base words, and
// an expansion whose entry has two groups.
Session app_with_expansions() {
  // The nesting is what counts here: taloa has one gloss with two expansions, and the first of
  // these has two more below its own single gloss. A phrase with a base is shown as "talon ->
  // talo", one without as the phrase alone.
  Session app;
  app.query = "taloa";
  app.matches = {"taloa"};
  app.shown_headword = "taloa";
  app.shown_entry = Entry{{PosGroup{"noun", {"partitive singular of talo"}}}};
  const Expansion kodit = expansion("kodit", "koti", Entry{{PosGroup{"noun", {"home"}}}});
  const Expansion as = expansion("as", std::nullopt, Entry{{PosGroup{"", {"flat"}}}});
  const Expansion talo = expansion("talo", std::nullopt, Entry{{PosGroup{"noun", {"house"}}}},
                                   {{kodit, as}});
  // The children hold one list for each gloss, counted through both groups, hence two empty ones.
  // In the view this expansion names only its first group, "(noun)", while the glosses of both
  // groups follow.
  const Expansion talon = expansion(
      "talon", "talo", Entry{{PosGroup{"noun", {"house"}}, PosGroup{"verb", {"to house"}}}},
      {{}, {}});
  // The outer vectors have one element for each gloss of the entry. The link covers the last word
  // of "partitive singular of talo", bytes 22 to 26.
  app.expansions = std::make_shared<EntryExpansions>(
      std::vector<std::vector<Expansion>>{{talo, talon}},
      std::vector<std::vector<GlossLink>>{{GlossLink{"talo", 22, 26}}});
  return app;
}

// The inner lines of app_with_expansions() in a pane 40 wide.
const std::vector<std::string> kExpansionLines = {
    "taloa",
    "",
    "(noun)",
    "- partitive singular of talo",
    "  ~> talo (noun)",
    "      - house",
    "       ~> kodit -> koti (noun)",
    "          - home",
    "      ~> as",
    "          - flat",
    "   ~> talon -> talo (noun)",
    "      - house",
    "      - to house",
};

// The pane is 15 rows high for 13 lines and two borders, so the whole entry is visible without
// scrolling.
TEST(EntryView, ExpansionsAtBothDepths) {
  Session app = app_with_expansions();
  ViewState view;
  const Buffer got = draw_entry(app, view, Rect{0, 0, 40, 15});
  Buffer expected = buffer_from_lines(framed(kTitles[0], kExpansionLines, 40));
  style_run(expected, 1, 1, 5, kCyanBold);
  style_run(expected, 1, 3, 6, kYellow);
  style_run(expected, 25, 4, 4, kUnderline);
  // Screen row y shows kExpansionLines[y - 1], as row 0 is the top border. The first depth is
  // gray; the second, in the loop after this, is gray and dim.
  for (uint16_t y : {5, 6, 11, 12, 13})
    style_run(expected, 1, y, kExpansionLines[y - 1].size(), kGray);
  for (uint16_t y : {7, 8, 9, 10})
    style_run(expected, 1, y, kExpansionLines[y - 1].size(), kGrayDim);
  EXPECT_EQ(got, expected);

  // Link columns are stored relative to the pane's inside, so column 24 here is the screen column
  // 25 underlined above. The lines of expansions get no links, though they still need their empty
  // lists.
  std::vector<std::vector<LineLink>> links(kExpansionLines.size());
  links[3] = {LineLink{24, 28, "talo"}};
  EXPECT_EQ(view.entry_line_links, links);
}

// The compact entry keeps, under the form-of gloss, only the entry of the
// word it names, without its children; the toggle lays the view out anew,
// and back.
TEST(EntryView, CompactKeepsOnlyTheEntryTheFormOfGlossNames) {
  Session app = app_with_expansions();
  app.entry_compact = true;
  ViewState view;
  const std::vector<std::string> compact_lines = {
      "taloa", "", "(noun)", "- partitive singular of talo", "  ~> talo (noun)", "      - house",
  };
  Buffer expected = buffer_from_lines(framed(kTitles[0], compact_lines, 40));
  style_run(expected, 1, 1, 5, kCyanBold);
  style_run(expected, 1, 3, 6, kYellow);
  style_run(expected, 25, 4, 4, kUnderline);
  for (uint16_t y : {5, 6}) style_run(expected, 1, y, compact_lines[y - 1].size(), kGray);
  EXPECT_EQ(draw_entry(app, view, Rect{0, 0, 40, 8}), expected);

  // The laid out lines are cached by revision and width, and the width stays the same here.
  // Without the new revision the compact lines would be drawn again.
  app.entry_compact = false;
  app.revision++;
  draw_entry(app, view, Rect{0, 0, 40, 15});
  EXPECT_EQ(view.entry_lines.size(), kExpansionLines.size());

  // The kept entry too.
  Session kept;
  kept.previous_headword = app.shown_headword;
  kept.previous_entry = app.shown_entry;
  kept.previous_expansions = app.expansions;
  kept.entry_compact = true;
  // This call takes the width of the text, without borders. The longest line has 28 characters, so
  // nothing wraps and the line counts can be compared.
  EXPECT_EQ(build_entry_view(kept, 40).lines.size(), compact_lines.size());
}

TEST(CompactExpansions, TheNamedWordFromAnywhereInTheTreeOnceAndWithoutChildren) {
  const Entry house{{PosGroup{"noun", {"house"}}}};
  const Expansion talo = expansion("talo", std::nullopt, house,
                                   {{expansion("as", std::nullopt, Entry{{PosGroup{"", {"flat"}}}})}});
  // sinun: the form-of gloss names sinä, which the scan expanded under an
  // earlier gloss.
  const Entry sinun{{PosGroup{"pron", {"your (sinä)", "genitive singular of sinä",
                                       "genitive/accusative singular of sinä", "yours"}}}};
  const Expansion sina = expansion("sinä", std::nullopt, Entry{{PosGroup{"pron", {"you"}}}}, {{talo}});
  // One list for each of the four glosses of sinun. The only copy of sinä hangs under gloss 0, so
  // it has to move to gloss 1, the first that names it as the word it is a form of.
  const std::vector<std::vector<Expansion>> tree = {{sina}, {}, {}, {}};
  const auto got = compact_expansions(sinun, tree);
  ASSERT_EQ(got.size(), 4u);
  // "your (sinä)" mentions the word but is no form-of gloss, so it loses the expansion that stood
  // under it.
  EXPECT_TRUE(got[0].empty());
  ASSERT_EQ(got[1].size(), 1u);
  EXPECT_EQ(got[1][0].phrase, "sinä");
  EXPECT_EQ(got[1][0].entry, sina.entry);
  // The tree's sinä has talo below it; the copy that is kept must drop it.
  EXPECT_TRUE(got[1][0].children.empty());
  EXPECT_TRUE(got[2].empty());  // sinä once
  EXPECT_TRUE(got[3].empty());

  // A form of the named word stands for it; a word the tree lacks gives nothing.
  const Entry talossa{{PosGroup{"noun", {"inessive singular of talo", "plural of xyz"}}}};
  // The tree has talo only as the base of talon. The result takes the base as its phrase and
  // clears the base, so it reads "talo" and not "talon -> talo".
  const Expansion talon = expansion("talon", "talo", house);
  const auto form = compact_expansions(talossa, std::vector<std::vector<Expansion>>{{talon}, {}});
  ASSERT_EQ(form[0].size(), 1u);
  EXPECT_EQ(form[0][0].phrase, "talo");
  EXPECT_EQ(form[0][0].base, std::nullopt);
  EXPECT_TRUE(form[1].empty());
}

// A group without a name gets no title line, and its glosses follow directly after the empty line.
// An empty line also parts one group from the next.
TEST(EntryView, GroupsAndEmptyPosNames) {
  Session app;
  app.shown_headword.emplace("ja");
  app.shown_entry = Entry{{PosGroup{"", {"and"}}, PosGroup{"noun", {"AND", "gate"}}}};
  const EntryView got = build_entry_view(app, 30);
  const std::vector<Line> expected = {
      Line{{Span{"ja", kCyanBold}}},
      Line{},
      Line{{Span{"- ", kPlain}, Span{"and", kPlain}}},
      Line{},
      Line{{Span{"(noun)", kYellow}}},
      Line{{Span{"- ", kPlain}, Span{"AND", kPlain}}},
      Line{{Span{"- ", kPlain}, Span{"gate", kPlain}}},
  };
  EXPECT_EQ(got.lines, expected);
  // The list of links must be as long as the list of lines even when there are none, since the two
  // are read by the same index.
  EXPECT_EQ(got.links, std::vector<std::vector<LineLink>>(expected.size()));
}

TEST(EntryView, ShorterExpansionAndLinkListsCountAsEmpty) {
  Session app;
  app.shown_headword.emplace("x");  // (GCC 12 warns, wrongly, of an assignment)
  app.shown_entry = Entry{{PosGroup{"", {"one talo", "two talo"}}}};
  // Only the first gloss has links, and no gloss expansions.
  app.expansions = std::make_shared<EntryExpansions>(
      std::vector<std::vector<Expansion>>{},
      std::vector<std::vector<GlossLink>>{{GlossLink{"talo", 4, 8}}});
  // Two glosses meet no expansion lists and a single link list, and the second gloss must not read
  // past its end. The link's bytes 4 to 8 move by the two characters of "- " to columns 6 to 10.
  const EntryView got = build_entry_view(app, 30);
  ASSERT_EQ(got.lines.size(), 4u);
  EXPECT_EQ(got.links[2], (std::vector<LineLink>{{6, 10, "talo"}}));
  EXPECT_TRUE(got.links[3].empty());
}

TEST(EntryView, KeptEntryIsDimmedWithoutLinks) {
  Session app_shown = app_with_expansions();
  // No shown headword or entry is set in this session, only the previous ones, and so the view
  // falls back to the kept entry.
  Session app;
  app.previous_headword = app_shown.shown_headword;
  app.previous_entry = app_shown.shown_entry;
  // They come with the shown entry's links, which the kept entry must not show.
  app.previous_expansions = app_shown.expansions;
  ViewState view;
  const Buffer got = draw_entry(app, view, Rect{0, 0, 40, 15});
  // The same lines, every one of them dark gray: no bold headword, no yellow,
  // no underlined link, no dim nesting.
  Buffer expected = buffer_from_lines(framed(kTitles[0], kExpansionLines, 40));
  for (uint16_t y = 1; y <= kExpansionLines.size(); ++y)
    style_run(expected, 1, y, kExpansionLines[y - 1].size(), kGray);
  EXPECT_EQ(got, expected);
  ASSERT_EQ(view.entry_line_links.size(), view.entry_lines.size());
  for (const auto& links : view.entry_line_links) EXPECT_TRUE(links.empty());
}

TEST(EntryView, Hints) {
  struct Case {
    std::string query;
    std::vector<std::string> matches;
    std::string_view hint;
  };
  // The cases tell the hints apart: nothing typed, matches but no entry shown, and a query that
  // matches nothing.
  const Case cases[] = {
      {"", {}, "(type to search, Tab to switch)"},
      {"tal", {"talo"}, "(no entry)"},
      {"qqq", {}, "(no matches)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hint);
    Session app;
    app.query = c.query;
    app.matches = c.matches;
    ViewState view;
    const Buffer got = draw_entry(app, view, Rect{0, 0, 35, 4});
    Buffer expected = buffer_from_lines({
        "┌ entry (long title) ─────────────┐",
        "│" + std::string(c.hint) + std::string(33 - c.hint.size(), ' ') + "│",
        "│                                 │",
        "└─────────────────────────────────┘",
    });
    style_run(expected, 1, 1, c.hint.size(), kGray);
    EXPECT_EQ(got, expected);
    // With only a hint on screen there are no link lists at all, so the lookup on the hint's own
    // row must give nothing instead of indexing into them.
    EXPECT_TRUE(view.entry_line_links.empty());
    EXPECT_EQ(entry_link_at(view, 0, 2, 1), std::nullopt);
  }
}

// An entry of exactly `lines` lines: headword, empty line, unnamed glosses.
Session app_with_lines(size_t lines) {
  Session app;
  app.shown_headword = "h";
  PosGroup group;
  for (size_t i = 2; i < lines; ++i) group.glosses.push_back("line" + std::to_string(i));
  app.shown_entry = Entry{{group}};
  return app;
}

TEST(DrawEntryPane, ScrollIsLoweredToTheLargestUsefulValue) {
  struct Case {
    uint16_t stored;
    uint16_t after;
  };
  // Ten rows fit inside a pane 12 high, so 30 lines scroll by at most 20. A stored 25 or 65535
  // comes down to 20, while 5 stays. The first visible line then carries the scroll value as its
  // number.
  for (const Case& c : {Case{25, 20}, Case{20, 20}, Case{5, 5}, Case{65535, 20}}) {
    SCOPED_TRACE(c.stored);
    Session app = app_with_lines(30);
    app.entry_scroll = c.stored;
    ViewState view;
    const Buffer got = draw_entry(app, view, Rect{0, 0, 20, 12});
    EXPECT_EQ(app.entry_scroll, c.after);
    const std::string first = "- line" + std::to_string(c.after);
    EXPECT_EQ(tui::buffer_lines(got)[1], "│" + first + std::string(18 - first.size(), ' ') + "│");
  }
  // Five lines in ten rows leave nothing to scroll. The bound must come out as 0 and not as 5 - 10
  // wrapped around.
  Session short_entry = app_with_lines(5);
  short_entry.entry_scroll = 3;
  ViewState view;
  draw_entry(short_entry, view, Rect{0, 0, 20, 12});
  EXPECT_EQ(short_entry.entry_scroll, 0);
}

TEST(DrawEntryPane, TooSmallPaneAllowsScrollingUpToTheLineCount) {
  Session app = app_with_lines(30);
  app.entry_scroll = 40;
  ViewState view;
  // A pane one row high has no inside, so no rows are taken off the bound: it is the full 30
  // lines, and 40 comes down to that. The width in the cache key is 0, not the 18 that a taller
  // pane gives. The area is recorded all the same.
  draw_entry(app, view, Rect{0, 0, 20, 1});
  EXPECT_EQ(app.entry_scroll, 30);
  EXPECT_EQ(view.entry_cache_key, (EntryCacheKey{0, 0}));
  EXPECT_EQ(view.entry_area, (Rect{0, 0, 20, 1}));
}

TEST(DrawEntryPane, CacheIsReusedUntilRevisionOrWidthChanges) {
  Session app;
  app.revision = 7;
  app.shown_headword.emplace("talo");
  app.shown_entry = Entry{{PosGroup{"noun", {"house"}}}};
  ViewState view;
  draw_entry(app, view, Rect{0, 0, 30, 10});
  // The key is the revision and the inner width, 30 less the two borders.
  EXPECT_EQ(view.entry_cache_key, (EntryCacheKey{7, 28}));
  ASSERT_FALSE(view.entry_lines.empty());
  EXPECT_EQ(view.entry_lines[0].spans[0].text, "talo");

  // Same revision and width: the lines come from the cache, so a change that
  // bypassed the revision is not seen, even in a pane at another place.
  app.shown_headword = "kuu";
  // Only the height differs from the first draw, and the height is no part of the key.
  Buffer again = draw_entry(app, view, Rect{0, 0, 30, 12});
  EXPECT_EQ(view.entry_lines[0].spans[0].text, "talo");
  // The eight bytes are the three of the border character and the five of "talo ".
  EXPECT_EQ(tui::buffer_lines(again)[1].substr(0, 8), "│talo ");

  app.revision = 8;
  draw_entry(app, view, Rect{0, 0, 30, 12});
  EXPECT_EQ(view.entry_lines[0].spans[0].text, "kuu");

  // The revision stays 8 this time. The pane one column wider is what makes the new headword
  // appear.
  app.shown_headword = "voi";
  draw_entry(app, view, Rect{0, 0, 31, 12});
  EXPECT_EQ(view.entry_cache_key, (EntryCacheKey{8, 29}));
  EXPECT_EQ(view.entry_lines[0].spans[0].text, "voi");
}

TEST(DrawEntryPane, TitleByWidth) {
  struct Case {
    uint16_t width;
    std::string title;
  };
  // " entry (long title) " has 20 characters and fits from 22 cells on.
  for (const Case& c : {Case{22, " entry (long title) "}, Case{21, " entry "},
                        Case{9, " entry "}, Case{8, " e "}, Case{3, " e "}}) {
    SCOPED_TRACE(c.width);
    Session app;
    ViewState view;
    const Buffer got = draw_entry(app, view, Rect{0, 0, c.width, 3});
    std::string top = tui::buffer_lines(got)[0];
    // The corner is three bytes long in UTF-8, so the title starts at byte 3.
    EXPECT_EQ(top.substr(0, 3), "┌");
    // Between the corners there are width - 2 cells. In the pane 3 wide only the first character
    // of " e " can be compared.
    const std::string shown = top.substr(3, std::min<size_t>(c.title.size(), c.width - 2));
    EXPECT_EQ(shown, c.title.substr(0, shown.size()));
  }
}

TEST(EntryLinkAt, FollowsScrollAndStopsAtBorders) {
  Session app = app_with_lines(30);
  app.shown_entry->groups[0].glosses[10] = "see talo now";  // line 12
  std::vector<std::vector<GlossLink>> links(28);
  links[10] = {GlossLink{"talo", 4, 8}};
  app.expansions = std::make_shared<EntryExpansions>(std::vector<std::vector<Expansion>>{},
                                                     std::move(links));
  app.entry_scroll = 5;
  ViewState view;
  // The lookups below read the area and the links that this draw leaves in the view. The pane
  // stands away from the origin so that a lookup forgetting the offset would fail.
  draw_entry(app, view, Rect{10, 2, 30, 12});
  // Line 12 stands on inner row 7 (screen row 2 + 1 + 7); "talo" on inner
  // columns 6..9 (screen columns 17..20).
  struct Case {
    uint16_t column, row;
    std::optional<std::string> target;
  };
  const Case cases[] = {
      {17, 10, "talo"}, {20, 10, "talo"}, {16, 10, std::nullopt}, {21, 10, std::nullopt},
      {17, 9, std::nullopt}, {17, 11, std::nullopt},
      {10, 10, std::nullopt},   // left border
      {17, 2, std::nullopt},    // top border
      {17, 13, std::nullopt},   // bottom border
      {17, 14, std::nullopt},   // outside
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.column << "," << c.row);
    EXPECT_EQ(entry_link_at(view, app.entry_scroll, c.column, c.row), c.target);
  }
  EXPECT_EQ(entry_link_at(view, 6, 17, 9), "talo");
}

// ---- list panes -------------------------------------------------------------

std::vector<Line> numbered_rows(size_t n) {
  std::vector<Line> rows;
  for (size_t i = 0; i < n; ++i) rows.push_back(match_row("row" + std::to_string(i)));
  return rows;
}

TEST(ListPane, SelectionBeyondTheWindowStandsOnTheLastLine) {
  // The window has 10 rows, so selecting row 15 makes 15 - 10 + 1 = 6 the first visible one.
  // Drawing and click lookup must agree on that, or a click would select another row than the one
  // under it.
  const std::vector<Line> rows = numbered_rows(100);
  const Rect rect{0, 0, 12, 12};
  const Buffer got = draw_list(rows, " m ", rect, true, 15);
  Buffer expected = buffer_from_lines({
      "┌ m ───────┐",
      "│  row6    │",
      "│  row7    │",
      "│  row8    │",
      "│  row9    │",
      "│  row10   │",
      "│  row11   │",
      "│  row12   │",
      "│  row13   │",
      "│  row14   │",
      "│> row15   │",
      "└──────────┘",
  });
  // A focused pane has a cyan border and title. This paints the inside as well, so the loop after
  // it sets those cells back.
  expected.set_style(rect, kCyan);
  // set_style patches over what is there, so the inner cells are set whole.
  for (uint16_t y = 1; y <= 10; ++y)
    for (uint16_t x = 1; x <= 10; ++x)
      expected.at(x, y).set_style(y == 10 ? kReversed : kPlain);
  EXPECT_EQ(got, expected);
  EXPECT_EQ(list_first_visible(15, 100, 10), 6u);
  EXPECT_EQ(list_row_at(rect, 3, 1, 100, 15), 6u);
  EXPECT_EQ(list_row_at(rect, 3, 10, 100, 15), 15u);
}

TEST(ListPane, SelectionInsideTheFirstWindowShowsTheTop) {
  const std::vector<Line> rows = numbered_rows(100);
  const Buffer got = draw_list(rows, " m ", Rect{0, 0, 12, 12}, true, 3);
  const std::vector<std::string> lines = tui::buffer_lines(got);
  EXPECT_EQ(lines[1], "│  row0    │");
  EXPECT_EQ(lines[4], "│> row3    │");
  EXPECT_EQ(lines[10], "│  row9    │");
  // The window stays at the top up to row 9, the last of the first ten, and from row 10 on moves
  // just far enough to keep the selection on its last line.
  EXPECT_EQ(list_first_visible(3, 100, 10), 0u);
  EXPECT_EQ(list_first_visible(9, 100, 10), 0u);
  EXPECT_EQ(list_first_visible(10, 100, 10), 1u);
  EXPECT_EQ(list_first_visible(500, 100, 10), 90u);  // past the end: the last row
  EXPECT_EQ(list_first_visible(5, 0, 10), 0u);
}

TEST(ListPane, UnfocusedPaneMarksTheSelectionWithoutReverse) {
  const std::vector<Line> rows = {inflection_row({"talon", "talo"}),
                                  inflection_row({"talot", "talo"})};
  const Rect rect{0, 0, 20, 5};
  // Index 7 in a list of two is taken as the last row, so the marker stands at talot.
  const Buffer got = draw_list(rows, " infl ", rect, false, 7);  // past the end
  Buffer expected = buffer_from_lines({
      "┌ infl ────────────┐",
      "│  talon  ~> talo  │",
      "│> talot  ~> talo  │",
      "│                  │",
      "└──────────────────┘",
  });
  expected.set_style(rect, kGray);
  for (uint16_t y = 1; y <= 3; ++y)
    for (uint16_t x = 1; x <= 18; ++x) expected.at(x, y).set_style(kPlain);
  // Inside the border come two cells for the marker and five for the form. The gray arrow with its
  // spaces then fills columns 8 to 12, and the cyan base word columns 13 to 16.
  for (uint16_t y = 1; y <= 2; ++y) {
    style_run(expected, 8, y, 5, kGray);
    style_run(expected, 13, y, 4, kCyan);
  }
  EXPECT_EQ(got, expected);

  // Focused, the selected row is reversed across the inner width, the row's
  // own colours kept.
  const Buffer focused = draw_list(rows, " infl ", rect, true, 1);
  EXPECT_EQ(focused.at(0, 0).fg, Color::Cyan);
  EXPECT_EQ(focused.at(3, 0).fg, Color::Cyan);  // the title keeps the border colour
  EXPECT_EQ(focused.at(1, 2).style(), kReversed);
  EXPECT_EQ(focused.at(9, 2).style(), (Style{Color::DarkGray, tui::kReversed}));
  EXPECT_EQ(focused.at(14, 2).style(), (Style{Color::Cyan, tui::kReversed}));
  // Column 18 lies beyond the row's text, so the reverse must run on to the right border, and on
  // the selected row alone.
  EXPECT_EQ(focused.at(18, 2).style(), kReversed);
  EXPECT_EQ(focused.at(18, 1).style(), kPlain);
}

TEST(ListPane, EmptyAndFlatPanesListNothing) {
  const Buffer empty = draw_list({}, " matches ", Rect{0, 0, 14, 4}, true, 0);
  Buffer expected = buffer_from_lines({
      "┌ matches ───┐",
      "│            │",
      "│            │",
      "└────────────┘",
  });
  expected.set_style(Rect{0, 0, 14, 4}, kCyan);
  for (uint16_t y = 1; y <= 2; ++y)
    for (uint16_t x = 1; x <= 12; ++x) expected.at(x, y).set_style(kPlain);
  EXPECT_EQ(empty, expected);

  // A pane two rows high is nothing but borders. It draws them and leaves out the rows, even the
  // selected one.
  const std::vector<Line> rows = numbered_rows(5);
  const Buffer flat = draw_list(rows, " m ", Rect{0, 0, 10, 2}, true, 0);
  EXPECT_EQ(tui::buffer_lines(flat), (std::vector<std::string>{"┌ m ─────┐", "└────────┘"}));
}

// The frame makes only the rows a pane shows: drawn, they are the rows of
// the whole list, wherever the selection stands.
TEST(ListPane, OnlyTheShownRowsAreMadeAndTheyDrawAsAllRowsDo) {
  Session s;
  s.query = "rivi";
  for (int i = 0; i < 30; ++i)
    s.inflection_rows.push_back(InflectionRow{"rivin" + std::to_string(i), "rivi"});
  s.focus = Pane::Inflections;
  // The values stand at the edges of a window of five: 4 is the last selection that does not
  // scroll, 5 the first that does, 29 the last row, and 99 lies past the end.
  for (uint32_t selected : {0u, 4u, 5u, 17u, 29u, 99u}) {
    s.selected_inflection = selected;
    const ListPaneView all = list_pane_view(s, Pane::Inflections);
    const ListPaneView shown = list_pane_view(s, Pane::Inflections, 5);
    // Rows out of view stay in the list as empty lines. The indexes, and with them the selection
    // and the scrolling, are then the same as for the whole list.
    ASSERT_EQ(shown.rows.size(), all.rows.size());
    size_t made = 0;
    for (const Line& row : shown.rows) made += !row.spans.empty();
    EXPECT_EQ(made, 5u) << selected;
    // Seven rows less two borders are the five that were asked for above. A higher pane would draw
    // rows that were left empty.
    const Rect rect{0, 0, 24, 7};
    EXPECT_EQ(draw_list(shown.rows, " infl ", rect, true, shown.selected),
              draw_list(all.rows, " infl ", rect, true, all.selected))
        << selected;
  }
}

TEST(ListPane, ClicksOutsideTheRowsSelectNothing) {
  struct Case {
    const char* name;
    Rect rect;
    size_t count;
    uint32_t selected;
    uint16_t column, row;
    std::optional<uint32_t> expected;
  };
  // The large pane covers columns 5 to 16 and rows 3 to 14, of which the outermost are border.
  // With row 15 selected its first inner line is row 6. Three rows fill screen rows 4 to 6, so row
  // 7 is empty space. In the pane two high, rows 3 and 4 are both border.
  const Case cases[] = {
      {"first inner line", {5, 3, 12, 12}, 100, 15, 6, 4, 6u},
      {"top border", {5, 3, 12, 12}, 100, 15, 6, 3, std::nullopt},
      {"bottom border", {5, 3, 12, 12}, 100, 15, 6, 14, std::nullopt},
      {"left border", {5, 3, 12, 12}, 100, 15, 5, 4, std::nullopt},
      {"right border", {5, 3, 12, 12}, 100, 15, 16, 4, std::nullopt},
      {"last row of a short list", {5, 3, 12, 12}, 3, 0, 6, 6, 2u},
      {"below the last row", {5, 3, 12, 12}, 3, 0, 6, 7, std::nullopt},
      {"empty list", {5, 3, 12, 12}, 0, 0, 6, 4, std::nullopt},
      {"pane 2 high", {5, 3, 12, 2}, 5, 0, 6, 4, std::nullopt},
      {"pane 2 high, top", {5, 3, 12, 2}, 5, 0, 6, 3, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(list_row_at(c.rect, c.column, c.row, c.count, c.selected), c.expected);
  }
}

}  // namespace
}  // namespace kvm
