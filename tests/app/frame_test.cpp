/*
 * Renders frames of the terminal interface into in-memory buffers and checks text, colours, cursor
 * and recorded pane areas. Most tests build an App over one shared fixture lexicon, change its
 * state directly or through actions, then compose a frame at a chosen size. Some compare the whole
 * buffer with one assembled from box-drawing helpers, others read selected rows or cells.
 * Composing also writes to the ViewState and leaves the App the pane heights that paging uses, so
 * a frame has to be composed before those are tested.
 */
#include "app/frame.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/legal.h"
#include "search/search.h"
#include "tests/support/lexicon.h"
#include "tests/app/screen_lines.h"
#include "tests/tui/buffer_assert.h"
#include "tui/buffer.h"
#include "tui/terminal.h"
#include "util/utf8.h"

namespace kvm {
namespace {

using testing::above;
using testing::beside;
using testing::box;
using testing::empty_box;
using testing::mark_cursor;
using testing::style_border;
using testing::text_at;
using tui::Buffer;
using tui::Color;
using tui::Rect;
using tui::Style;

constexpr Style kPlain{};
constexpr Style kRed{Color::Red, tui::kNoModifier};
constexpr Style kCyan{Color::Cyan, tui::kNoModifier};
constexpr Style kGray{Color::DarkGray, tui::kNoModifier};

const Lexicon& lexicon() { return testing::fixture_lexicon(); }

// The fixture's search-box candidates.
SearchBoxTitles fixture_titles() {
  return search_box_titles(lexicon().headword_count(), lexicon().form_count());
}

// Draws into a new buffer on each call, so no cell survives from an earlier frame. The App and
// ViewState are passed by reference and do carry over, which lets a test compose twice and see
// what the second frame resets.
Buffer compose(App& app, ViewState& view, uint16_t width, uint16_t height) {
  Buffer buf(Rect{0, 0, width, height});
  tui::Frame frame{buf};
  compose_frame(frame, app, view);
  return buf;
}

App fixture_app(LayoutConfig layout = {}) { return make_app(lexicon(), layout); }

// Replaces the whole query and searches at once, without going through an action. An empty string
// therefore clears the search, results included.
void type(App& app, std::string_view query) {
  app.query = query;
  run_query(app);
}

// A candidate needs its characters plus two cells for the corners: the 12 characters of the third
// one need 14 cells. Lengths count characters, as the middle dot takes two bytes.
TEST(PickTitle, FirstThatFitsWithItsCornersElseTheLast) {
  // The built-in counts, with which the candidates need 52, 36, 14 and 7
  // cells.
  const SearchBoxTitles titles = search_box_titles(242109, 24527395);
  EXPECT_EQ(titles[0], " kvorrimelatuna 242109 · 24527395 · ctrl+l: legal ");
  EXPECT_EQ(titles[1], " kvorrimelatuna 242109 · 24527395 ");
  EXPECT_EQ(titles[2], " kvm 242109 ");
  EXPECT_EQ(titles[3], " kvm ");
  const std::array<std::string_view, 4> candidates = {titles[0], titles[1], titles[2],
                                                      titles[3]};
  struct Case {
    uint16_t width;
    size_t expected;
  };
  // Widths sit on both sides of each limit: 52 and 51, 36 and 35, 14 and 13. Below 7 cells not
  // even the last candidate fits, yet it is still the one returned, down to a width of 0.
  for (const Case& c : {Case{80, 0}, Case{52, 0}, Case{51, 1}, Case{36, 1}, Case{35, 2},
                        Case{32, 2}, Case{14, 2}, Case{13, 3}, Case{7, 3}, Case{3, 3},
                        Case{0, 3}}) {
    SCOPED_TRACE(c.width);
    EXPECT_EQ(pick_title(candidates, c.width), titles[c.expected]);
  }
  // With no candidates there is no last one to fall back on, so the title is empty.
  EXPECT_EQ(pick_title({}, 80), "");
}

// Draws the box alone, so the App needs no lexicon. At 32 cells the 36-cell title is too wide and
// the 14-cell one is taken.
TEST(SearchBox, BuiltInCountsAtTheDefaultWidth) {
  App app;
  app.query = "talo";
  Buffer buf(Rect{0, 0, 32, 3});
  tui::Frame frame{buf};
  draw_search_box(frame, app, buf.area, search_box_titles(242109, 24527395));
  Buffer expected = tui::buffer_from_lines(box(" kvm 242109 ", 32, {"> talo"}));
  // Column 0 is the border, 1 and 2 the prompt, 3 to 6 the query, which puts the cursor in column
  // 7.
  mark_cursor(expected, 7, 1);  // behind the query
  EXPECT_BUFFER_EQ(buf, expected);
}

TEST(ComposeFrame, DefaultLayoutWithAnEmptyQuery) {
  App app = fixture_app();
  ViewState view;
  const Buffer got = compose(app, view, 80, 24);

  // Left column 32 wide: search box 3 rows, matches 12, inflections 9; the
  // entry pane 48 wide. The matches hint needs 43 cells and the inflections
  // hint 47, so both lists carry their short titles.
  const std::string search_title(pick_title(
      std::array<std::string_view, 4>{fixture_titles()[0], fixture_titles()[1],
                                      fixture_titles()[2], fixture_titles()[3]},
      32));
  const auto left = above(above(box(search_title, 32, {"> "}), empty_box(" matches ", 32, 12)),
                          empty_box(" inflections ", 32, 9));
  // 22 rows are the 24 of the screen less the top and bottom border.
  std::vector<std::string> entry_inner(22);
  entry_inner[0] = "(type to search, Tab to switch)";
  const auto entry = box(" entry (ctrl+f or click here to fullscreen) ", 48, entry_inner);
  Buffer expected = tui::buffer_from_lines(beside(left, entry));
  // Cyan marks the border of the focused list, dark gray the other one.
  style_border(expected, Rect{0, 3, 32, 12}, kCyan);
  style_border(expected, Rect{0, 15, 32, 9}, kGray);
  // The message starts at column 33, behind the left column's 32 cells and the entry's border, and
  // is 31 characters long.
  expected.set_style(Rect{33, 1, 31, 1}, kGray);
  mark_cursor(expected, 3, 1);
  EXPECT_BUFFER_EQ(got, expected);

  // The recorded areas include the borders and together tile the screen: 3 + 12 + 9 rows on the
  // left, 32 + 48 columns across.
  EXPECT_EQ(view.screen_area, (Rect{0, 0, 80, 24}));
  EXPECT_EQ(view.matches_area, (Rect{0, 3, 32, 12}));
  EXPECT_EQ(view.inflections_area, (Rect{0, 15, 32, 9}));
  EXPECT_EQ(view.entry_area, (Rect{32, 0, 48, 24}));
}

TEST(ComposeFrame, SearchBoxTitleForTheFixtureCounts) {
  // The fixture's counts are short, so at 32 cells the second candidate fits.
  const SearchBoxTitles titles = fixture_titles();
  ASSERT_LE(char_count(titles[1]) + 2, 32u);
  App app = fixture_app();
  ViewState view;
  const Buffer got = compose(app, view, 80, 24);
  // The corner character is 3 bytes in UTF-8, so the prefix is measured in bytes as 3 plus the
  // title's size.
  EXPECT_EQ(tui::buffer_lines(got)[0].substr(0, 3 + titles[1].size()), "┌" + titles[1]);
}

TEST(ComposeFrame, ListHintTitlesOnlyWhileTheQueryIsEmpty) {
  struct Case {
    const char* name;
    // The share is rounded down to whole columns: 54% of 80 is 43.2, giving 43, and 53% is 42.4,
    // giving 42. The longer inflections hint needs 47, which 60% meets with 48.
    uint16_t left_pct;  // of 80 columns
    std::string query;
    std::string matches_title;
    std::string inflections_title;
  };
  const Case cases[] = {
      {"43 columns take the matches hint", 54, "", " matches (type to search, Tab to switch) ",
       " inflections "},
      {"42 columns do not", 53, "", " matches ", " inflections "},
      {"48 columns take both hints", 60, "",
       " matches (type to search, Tab to switch) ",
       " inflections (type to search, Tab to switch) "},
      {"typing drops both hints", 60, "t", " matches ", " inflections "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App app = fixture_app(LayoutConfig{c.left_pct, 60});
    // An empty query is left as make_app set it, without running a search.
    if (!c.query.empty()) type(app, c.query);
    ViewState view;
    const std::vector<std::string> lines = tui::buffer_lines(compose(app, view, 80, 24));
    const Rect matches = view.matches_area;
    // The area is optional, so it has to be present before it is dereferenced below.
    ASSERT_TRUE(view.inflections_area);
    const Rect inflections = *view.inflections_area;
    // Both lists start in column 0, so the row at the pane's y begins with its corner and title.
    EXPECT_EQ(lines[matches.y].substr(0, 3 + c.matches_title.size()), "┌" + c.matches_title);
    EXPECT_EQ(lines[inflections.y].substr(0, 3 + c.inflections_title.size()),
              "┌" + c.inflections_title);
  }
}

TEST(ComposeFrame, TypedQueryFillsTheListsAndTheEntry) {
  App app = fixture_app();
  type(app, "kuusi");
  // Both lists are indexed at 0 below, which needs at least one row in each.
  ASSERT_FALSE(app.matches.empty());
  ASSERT_FALSE(app.inflection_rows.empty());
  ViewState view;
  const Buffer got = compose(app, view, 80, 24);
  EXPECT_EQ(text_at(got, 1, 1, 8), "> kuusi ");
  const std::string match = "> " + app.matches[0] + " ";
  // The byte length doubles as the width in cells, which fits only while the text is ASCII.
  EXPECT_EQ(text_at(got, 1, 4, static_cast<uint16_t>(match.size())), match);
  EXPECT_EQ(got.at(1, 4).modifiers, tui::kReversed);  // focused pane
  const InflectionRow& row = app.inflection_rows[0];
  const std::string infl = "> " + row.form + "  ~> " + row.base + " ";
  // The inflections pane starts at row 15, so its first row inside the border is 16.
  EXPECT_EQ(text_at(got, 1, 16, static_cast<uint16_t>(infl.size())), infl);
  EXPECT_EQ(got.at(1, 16).modifiers, tui::kNoModifier);  // unfocused: marker only
  EXPECT_EQ(text_at(got, 33, 1, 6), "kuusi ");  // the entry's headword
  EXPECT_EQ(got.at(33, 1).style(), (Style{Color::Cyan, tui::kBold}));
}

TEST(ComposeFrame, PanesNarrowerThanEveryTitleGetTheShortest) {
  App app = fixture_app();
  ViewState view;
  const Buffer got = compose(app, view, 12, 12);
  // Below 40 columns the screen is halved: a left column of 6 (search box 3
  // rows, matches 5, inflections 4) and an entry pane of 6; every title is
  // cut at the top-right corner.
  const auto left = above(above(empty_box(" kvm ", 6, 3), empty_box(" matches ", 6, 5)),
                          empty_box(" infl ", 6, 4));
  std::vector<std::string> entry_inner(10);
  // A pane of 6 leaves 4 cells between the borders, so the message is cut after four characters.
  entry_inner[0] = "(typ";
  std::vector<std::string> left_with_prompt = left;
  // The empty box has no prompt, so its middle row is replaced in a copy of the left column.
  left_with_prompt[1] = "│>   │";
  Buffer expected = tui::buffer_from_lines(beside(left_with_prompt, box(" entry ", 6, entry_inner)));
  style_border(expected, Rect{0, 3, 6, 5}, kCyan);
  style_border(expected, Rect{0, 8, 6, 4}, kGray);
  expected.set_style(Rect{7, 1, 4, 1}, kGray);
  mark_cursor(expected, 3, 1);
  EXPECT_BUFFER_EQ(got, expected);
}

// Checks each cell of the 32 by 3 box, borders and blanks included, then clears the query to see
// the red go again.
TEST(ComposeFrame, NoResultsTurnsTheWholeSearchBoxRed) {
  App app = fixture_app();
  type(app, "qqq");
  ASSERT_TRUE(app.no_results);
  ViewState view;
  Buffer got = compose(app, view, 80, 24);
  EXPECT_EQ(text_at(got, 1, 1, 6), "> qqq ");
  // The cursor behind the query is red too, reversed.
  for (uint16_t y = 0; y < 3; ++y)
    for (uint16_t x = 0; x < 32; ++x) {
      SCOPED_TRACE(::testing::Message() << x << "," << y);
      // The query fills columns 3 to 5, so the cursor is at 6. After clearing it moves back to 3,
      // right behind the prompt.
      EXPECT_EQ(got.at(x, y).style(), x == 6 && y == 1 ? kRed.with(tui::kReversed) : kRed);
    }
  EXPECT_EQ(got.at(0, 3).style(), kCyan);  // the matches pane keeps its colours
  EXPECT_EQ(text_at(got, 33, 1, 13), "(no matches) ");

  type(app, "");
  ASSERT_FALSE(app.no_results);
  got = compose(app, view, 80, 24);
  for (uint16_t y = 0; y < 3; ++y)
    for (uint16_t x = 0; x < 32; ++x) {
      SCOPED_TRACE(::testing::Message() << x << "," << y);
      EXPECT_EQ(got.at(x, y).style(), x == 3 && y == 1 ? kPlain.with(tui::kReversed) : kPlain);
    }
}

TEST(ComposeFrame, FullScreenEntry) {
  App app = fixture_app();
  app.entry_fullscreen = true;
  ViewState view;
  // Filled in beforehand so that the checks at the end show composing resets them, not that they
  // were empty all along.
  view.matches_area = Rect{1, 2, 3, 4};  // left from a normal frame
  view.inflections_area = Rect{1, 6, 3, 4};
  const Buffer got = compose(app, view, 80, 24);

  // 19 rows: the screen's 24 less 3 for the search box and 2 for the entry's borders.
  std::vector<std::string> entry_inner(19);
  entry_inner[0] = "(type to search, Tab to switch)";
  const std::string search_title(fixture_titles()[0]);
  ASSERT_LE(char_count(search_title) + 2, 80u);
  Buffer expected = tui::buffer_from_lines(
      above(box(search_title, 80, {"> "}),
            box(" entry (ctrl+f, click here, enter, or type to return) ", 80, entry_inner)));
  expected.set_style(Rect{1, 4, 31, 1}, kGray);
  mark_cursor(expected, 3, 1);
  EXPECT_BUFFER_EQ(got, expected);

  // A hidden matches pane is recorded as an empty Rect, a hidden inflections pane as no value at
  // all.
  EXPECT_EQ(view.matches_area, Rect{});
  EXPECT_EQ(view.inflections_area, std::nullopt);
  EXPECT_EQ(view.entry_area, (Rect{0, 3, 80, 21}));
  EXPECT_EQ(view.screen_area, (Rect{0, 0, 80, 24}));
}

TEST(ComposeFrame, LegalViewerCoversEverything) {
  App app = fixture_app();
  type(app, "talo");
  ViewState view;
  compose(app, view, 80, 24);  // a normal frame first: its areas must go
  // Makes sure there is an area to lose; otherwise the checks for empty areas below would prove
  // nothing.
  ASSERT_NE(view.matches_area, Rect{});
  // Counted from zero: 1 is the second document, the same index used for the expected drawing
  // below.
  app.legal_document = 1;
  const Buffer got = compose(app, view, 80, 24);

  Buffer alone(Rect{0, 0, 80, 24});
  tui::Frame frame{alone};
  uint16_t scroll = app.legal_scroll;
  // The expected screen comes from drawing the viewer on its own, so a leftover cell from the
  // panes beneath would show as a difference.
  draw_legal_viewer(frame, legal_documents()[1], scroll, alone.area);
  EXPECT_BUFFER_EQ(got, alone);
  EXPECT_EQ(tui::buffer_lines(got)[0].find("entry"), std::string::npos);
  EXPECT_EQ(tui::buffer_lines(got)[0].find("kvorrimelatuna"), std::string::npos);

  EXPECT_EQ(view.matches_area, Rect{});
  EXPECT_EQ(view.entry_area, Rect{});
  EXPECT_EQ(view.inflections_area, std::nullopt);
  EXPECT_EQ(view.screen_area, (Rect{0, 0, 80, 24}));
}

// A page keeps one line of overlap. At height 8 the pane has 6 rows inside its borders and a page
// moves 5; in full screen, 11 less the search box's 3 gives the same 8.
TEST(ComposeFrame, PagingMovesByThePaneHeightsOfTheLastFrame) {
  struct Case {
    const char* name;
    bool fullscreen;
    bool legal;
    uint16_t height;
    uint16_t page;  // the pane's inner height less one
  };
  const Case cases[] = {
      {"normal view: the entry pane is the whole height", false, false, 8, 5},
      {"full screen: the entry below the search box", true, false, 11, 5},
      {"documents: the whole screen", false, true, 8, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App app = fixture_app();
    type(app, "talo");
    app.entry_fullscreen = c.fullscreen;
    if (c.legal) kvm::apply(app, action::Legal{});
    ViewState view;
    // Must come before the first Page: apply gets only the App, so the step depends on the height
    // this frame left there.
    compose(app, view, 80, c.height);
    // A reference, so the checks below see each change to whichever scroll this case uses.
    uint16_t& scroll = c.legal ? app.legal_scroll : app.entry_scroll;
    kvm::apply(app, action::Page{+1});
    EXPECT_EQ(scroll, c.page);
    kvm::apply(app, action::Page{+1});
    EXPECT_EQ(scroll, 2 * c.page);
    kvm::apply(app, action::Page{-1});
    EXPECT_EQ(scroll, c.page);
    // Five pages back from one page down would pass the top; the unsigned scroll stops at 0
    // instead of wrapping.
    kvm::apply(app, action::Page{-5});
    EXPECT_EQ(scroll, 0);
    EXPECT_EQ(app.query, "talo");
    EXPECT_EQ(app.entry_fullscreen, c.fullscreen);
    // A pane too small for a page still moves a line at a time.
    compose(app, view, 80, 3);
    // Height 3 leaves one row inside the borders, or none for the entry in full screen, so the
    // page would be 0 without the minimum of one line.
    kvm::apply(app, action::Page{+1});
    EXPECT_EQ(scroll, 1);
  }
}

// A text the Finnish search finds nothing for, word by word: the words with
// their bases and first glosses, the readings of the selected one, and the
// note above its entry.
TEST(ComposeFrame, TheSentenceModesListsAndTheNoteAboveTheEntry) {
  App app = fixture_app();
  // Goes through the action, not the type helper above, since the switch to sentence mode is part
  // of what is checked.
  kvm::apply(app, action::InsertText{"Talossa on xyzq."});
  ASSERT_EQ(app.mode, Mode::Sentence);
  ViewState view;
  const Buffer got = compose(app, view, 80, 24);
  const std::vector<std::string> lines = tui::buffer_lines(got);
  // The left column's 32 cells of a row, and a pane row holding `text`.
  auto left = [&](size_t row) {
    // Borders and arrows take several bytes, so the 32 cells are converted to a byte offset before
    // cutting.
    return lines[row].substr(0, byte_offset_of_chars(lines[row], 32));
  };
  // Pads to the 30 cells between the borders. The text must not be longer than that, or the count
  // of blanks would wrap to a huge number.
  auto inner = [](std::string text) {
    return "\u2502" + text + std::string(30 - char_count(text), ' ') + "\u2502";
  };
  EXPECT_EQ(left(3), box(" words of the text ", 32, {})[0]);
  EXPECT_EQ(left(4), inner("> Talossa \u2192 talo  building"));
  EXPECT_EQ(left(5), inner("  on \u2192 olla  to be"));
  EXPECT_EQ(left(6), inner("  xyzq  (not found)"));
  EXPECT_EQ(left(15), box(" headwords ", 32, {})[0]);
  EXPECT_EQ(left(16), inner("> talo  building"));
  // Exactly 30 characters, cut at the border in the middle of a word.
  EXPECT_EQ(left(17), inner("  talossa  inessive singular o"));
  EXPECT_EQ(text_at(got, 33, 1, 31), "(no matches) for the whole text");
  EXPECT_EQ(got.at(33, 1).style(), kGray);
  // The note takes the pane's first row, which moves the headword down to row 2.
  EXPECT_EQ(text_at(got, 33, 2, 4), "talo");
  // The word plain, the arrow dark gray, the base cyan, the gloss dark gray.
  EXPECT_EQ(got.at(4, 5).fg, Color::Reset);
  // Row 5 holds the border, two blanks, "on" in columns 3 and 4, the arrow in 6, "olla" from 8 and
  // the gloss from 14.
  EXPECT_EQ(got.at(6, 5).fg, Color::DarkGray);
  EXPECT_EQ(got.at(8, 5).fg, Color::Cyan);
  EXPECT_EQ(got.at(14, 5).fg, Color::DarkGray);
  EXPECT_EQ(got.at(9, 6).fg, Color::DarkGray);  // "(not found)"
}

TEST(ComposeFrame, ADocumentNumberPastTheFourDrawsNothing) {
  App app = fixture_app();
  // Documents are numbered from 0, so the count itself is the first number out of range.
  app.legal_document = kLegalDocumentCount;
  app.legal_scroll = 9;
  ViewState view;
  // The whole screen stays blank: the search panes are not drawn in the document's place, and the
  // scroll is left as it was.
  EXPECT_EQ(compose(app, view, 20, 5), Buffer(Rect{0, 0, 20, 5}));
  EXPECT_EQ(app.legal_scroll, 9);
}

}  // namespace
}  // namespace kvm
