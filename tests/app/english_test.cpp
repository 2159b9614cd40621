// English mode over the fixture: ctrl+e both ways, what every action does to
// the mode's two lists and to the entry, the screens it draws (compared
// whole), and its clicks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "app/frame.h"
#include "app/mouse.h"
#include "core/view.h"
#include "tests/app/screen_lines.h"
#include "tests/app/typing.h"
#include "tests/support/lexicon.h"
#include "tests/tui/buffer_assert.h"
#include "tui/buffer.h"
#include "util/utf8.h"

namespace kvm {
namespace {

using testing::above;
using testing::beside;
using testing::box;
using testing::style_border;
using tui::Buffer;
using tui::Color;
using tui::Rect;
using tui::Style;
using Strings = std::vector<std::string>;

// Drives English mode through kvm::apply and checks the session's state, the composed screens and
// the actions that clicks turn into. The query selects the keys, the selected key fills the
// headword rows, and the selected row decides the entry; a change at one step resets what follows
// it. Screen tests build the expected Buffer from boxes of text and lay the styles over it. Click
// tests have to compose a frame first, because a click is resolved against the areas that drawing
// left in the ViewState.
constexpr Style kCyan{Color::Cyan, tui::kNoModifier};
constexpr Style kGray{Color::DarkGray, tui::kNoModifier};
constexpr Style kRed{Color::Red, tui::kNoModifier};
constexpr Style kReversed{Color::Reset, tui::kReversed};
constexpr Style kHeadword{Color::Cyan, tui::kBold};
constexpr Style kPos{Color::Yellow, tui::kNoModifier};

App fresh() {
  App app = make_app(testing::fixture_lexicon(), LayoutConfig{});
  // The App keeps a pointer to the index, so the fixture has to outlive it. Without this line
  // ToggleEnglish would leave the App in Finnish mode.
  app.english_index = &testing::fixture_english_index();
  return app;
}

using testing::type;

// Switches while the query is still empty, so the text is looked up among the English keys from
// its first letter. Without an argument the App stays in the state that shows the hints.
App english(std::string_view typed = "") {
  App app = fresh();
  kvm::apply(app, action::ToggleEnglish{});
  type(app, typed);
  return app;
}

// Copies the headwords of the selected key's rows, in list order, so that a test can compare the
// complete list at once.
Strings headwords(const App& app) {
  Strings out;
  for (const EnglishRow& r : app.english.rows) out.emplace_back(r.headword);
  return out;
}

// Draws one frame into a new buffer of the given size and leaves the pane areas in view. Tests
// pass the same view to several frames, so whatever an earlier frame left there takes part in the
// next one.
Buffer compose(App& app, ViewState& view, uint16_t width, uint16_t height) {
  Buffer buf(Rect{0, 0, width, height});
  tui::Frame frame{buf};
  compose_frame(frame, app, view);
  return buf;
}

// The cells of the first whole `word` of an ASCII `line` drawn from (x, y).
Rect link_cells(const std::string& line, const std::string& word, uint16_t x, uint16_t y) {
  // The added spaces let a word at either end match. They also make the offset right: the space
  // found before the word in the padded text has the index of the word's first letter in the line.
  // In "- house (building" that is 2, so with x = 1 the link starts in column 3. The word must
  // occur in the line, as a miss in both searches is not caught.
  const std::string padded = " " + line + " ";
  size_t at = padded.find(" " + word + " ");
  if (at == std::string::npos) at = padded.find(" " + word);  // before punctuation
  return Rect{static_cast<uint16_t>(x + at), y, static_cast<uint16_t>(word.size()), 1};
}

// Read from the index, so the expected titles stay right when the fixture gains keys.
std::string key_count() { return std::to_string(testing::fixture_english_index().key_count()); }

TEST(EnglishMode, CtrlELooksTheTypedTextUpTheOtherWay) {
  App app = fresh();
  type(app, "station");
  // Makes sure the results further down come from the switch of mode.
  ASSERT_TRUE(app.no_results);  // no Finnish word begins with it
  kvm::apply(app, action::ToggleEnglish{});
  EXPECT_EQ(app.mode, Mode::English);
  EXPECT_EQ(app.query, "station");
  // Keys are found by their beginning, which is why the longer key is listed too. The headwords
  // below belong to the first key alone.
  EXPECT_EQ(app.english.keys, (Strings{"station", "station wagon"}));
  EXPECT_EQ(headwords(app), (Strings{"asema", "asemapaikka", "farmari", "rautatieasema"}));
  EXPECT_FALSE(app.no_results);
  EXPECT_EQ(app.shown_headword, "asema");
  EXPECT_TRUE(app.matches.empty());
  EXPECT_TRUE(app.inflection_rows.empty());

  // A shorter beginning still finds the same two keys.
  kvm::apply(app, action::Backspace{});
  EXPECT_EQ(app.query, "statio");
  EXPECT_EQ(app.english.keys, (Strings{"station", "station wagon"}));
  // The query becomes "stationx", which begins no key, so the entry has to go along with the
  // lists.
  type(app, "nx");
  EXPECT_TRUE(app.no_results);
  EXPECT_FALSE(app.shown_headword);

  kvm::apply(app, action::ToggleEnglish{});
  EXPECT_EQ(app.mode, Mode::Finnish);
  // Leaving the mode empties its lists but keeps the query, which is searched again in Finnish.
  EXPECT_TRUE(app.english.keys.empty());
  EXPECT_TRUE(app.english.rows.empty());
  EXPECT_EQ(app.query, "stationx");
  EXPECT_TRUE(app.no_results);

  // Back with a Finnish word: English mode finds the keys of its text.
  kvm::apply(app, action::Search{"talo"});
  kvm::apply(app, action::ToggleEnglish{});
  EXPECT_EQ(app.english.keys, Strings{"talo"});  // a word of the proverb's gloss
  EXPECT_EQ(headwords(app), Strings{"sananlasku"});
}

TEST(EnglishMode, TheAnalysisOfAnUnknownFinnishWordDoesNotFollowIntoIt) {
  App app = fresh();
  type(app, "TALO");  // no headword begins with it: shown as talo, the case analysed
  ASSERT_NE(app.analysis.kind, AnalysisKind::None);
  kvm::apply(app, action::ToggleEnglish{});
  EXPECT_EQ(app.analysis.kind, AnalysisKind::None);
  // The key is found although the query is in capitals, so the lookup does not depend on the case
  // of the letters.
  EXPECT_EQ(app.english.keys, Strings{"talo"});
  const EntryView view = build_entry_view(app, 40);
  ASSERT_FALSE(view.lines.empty());
  // A leftover analysis would put its note above the headword, so the first line is the one to
  // check.
  EXPECT_EQ(view.lines[0], (tui::Line{{tui::Span{"sananlasku", kHeadword}}}));
  kvm::apply(app, action::ToggleEnglish{});
  EXPECT_NE(app.analysis.kind, AnalysisKind::None);  // the Finnish search again
}

TEST(EnglishMode, WithoutAnEnglishIndexCtrlEChangesNothing) {
  App app = make_app(testing::fixture_lexicon(), LayoutConfig{});
  type(app, "talo");
  const uint64_t revision = app.revision;
  kvm::apply(app, action::ToggleEnglish{});
  // The revision counts the action even though the mode, the matches and the entry stay as they
  // were.
  EXPECT_EQ(app.revision, revision + 1);
  EXPECT_EQ(app.mode, Mode::Finnish);
  EXPECT_EQ(app.matches.front(), "talo");
  EXPECT_EQ(app.shown_headword, "talo");
}

TEST(EnglishMode, UpDownTabAndRowClicksMoveThroughKeysAndHeadwords) {
  App app = english("station");
  // With the focus on the keys, Move changes the key and refills the rows: key 1 is "station
  // wagon", whose one headword is "farmari".
  kvm::apply(app, action::Move{1});
  EXPECT_EQ(app.english.selected_key, 1u);
  EXPECT_EQ(headwords(app), Strings{"farmari"});
  EXPECT_EQ(app.shown_headword, "farmari");
  kvm::apply(app, action::Move{1});  // the last key stays selected
  EXPECT_EQ(app.english.selected_key, 1u);
  // Moves are clamped to the list, so five up from key 1 ends on key 0.
  kvm::apply(app, action::Move{-5});
  EXPECT_EQ(app.english.selected_key, 0u);
  EXPECT_EQ(app.shown_headword, "asema");

  kvm::apply(app, action::Tab{});
  EXPECT_EQ(app.english.focus, Pane::Inflections);
  EXPECT_EQ(app.shown_headword, "asema");
  // Set by hand so that the return to the top can be seen when another headword's entry is shown.
  app.entry_scroll = 2;
  // With the focus on the headwords the same action moves the row, here from 0 to 3, the last of
  // four. The next Move down has nowhere to go.
  kvm::apply(app, action::Move{3});
  EXPECT_EQ(app.english.selected_row, 3u);
  EXPECT_EQ(app.shown_headword, "rautatieasema");
  EXPECT_EQ(app.entry_scroll, 0u);
  kvm::apply(app, action::Move{1});
  EXPECT_EQ(app.english.selected_row, 3u);

  // Back on the keys the entry stays that of the selected headword.
  kvm::apply(app, action::Tab{});
  EXPECT_EQ(app.english.focus, Pane::Matches);
  EXPECT_EQ(app.shown_headword, "rautatieasema");
  kvm::apply(app, action::SelectRow{Pane::Matches, 0});  // the selected key again: nothing moves
  EXPECT_EQ(app.english.selected_row, 3u);
  // Another key brings another list, so the row goes from 3 back to 0; keeping 3 would point past
  // the single row of "farmari".
  kvm::apply(app, action::SelectRow{Pane::Matches, 1});
  EXPECT_EQ(headwords(app), Strings{"farmari"});
  EXPECT_EQ(app.english.selected_row, 0u);
  kvm::apply(app, action::SelectRow{Pane::Inflections, 0});
  EXPECT_EQ(app.english.focus, Pane::Inflections);
  kvm::apply(app, action::Focus{Pane::Matches});
  EXPECT_EQ(app.english.focus, Pane::Matches);
  kvm::apply(app, action::Focus{Pane::Inflections});
  EXPECT_EQ(app.english.focus, Pane::Inflections);

  // Without headwords Tab stays on the keys.
  App none = english("qqq");
  kvm::apply(none, action::Tab{});
  kvm::apply(none, action::Focus{Pane::Inflections});
  EXPECT_EQ(none.english.focus, Pane::Matches);
  // Both lists are empty, and the selection has to stay at 0.
  kvm::apply(none, action::Move{1});
  EXPECT_EQ(none.english.selected_key, 0u);
}

TEST(EnglishMode, EnterOnAHeadwordLooksItUpInFinnish) {
  App app = english("station");
  kvm::apply(app, action::Tab{});
  // Row 3 is "rautatieasema", the word that Enter takes over as the Finnish query.
  kvm::apply(app, action::Move{3});
  kvm::apply(app, action::Enter{});
  EXPECT_EQ(app.mode, Mode::Finnish);
  EXPECT_TRUE(app.english.rows.empty());
  EXPECT_EQ(app.query, "rautatieasema");
  ASSERT_FALSE(app.matches.empty());
  EXPECT_EQ(app.matches.front(), "rautatieasema");
  // This is the focus of the Finnish lists, a separate field from english.focus, which was on the
  // headwords when Enter came.
  EXPECT_EQ(app.focus, Pane::Matches);
  EXPECT_EQ(app.shown_headword, "rautatieasema");
}

TEST(EnglishMode, EnterOnTheKeysKeepsTheEntryAndClearsTheSearch) {
  App app = english("station");
  // The focus is still on the keys, and there Enter ends the search instead of looking a headword
  // up.
  kvm::apply(app, action::Enter{});
  EXPECT_EQ(app.mode, Mode::English);
  EXPECT_EQ(app.query, "");
  EXPECT_TRUE(app.english.keys.empty());
  EXPECT_TRUE(app.english.rows.empty());
  EXPECT_FALSE(app.shown_entry);
  // The entry moves from the shown to the previous fields, so it can stay visible while the query
  // is empty. The next letter that finds an entry replaces it.
  EXPECT_EQ(app.previous_headword, "asema");
  EXPECT_TRUE(app.previous_entry);
  type(app, "b");
  EXPECT_FALSE(app.previous_headword);
  EXPECT_EQ(app.shown_headword, "olla");  // "be", "be able to", "beneath", ...

  // With nothing shown an Enter keeps nothing.
  App none = english("qqq");
  kvm::apply(none, action::Enter{});
  EXPECT_FALSE(none.previous_headword);
  EXPECT_EQ(none.query, "");
  // The emptied query is no failed search, so the flag set by "qqq" has to be cleared.
  EXPECT_FALSE(none.no_results);
}

TEST(EnglishMode, ALinkOfTheEntrySearchesForItsHeadwordInFinnish) {
  App app = english("house");
  ASSERT_EQ(app.shown_headword, "talo");
  app.entry_fullscreen = true;
  kvm::apply(app, action::Search{"house"});
  EXPECT_EQ(app.mode, Mode::Finnish);
  EXPECT_EQ(app.query, "house");
  // Shows that the search ran in Finnish: as an English key the same word led to "talo" above.
  EXPECT_EQ(app.shown_headword, "house");
  EXPECT_TRUE(app.entry_fullscreen);  // as a link in Finnish mode
}

TEST(EnglishMode, TheFullScreenEntryWorksAsInFinnishMode) {
  App app = english("station");
  kvm::apply(app, action::ToggleFullscreen{});
  ASSERT_TRUE(app.entry_fullscreen);
  // In full screen Move scrolls the entry, so the selected key must not change.
  kvm::apply(app, action::Move{2});
  EXPECT_EQ(app.entry_scroll, 2u);
  EXPECT_EQ(app.english.selected_key, 0u);
  kvm::apply(app, action::Scroll{-1});
  EXPECT_EQ(app.entry_scroll, 1u);
  // Here Enter just closes the full-screen view and returns to the top; the query stays, unlike
  // after an Enter on the keys.
  kvm::apply(app, action::Enter{});
  EXPECT_FALSE(app.entry_fullscreen);
  EXPECT_EQ(app.entry_scroll, 0u);
  EXPECT_EQ(app.query, "station");

  kvm::apply(app, action::ToggleFullscreen{});
  // The query becomes "station w", which rules out the shorter key.
  type(app, " w");
  EXPECT_FALSE(app.entry_fullscreen);
  EXPECT_EQ(app.english.keys, Strings{"station wagon"});
  kvm::apply(app, action::ToggleFullscreen{});
  kvm::apply(app, action::Backspace{});
  EXPECT_FALSE(app.entry_fullscreen);
  EXPECT_EQ(app.query, "station ");
}

TEST(EnglishMode, TheLegalViewerOpensOverItAndIgnoresCtrlE) {
  App app = english("station");
  kvm::apply(app, action::Legal{});
  // The value is an index in an optional: 0 means that the first document is open, and an empty
  // optional that the viewer is closed.
  ASSERT_EQ(app.legal_document, 0);
  kvm::apply(app, action::ToggleEnglish{});
  // The open viewer swallows typing as well, so neither the mode nor the query may change until
  // Escape closes it.
  kvm::apply(app, action::InsertChar{U'x'});
  EXPECT_EQ(app.mode, Mode::English);
  EXPECT_EQ(app.query, "station");
  kvm::apply(app, action::Escape{});
  EXPECT_FALSE(app.legal_document);
  EXPECT_EQ(app.mode, Mode::English);
  EXPECT_EQ(app.shown_headword, "asema");
}

TEST(EnglishMode, EveryActionBumpsTheRevision) {
  const std::vector<Action> actions = {
      action::InsertChar{U'k'}, action::Backspace{}, action::Move{1}, action::Scroll{1},
      action::Enter{}, action::Tab{}, action::Focus{Pane::Inflections},
      action::ToggleFullscreen{}, action::SelectRow{Pane::Matches, 0}, action::SelectRow{Pane::Inflections, 0},
      action::Search{"kuu"}, action::Legal{}, action::Escape{}, action::ToggleEnglish{},
      action::ToggleCompact{}};
  for (const Action& a : actions) {
    // A new App for each action, so none of them depends on what an earlier one left behind.
    App app = english("station");
    const uint64_t before = app.revision;
    kvm::apply(app, a);
    // Exactly one step, also for an action that changes nothing, such as selecting key 0 when it
    // is already selected. A failure prints the action's position in the variant.
    EXPECT_EQ(app.revision, before + 1) << a.index();
  }
}

// The default layout at 80x24: a left column of 32 (search box 3 rows, keys
// 12, headwords 9) and an entry pane of 48.
TEST(EnglishScreen, KeysAndHeadwordsBesideTheEntryOfTheSelectedOne) {
  App app = english("station");
  ViewState view;
  const Buffer got = compose(app, view, 80, 24);

  // The rows inside the borders: 12 - 2 for the keys, 9 - 2 for the headwords, 24 - 2 for the
  // entry.
  Strings keys(10), rows(7), entry(22);
  keys[0] = "> station";
  keys[1] = "  station wagon";
  rows[0] = "> asema  location, station";
  // A row is cut at the 30 cells inside the box: 2 for the marker, 11 for the headword, 2 spaces,
  // and 15 are left for the gloss.
  rows[1] = "  asemapaikka  station (assign";
  rows[2] = "  farmari  station wagon, esta";
  rows[3] = "  rautatieasema  railway stati";
  entry[0] = "asema";
  entry[2] = "(noun)";
  entry[3] = "- location, station";
  entry[4] = "- position, status";
  const auto left = above(above(box(" english \xE2\x86\x92 suomi \xC2\xB7 " + key_count() + " ", 32,
                                    {"> station"}),
                                box(" english ", 32, keys)),
                          box(" suomi ", 32, rows));
  Buffer expected = tui::buffer_from_lines(
      beside(left, box(" entry (ctrl+f or click here to fullscreen) ", 48, entry)));
  // Cyan marks the pane with the focus and gray the other one. The reversed row appears just in
  // the focused pane, while the ">" marker stays in both.
  style_border(expected, Rect{0, 3, 32, 12}, kCyan);
  expected.set_style(Rect{1, 4, 30, 1}, kReversed);
  style_border(expected, Rect{0, 15, 32, 9}, kGray);
  // Each gloss starts after the border, the marker, the headword and two spaces: 1 + 2 + 5 + 2 =
  // 10 for "asema".
  expected.set_style(Rect{10, 16, 17, 1}, kGray);
  expected.set_style(Rect{16, 17, 15, 1}, kGray);
  expected.set_style(Rect{12, 18, 19, 1}, kGray);
  expected.set_style(Rect{18, 19, 13, 1}, kGray);
  expected.set_style(Rect{33, 1, 5, 1}, kHeadword);
  expected.set_style(Rect{33, 3, 6, 1}, kPos);
  // One cell of border, two of prompt and seven letters put the cursor in column 10.
  testing::mark_cursor(expected, 10, 1);
  EXPECT_BUFFER_EQ(got, expected);

  EXPECT_EQ(view.matches_area, (Rect{0, 3, 32, 12}));
  EXPECT_EQ(view.inflections_area, (Rect{0, 15, 32, 9}));
  EXPECT_EQ(view.entry_area, (Rect{32, 0, 48, 24}));

  // Focus on the headwords: the highlight moves there with the selection.
  kvm::apply(app, action::Tab{});
  kvm::apply(app, action::Move{3});
  const Buffer moved = compose(app, view, 80, 24);
  rows[0] = "  asema  location, station";
  rows[3] = "> rautatieasema  railway stati";
  // The new entry is shorter, so the lines of the old one have to be blank again.
  entry.assign(22, "");
  entry[0] = "rautatieasema";
  entry[2] = "(noun)";
  entry[3] = "- railway station";
  const auto left2 = above(above(box(" english \xE2\x86\x92 suomi \xC2\xB7 " + key_count() + " ",
                                     32, {"> station"}),
                                 box(" english ", 32, keys)),
                           box(" suomi ", 32, rows));
  Buffer expected2 = tui::buffer_from_lines(
      beside(left2, box(" entry (ctrl+f or click here to fullscreen) ", 48, entry)));
  style_border(expected2, Rect{0, 3, 32, 12}, kGray);
  style_border(expected2, Rect{0, 15, 32, 9}, kCyan);
  expected2.set_style(Rect{10, 16, 17, 1}, kGray);
  expected2.set_style(Rect{16, 17, 15, 1}, kGray);
  expected2.set_style(Rect{12, 18, 19, 1}, kGray);
  expected2.set_style(Rect{18, 19, 13, 1}, kGray);
  expected2.set_style(Rect{1, 19, 30, 1}, kReversed);
  expected2.set_style(Rect{33, 1, 13, 1}, kHeadword);
  expected2.set_style(Rect{33, 3, 6, 1}, kPos);
  testing::mark_cursor(expected2, 10, 1);
  EXPECT_BUFFER_EQ(moved, expected2);
}

TEST(EnglishScreen, HintTitlesWhileNothingIsTyped) {
  App app = english();
  ViewState view;
  const Buffer got = compose(app, view, 120, 20);
  // 120 columns: a left column of 48, wide enough for both hints; 20 rows:
  // keys 10, headwords 7.
  Strings entry(18);
  entry[0] = "(type to search, Tab to switch)";
  const auto left =
      above(above(box(" english \xE2\x86\x92 suomi \xC2\xB7 " + key_count() + " ", 48, {"> "}),
                  box(" english (type to search, Tab to switch) ", 48, Strings(8))),
            box(" suomi (type to search, Tab to switch) ", 48, Strings(5)));
  Buffer expected = tui::buffer_from_lines(
      beside(left, box(" entry (ctrl+f or click here to fullscreen) ", 72, entry)));
  // Without any typing the focus is already on the keys.
  style_border(expected, Rect{0, 3, 48, 10}, kCyan);
  style_border(expected, Rect{0, 13, 48, 7}, kGray);
  expected.set_style(Rect{49, 1, 31, 1}, kGray);
  // With an empty query the cursor stands right after the prompt, 1 + 2 = 3.
  testing::mark_cursor(expected, 3, 1);
  EXPECT_BUFFER_EQ(got, expected);
}

TEST(EnglishScreen, FullScreenEntryUnderTheWholeSearchBox) {
  App app = english("farm");
  kvm::apply(app, action::ToggleFullscreen{});
  ViewState view;
  const Buffer got = compose(app, view, 80, 12);
  const std::string title = " kvorrimelatuna english \xE2\x86\x92 suomi \xC2\xB7 " + key_count() +
                            " \xC2\xB7 ctrl+e: suomi \xE2\x86\x92 english ";
  // The title and the two corners must fit into the width, or the comparison would meet a cut
  // title. It counts characters, since the arrows and dots take several bytes each.
  ASSERT_LE(char_count(title) + 2, 80u);
  // Of 12 rows the search box takes 3 and the entry's borders 2.
  Strings entry(7);
  entry[0] = "talo";
  entry[2] = "(noun)";
  entry[3] = "- building";
  entry[4] = "- farm, homestead";
  entry[5] = "- house (building meant to serve as a human abode)";
  entry[6] = "  ~> house (noun)";
  Buffer expected = tui::buffer_from_lines(
      above(box(title, 80, {"> farm"}),
            box(" entry (ctrl+f, click here, enter, or type to return) ", 80, entry)));
  // The entry box starts at row 3, so entry[i] lies on row 4 + i: the part of speech on row 6, the
  // gloss with the links on row 9.
  expected.set_style(Rect{1, 4, 4, 1}, kHeadword);
  expected.set_style(Rect{1, 6, 6, 1}, kPos);
  // The headwords the gloss mentions are linked; the expansion line is dark
  // gray.
  for (const char* word : {"house", "to", "as", "human"})
    expected.set_style(link_cells(entry[5], word, 1, 9), Style{Color::Reset, tui::kUnderlined});
  expected.set_style(Rect{1, 10, 17, 1}, kGray);
  testing::mark_cursor(expected, 7, 1);
  EXPECT_BUFFER_EQ(got, expected);
  // The lists are not drawn here, and their areas must not keep any place on the screen that a
  // click could hit.
  EXPECT_EQ(view.matches_area, Rect{});
  EXPECT_FALSE(view.inflections_area);
}

TEST(EnglishScreen, NothingFoundTurnsTheSearchBoxRed) {
  App app = english("qqq");
  ViewState view;
  const Buffer got = compose(app, view, 80, 24);
  // Goes through all cells of the box, borders and blanks included. The cursor's cell, 1 + 2 + 3 =
  // 6, is the one that is also reversed.
  for (uint16_t y = 0; y < 3; ++y)
    for (uint16_t x = 0; x < 32; ++x)
      EXPECT_EQ(got.at(x, y).style(), x == 6 && y == 1 ? kRed.with(tui::kReversed) : kRed)
          << x << "," << y;
  // The blank at the end of the expected text makes sure that the message stops there.
  EXPECT_EQ(testing::text_at(got, 33, 1, 13), "(no matches) ");
}

TEST(EnglishScreen, FinnishModeLooksTheSameAfterATripThere) {
  for (const char* word : {"", "talo", "taloani", "qqq"}) {
    App app = fresh();
    type(app, word);
    ViewState view;
    const Buffer before = compose(app, view, 80, 24);
    kvm::apply(app, action::ToggleEnglish{});
    // The English frame is drawn into the same view on purpose: anything it left there would show
    // in the last Finnish frame.
    compose(app, view, 80, 24);
    kvm::apply(app, action::ToggleEnglish{});
    EXPECT_BUFFER_EQ(compose(app, view, 80, 24), before) << word;
  }
}

TEST(EnglishClicks, RowsLinksTheEntryBorderAndThePanes) {
  App app = english("station");
  ViewState view;
  compose(app, view, 80, 24);
  struct Case {
    uint16_t column, row;
    // Empty when the click must lead to no action.
    std::optional<Action> action;
  };
  // The first key is on row 4 and the first headword on row 16, under their borders, so row 5 is
  // key 1 and row 19 is headword 3. Rows below the last entry of a list give its pane the focus
  // and select nothing. Column 40 on row 0 is the entry's top border.
  const Case cases[] = {
      {5, 5, action::SelectRow{Pane::Matches, 1}},        // "station wagon"
      {5, 6, action::Focus{Pane::Matches}},  // below the last key
      {5, 19, action::SelectRow{Pane::Inflections, 3}},  // "rautatieasema"
      {5, 21, action::Focus{Pane::Inflections}},
      {40, 0, action::ToggleFullscreen{}},
      {40, 10, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(click_action(view, app, c.column, c.row), c.action) << c.column << "," << c.row;

  // A link in the entry: "house" in the gloss of talo.
  App house = english("farm");
  compose(house, view, 80, 24);
  // The text starts in column 33 and "- " takes two cells, so the link begins in column 35 and
  // this click hits its second letter.
  EXPECT_EQ(click_action(view, house, 36, 6), (Action{action::Search{"house"}}));
  ASSERT_TRUE(handle_mouse(
      house, view, tui::MouseEvent{tui::MouseKind::Press, tui::MouseButton::Left, 36, 6, {}}));
  EXPECT_EQ(house.mode, Mode::Finnish);
  EXPECT_EQ(house.query, "house");
}

TEST(EnglishClicks, TheListsBorderDragsInEnglishMode) {
  App app = english("station");
  ViewState view;
  compose(app, view, 80, 24);
  // The border between the lists: the keys pane's last row.
  ASSERT_FALSE(handle_mouse(
      app, view, tui::MouseEvent{tui::MouseKind::Press, tui::MouseButton::Left, 5, 14, {}}));
  // The keys pane covers rows 3 to 14. A press on row 14 therefore starts a drag, and handle_mouse
  // returns false, whereas it returned true for the link.
  EXPECT_EQ(view.drag, DragBorder::Lists);
}


// A paste or a burst of typing in English mode is one edit of the query and
// one English search, and the query keeps its maximum length there too.
TEST(EnglishModeTest, InsertTextIsOneEditAndTheQueryStaysBounded) {
  App typed = english("station");
  App pasted = english();
  const uint64_t before = pasted.revision;
  kvm::apply(pasted, action::InsertText{"station"});
  // Seven characters count as one action.
  EXPECT_EQ(pasted.revision, before + 1);
  EXPECT_EQ(pasted.query, "station");
  EXPECT_EQ(pasted.english.keys, typed.english.keys);
  // Two empty lists would be equal as well, so this keeps the comparison above meaningful.
  EXPECT_FALSE(pasted.english.keys.empty());

  // Seven places are taken already, so the paste is cut to what still fits.
  kvm::apply(pasted, action::InsertText{std::string(kMaxQueryChars, 'x')});
  EXPECT_EQ(char_count(pasted.query), kMaxQueryChars);
  kvm::apply(pasted, action::InsertChar{U'y'});
  EXPECT_EQ(char_count(pasted.query), kMaxQueryChars);
  // The last character is still from the paste: the extra letter was dropped and replaced nothing.
  EXPECT_EQ(pasted.query.back(), 'x');
}

}  // namespace
}  // namespace kvm
