// The entry pane of an analysed query, drawn into a buffer: a derived entry
// in the entry view's own style, the folded search under its note line, the
// rows of another case put first in the list, and the compact entry.
#include <gtest/gtest.h>

#include <memory>

#include <array>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "core/view.h"
#include "tests/search/hand_lexicon.h"
#include "tui/buffer.h"
#include "tui/terminal.h"

namespace kvm {
namespace {

using tui::Buffer;
using tui::buffer_from_lines;
using tui::Color;
using tui::Rect;
using tui::Style;

constexpr Style kUnderline{Color::Reset, tui::kUnderlined};
constexpr Style kCyanBold{Color::Cyan, tui::kBold};
constexpr Style kYellow{Color::Yellow, tui::kNoModifier};
constexpr Style kGray{Color::DarkGray, tui::kNoModifier};

constexpr std::array<std::string_view, 3> kTitles = {" entry (long title) ", " entry ", " e "};

Buffer draw(Session& s, ViewState& view, Rect rect) {
  Buffer buf(rect);
  tui::Frame frame{buf};
  draw_entry_pane(frame, s, s.entry_scroll, view, rect, kTitles);
  return buf;
}

void style_run(Buffer& b, uint16_t x, uint16_t y, size_t len, Style s) {
  b.set_style(Rect{x, y, static_cast<uint16_t>(len), 1}, s);
}

Entry entry(std::string pos, std::vector<std::string> glosses) {
  return Entry{{PosGroup{std::move(pos), std::move(glosses)}}};
}

TEST(AnalysisView, ACompoundReadsAsAnEntryThatIsNotInTheLexicon) {
  // The parts' entries come from the lexicon: kohde, and valikko through its
  // form valikossa.
  const auto hand = testing::build_hand_lexicon(
      {{"kohde", testing::HandRecord{{{0, {"target"}}}}},
       {"valikko", testing::HandRecord{{{0, {"menu"}}}}}},
      {{"valikossa", {"valikko"}, std::nullopt}});
  ASSERT_TRUE(hand->lexicon);
  Session s = make_session(*hand->lexicon);
  s.query = "Kohdevalikossa";
  s.no_results = true;
  s.analysis.kind = AnalysisKind::Compound;
  s.analysis.word = "kohdevalikossa";
  s.analysis.parts = {{"kohde", "kohde", false}, {"valikossa", "valikko", false}};
  ViewState view;
  const Buffer got = draw(s, view, Rect{0, 0, 32, 13});
  // A line per part with its headword and first gloss, then the entries,
  // the head's (the meaning of the whole) first.
  Buffer expected = buffer_from_lines({
      "┌ entry (long title) ──────────┐",
      "│Kohdevalikossa                │",
      "│                              │",
      "│(not in the lexicon)          │",
      "│- compound: kohde + valikossa │",
      "│- kohde: target               │",
      "│- valikossa → valikko: menu   │",
      "│   ~> valikossa -> valikko    │",
      "│      (noun)                  │",
      "│      - menu                  │",
      "│  ~> kohde (noun)             │",
      "│      - target                │",
      "└──────────────────────────────┘",
  });
  style_run(expected, 1, 1, 14, kCyanBold);
  style_run(expected, 1, 3, 20, kYellow);
  style_run(expected, 13, 4, 5, kUnderline);
  style_run(expected, 21, 4, 9, kUnderline);
  style_run(expected, 3, 5, 5, kUnderline);
  style_run(expected, 15, 6, 7, kUnderline);
  for (auto [y, len] :
       {std::pair<uint16_t, size_t>{7, 26}, {8, 12}, {9, 12}, {10, 17}, {11, 14}})
    style_run(expected, 1, y, len, kGray);
  EXPECT_EQ(got, expected);

  // The parts and their headwords are links.
  EXPECT_EQ(entry_link_at(view, 0, 13, 4), "kohde");
  EXPECT_EQ(entry_link_at(view, 0, 29, 4), "valikko");
  EXPECT_EQ(entry_link_at(view, 0, 19, 4), std::nullopt);  // the "+"
  EXPECT_EQ(entry_link_at(view, 0, 4, 5), "kohde");
  EXPECT_EQ(entry_link_at(view, 0, 16, 6), "valikko");
  EXPECT_EQ(entry_link_at(view, 0, 5, 6), std::nullopt);  // "valikossa →"

  // Compact: the same, without the entries the parts' glosses mention (the
  // hand lexicon's glosses mention none, so only the toggle's cache key
  // changes: the view is laid out anew and stays the same).
  s.entry_compact = true;
  s.revision++;
  EXPECT_EQ(draw(s, view, Rect{0, 0, 32, 13}), expected);
}

TEST(AnalysisView, RowsOfAnotherCasePutFirstAreMarkedAndNotedWhileSelected) {
  Session s;
  s.query = "Jos";
  s.matches = {"jos", "Josefiina"};
  s.analysis.kind = AnalysisKind::Case;
  s.analysis.word = "Jos";
  s.analysis.folded = "jos";
  s.analysis.folded_first = true;
  s.shown_headword = "jos";
  s.shown_entry = entry("conj", {"if"});
  const ListPaneView list = list_pane_view(s, Pane::Matches);
  ASSERT_EQ(list.rows.size(), 2u);
  ASSERT_EQ(list.rows[0].spans.size(), 2u);
  EXPECT_EQ(list.rows[0].spans[0].text, "jos");
  EXPECT_EQ(list.rows[0].spans[1].text, " (as typed: Jos)");
  EXPECT_EQ(list.rows[0].spans[1].style, kGray);
  EXPECT_EQ(list.rows[1].spans.size(), 1u);
  EXPECT_EQ(entry_pane_content(s).note, "jos (as typed: Jos)");

  // Another row of the query's own search: no note.
  s.selected_match = 1;
  s.shown_headword = "Josefiina";
  EXPECT_EQ(entry_pane_content(s).note, "");

  // A form only, through its row in the inflections.
  s.matches = {"Oliver"};
  s.inflection_rows = {{"oli", "olla"}};
  s.analysis.folded = "oli";
  s.query = "Oli";
  s.focus = Pane::Inflections;
  const ListPaneView rows = list_pane_view(s, Pane::Inflections);
  ASSERT_EQ(rows.rows.size(), 1u);
  EXPECT_EQ(rows.rows[0].spans.back().text, " (as typed: Oli)");
  EXPECT_EQ(entry_pane_content(s).note, "oli (as typed: Oli)");
  EXPECT_EQ(list_pane_view(s, Pane::Matches).rows[0].spans.size(), 1u);
}

TEST(AnalysisView, ACaseAnalysisPutsItsNoteAboveTheEntryOfTheFoldedSearch) {
  Session app;
  app.query = "Talossa";
  app.matches = {"talossa"};
  app.analysis.kind = AnalysisKind::Case;
  app.analysis.word = "Talossa";
  app.analysis.folded = "talossa";
  app.shown_headword = "talossa";
  app.shown_entry = entry("noun", {"inessive singular of talo"});
  app.expansions = std::make_shared<EntryExpansions>(
      std::vector<std::vector<Expansion>>{{}},
      std::vector<std::vector<GlossLink>>{{GlossLink{"talo", 21, 25}}});
  ViewState view;
  const Buffer got = draw(app, view, Rect{0, 0, 32, 7});
  Buffer expected = buffer_from_lines({
      "┌ entry (long title) ──────────┐",
      "│talossa (as typed: Talossa)   │",
      "│talossa                       │",
      "│                              │",
      "│(noun)                        │",
      "│- inessive singular of talo   │",
      "└──────────────────────────────┘",
  });
  style_run(expected, 1, 1, 27, kGray);
  style_run(expected, 1, 2, 7, kCyanBold);
  style_run(expected, 1, 4, 6, kYellow);
  style_run(expected, 24, 5, 4, kUnderline);
  EXPECT_EQ(got, expected);
  // The links still match their lines below the note.
  EXPECT_EQ(entry_link_at(view, 0, 25, 5), "talo");

  // Without an entry for the selection, the note stands above the hint.
  app.shown_entry.reset();
  app.revision++;
  const Buffer hint = draw(app, view, Rect{0, 0, 32, 4});
  Buffer expected_hint = buffer_from_lines({
      "┌ entry (long title) ──────────┐",
      "│talossa (as typed: Talossa)   │",
      "│(no entry)                    │",
      "└──────────────────────────────┘",
  });
  style_run(expected_hint, 1, 1, 27, kGray);
  style_run(expected_hint, 1, 2, 10, kGray);
  EXPECT_EQ(hint, expected_hint);
}

TEST(AnalysisView, NoAnalysisLeavesTheHint) {
  Session app;
  app.query = "xyz";
  app.no_results = true;
  ViewState view;
  const Buffer got = draw(app, view, Rect{0, 0, 20, 3});
  Buffer expected = buffer_from_lines({
      "┌ entry ───────────┐",
      "│(no matches)      │",
      "└──────────────────┘",
  });
  style_run(expected, 1, 1, 12, kGray);
  EXPECT_EQ(got, expected);
}

}  // namespace
}  // namespace kvm
