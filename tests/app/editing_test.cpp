// Line editing of the query: the cursor keys, typing and the deletions at
// the cursor, what searches again and what does not, and the search box's
// line that keeps the cursor in view.
#include "app/editing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "app/frame.h"
#include "tests/support/lexicon.h"
#include "util/utf8.h"

namespace kvm {
namespace {

using Cursor = editing::CursorMove;

// Feeds editing actions through kvm::apply to an App over the fixture lexicon and checks the
// query, the cursor and what an edit does besides. The starting text goes in as one InsertText,
// which leaves the cursor behind its last character; cases that need another place walk there with
// cursor actions. Text and cursor are compared as one string, so a mistake in either fails the
// case. The view test stands apart: it calls query_line directly, with no App.
App with_query(std::string_view text) {
  App app = make_app(testing::fixture_lexicon(), LayoutConfig{});
  kvm::apply(app, action::InsertText{std::string(text)});
  return app;
}

// The query with the cursor drawn as "|".
std::string shown(const Session& s) {
  std::string out = s.query;
  // The cursor is a byte offset into the UTF-8 query, which is what insert expects. An offset
  // beyond the end would make insert throw.
  out.insert(query_cursor(s), "|");
  return out;
}

// Returning Action rather than the concrete type lets different keys stand in one
// std::vector<Action>.
Action left() { return action::MoveCursor{Cursor::Left}; }
Action right() { return action::MoveCursor{Cursor::Right}; }
Action home() { return action::MoveCursor{Cursor::Home}; }
Action end() { return action::MoveCursor{Cursor::End}; }
Action ch(char32_t c) { return action::InsertChar{c}; }

TEST(LineEditing, KeysAtTheCursor) {
  struct Case {
    const char* name;
    std::string query;
    std::vector<Action> actions;
    std::string expected;  // the query with "|" at the cursor
  };
  // In the two-letter case with umlauts each letter takes two bytes, so the cursor starts at byte
  // 4. Left goes to 2, x moves it to 3, two more Lefts go to 2 and 0, and y leaves it at 1. A step
  // of one byte would split a letter.
  const Case cases[] = {
      {"typing appends at the end", "tal", {ch(U'o')}, "talo|"},
      {"Left Left then a letter inserts inside", "talo", {left(), left(), ch(U'x')}, "tax|lo"},
      {"Home then a letter inserts in front", "talo", {home(), ch(U'k')}, "k|talo"},
      {"End after Home appends again", "talo", {home(), end(), ch(U'n')}, "talon|"},
      {"Left stops at the start, Right at the end", "ab",
       {left(), left(), left(), right(), right(), right()}, "ab|"},
      {"Backspace removes the character before the cursor", "talo", {left(), Action{action::Backspace{}}},
       "ta|o"},
      {"Backspace at the start removes nothing", "talo", {home(), Action{action::Backspace{}}}, "|talo"},
      {"Delete removes the character after the cursor", "talo", {home(), right(),
       Action{action::DeleteForward{}}}, "t|lo"},
      {"Delete at the end removes nothing", "talo", {Action{action::DeleteForward{}}}, "talo|"},
      {"a paste inserts at the cursor", "kuu talo", {left(), left(), left(), left(),
       Action{action::InsertText{"ja "}}}, "kuu ja |talo"},
      {"characters move whole, not bytes", "\xC3\xA4\xC3\xB6",
       {left(), ch(U'x'), left(), left(), ch(U'y')}, "y|\xC3\xA4x\xC3\xB6"},
      {"ctrl+w deletes the word before the cursor", "kuu ja talo",
       {Action{action::DeleteWord{}}}, "kuu ja |"},
      {"ctrl+w takes the spaces before the cursor with the word", "kuu ja   ",
       {Action{action::DeleteWord{}}}, "kuu |"},
      {"ctrl+w inside the text keeps what follows", "kuu ja talo",
       {left(), left(), left(), left(), left(), Action{action::DeleteWord{}}}, "kuu | talo"},
      {"ctrl+w in the middle of a word deletes its first part", "kuusikko",
       {left(), left(), left(), Action{action::DeleteWord{}}}, "|kko"},
      {"ctrl+w at the start deletes nothing", "talo", {home(), Action{action::DeleteWord{}}},
       "|talo"},
      {"ctrl+u clears the query wherever the cursor is", "kuu ja talo",
       {left(), left(), Action{action::ClearQuery{}}}, "|"},
      {"a clicked link replaces the query, the cursor at its end", "talo",
       {home(), Action{action::Search{"kuu"}}}, "kuu|"},
      {"Enter on the matches clears the query and the cursor", "talo",
       {left(), Action{action::Enter{}}}, "|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App app = with_query(c.query);
    for (const Action& a : c.actions) kvm::apply(app, a);
    EXPECT_EQ(shown(app), c.expected);
  }
}

TEST(LineEditing, EditsSearchAgainAndCursorMovesDoNot) {
  // A moved selection shows whether the search ran again (it starts the
  // lists afresh).
  struct Case {
    const char* name;
    Action action;
    // True if the action must put the selection back on the first match.
    bool searches;
  };
  const Case cases[] = {
      {"Left", left(), false},
      {"Home", home(), false},
      {"Delete with something after the cursor", Action{action::DeleteForward{}}, true},
      {"Backspace", Action{action::Backspace{}}, true},
      {"ctrl+w", Action{action::DeleteWord{}}, true},
      {"ctrl+u", Action{action::ClearQuery{}}, true},
      {"a letter", ch(U'n'), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App app = with_query("talo");
    kvm::apply(app, left());  // something after the cursor for Delete
    // The selection has to leave 0 first, or a fresh search could not be told from none. This
    // needs at least three matches for "talo".
    kvm::apply(app, action::Move{+2});
    ASSERT_EQ(app.selected_match, 2u);
    kvm::apply(app, c.action);
    EXPECT_EQ(app.selected_match == 0, c.searches);
  }

  // Deletions with nothing to delete change nothing: no search, and the
  // full-screen view stays.
  for (const Action& a : {Action{action::DeleteForward{}}, Action{action::DeleteWord{}},
                          Action{action::ClearQuery{}}}) {
    App app = with_query("");
    // Full screen is the marker here, since an edit would leave it.
    kvm::apply(app, action::ToggleFullscreen{});
    kvm::apply(app, a);
    EXPECT_TRUE(app.entry_fullscreen) << a.index();
  }
  // The selection is the marker this time: it would fall from 1 to 0 if Delete behind the last
  // character searched.
  App at_end = with_query("talo");
  kvm::apply(at_end, action::Move{+1});
  kvm::apply(at_end, action::DeleteForward{});
  EXPECT_EQ(at_end.selected_match, 1u);

  // Moving the cursor in full screen keeps it; an edit leaves it.
  App app = with_query("talo");
  kvm::apply(app, action::ToggleFullscreen{});
  // Puts the cursor before the "o", so the Delete below has a character to remove.
  kvm::apply(app, left());
  EXPECT_TRUE(app.entry_fullscreen);
  kvm::apply(app, action::DeleteForward{});
  EXPECT_FALSE(app.entry_fullscreen);
  EXPECT_EQ(app.query, "tal");
}

TEST(LineEditing, TheBoundHoldsWhereverTheCursorIs) {
  // One character short of the limit, so just the "x" of the paste fits. The front must then read
  // "xa"; joining first and cutting the tail afterwards would give "xy".
  App app = with_query(std::string(kMaxQueryChars - 1, 'a'));
  kvm::apply(app, home());
  kvm::apply(app, action::InsertText{"xyz"});
  EXPECT_EQ(char_count(app.query), kMaxQueryChars);
  EXPECT_EQ(app.query.substr(0, 2), "xa");
  EXPECT_EQ(query_cursor(app), 1u);
  // The query is full now, so the letter is dropped and not exchanged for one at the end.
  kvm::apply(app, ch(U'q'));
  EXPECT_EQ(app.query.substr(0, 2), "xa");
}

TEST(LineEditing, TheQueryLineKeepsTheCursorInView) {
  struct Case {
    std::string query;
    // A byte offset, as in the session: 6 is the end of the two wide characters, which take three
    // bytes each.
    size_t cursor;
    uint16_t width;
    QueryLine expected;
  };
  // The second value of an expected line is the cursor's column: two cells for "> " plus the shown
  // text before the cursor. At width 6, four cells remain and the cursor needs one, so "talo"
  // loses its "t" and the column is 5. With the wide characters three cells remain for four cells
  // of text; a whole character goes, and the column is 4. Text after the cursor is not cut here,
  // even past the width.
  const Case cases[] = {
      {"talo", 4, 30, {"> talo", 6}},
      {"", 0, 30, {"> ", 2}},
      {"talo", 0, 30, {"> talo", 2}},
      // The cursor's cell behind the query is the last that fits.
      {"talo", 4, 7, {"> talo", 6}},
      {"talo", 4, 6, {"> alo", 5}},
      {"talo", 4, 4, {"> o", 3}},
      // Inside a long query only what is needed is skipped.
      {"kuusikko talo", 8, 8, {"> sikko talo", 7}},
      {"kuusikko talo", 2, 8, {"> kuusikko talo", 4}},
      // Wide characters take two cells.
      {"\xE6\x97\xA5\xE6\x9C\xAC", 6, 7, {"> \xE6\x97\xA5\xE6\x9C\xAC", 6}},
      {"\xE6\x97\xA5\xE6\x9C\xAC", 6, 6, {"> \xE6\x9C\xAC", 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query + " at " + std::to_string(c.cursor) + " in " + std::to_string(c.width));
    EXPECT_EQ(query_line(c.query, c.cursor, c.width), c.expected);
  }
}

}  // namespace
}  // namespace kvm
