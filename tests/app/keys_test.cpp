// Keyboard handling: which key gives quit, which Action, and which nothing,
// with the legal viewer closed and open.
#include "app/keys.h"

#include <gtest/gtest.h>

namespace kvm {
namespace {

using tui::KeyEvent;
using tui::KeyKind;
using tui::Modifiers;
using tui::NamedKey;

constexpr Modifiers kNone{};
constexpr Modifiers kCtrl{.control = true};
constexpr Modifiers kCtrlShift{.shift = true, .control = true};
constexpr Modifiers kAlt{.alt = true};
constexpr Modifiers kShift{.shift = true};
using Cursor = editing::CursorMove;

// These three wrap a result as KeyResult, so the table below can mix quitting, ignoring and acting
// in one column.
KeyResult quit() { return KeyQuit{}; }
KeyResult nothing() { return KeyIgnored{}; }
KeyResult act(Action a) { return a; }

// Used for failure messages only. An action is shown by its position in the Action variant, not by
// name. The last line assumes an Action is all that remains, so another kind of KeyResult needs
// its own branch before it, or std::get throws.
std::string describe(const KeyResult& r) {
  if (std::holds_alternative<KeyQuit>(r)) return "quit";
  if (std::holds_alternative<KeyIgnored>(r)) return "nothing";
  if (std::holds_alternative<KeySuspend>(r)) return "suspend";
  return "action #" + std::to_string(std::get<Action>(r).index());
}

// Runs each key against an App without and with a document open. handle_key only returns what
// should happen; nothing is applied here, so both Apps keep their state from row to row.
TEST(HandleKeyTest, KeysInBothModes) {
  struct Case {
    KeyEvent key;
    KeyResult closed;  // legal viewer closed
    KeyResult open;    // legal viewer open
  };
  // Only ctrl+c and Esc differ between the two columns: they quit, but with a document open they
  // give Escape. Other keys give the same action in both, and ignoring it is left to whoever
  // applies it. Ctrl with shift and a capital letter does nothing, while alt with a plain letter
  // still types it.
  const Case cases[] = {
      {{U'a', kNone}, act(action::InsertChar{U'a'}), act(action::InsertChar{U'a'})},
      {{U'A', kShift}, act(action::InsertChar{U'A'}), act(action::InsertChar{U'A'})},
      {{U'a', kAlt}, act(action::InsertChar{U'a'}), act(action::InsertChar{U'a'})},
      {{U' ', kNone}, act(action::InsertChar{U' '}), act(action::InsertChar{U' '})},
      {{U'\u00E4', kNone}, act(action::InsertChar{U'\u00E4'}), act(action::InsertChar{U'\u00E4'})},
      {{U'c', kCtrl}, quit(), act(action::Escape{})},
      {{U'e', kCtrl}, act(action::ToggleEnglish{}), act(action::ToggleEnglish{})},
      {{U'f', kCtrl}, act(action::ToggleFullscreen{}), act(action::ToggleFullscreen{})},
      {{U'l', kCtrl}, act(action::Legal{}), act(action::Legal{})},
      {{U't', kCtrl}, act(action::ToggleCompact{}), act(action::ToggleCompact{})},
      {{U'T', kCtrlShift}, nothing(), nothing()},
      {{U'g', kCtrl}, act(action::ToggleTable{}), act(action::ToggleTable{})},
      {{U'z', kCtrl}, KeySuspend{}, KeySuspend{}},
      {{U'Z', kCtrlShift}, nothing(), nothing()},
      {{U'C', kCtrlShift}, nothing(), nothing()},
      {{U'E', kCtrlShift}, nothing(), nothing()},
      {{U'a', kCtrl}, nothing(), nothing()},
      {{U'\u00E4', kCtrl}, nothing(), nothing()},
      {{NamedKey::Esc, kNone}, quit(), act(action::Escape{})},
      {{NamedKey::Backspace, kNone}, act(action::Backspace{}), act(action::Backspace{})},
      {{NamedKey::Enter, kNone}, act(action::Enter{}), act(action::Enter{})},
      {{NamedKey::Tab, kNone}, act(action::Tab{}), act(action::Tab{})},
      {{NamedKey::Up, kNone}, act(action::Move{-1}), act(action::Move{-1})},
      {{NamedKey::Down, kNone}, act(action::Move{1}), act(action::Move{1})},
      {{NamedKey::Up, kCtrl}, act(action::Scroll{-1}), act(action::Scroll{-1})},
      {{NamedKey::Down, kCtrl}, act(action::Scroll{1}), act(action::Scroll{1})},
      // Line editing of the query (the viewers ignore it).
      {{NamedKey::Left, kNone}, act(action::MoveCursor{Cursor::Left}),
       act(action::MoveCursor{Cursor::Left})},
      {{NamedKey::Right, kNone}, act(action::MoveCursor{Cursor::Right}),
       act(action::MoveCursor{Cursor::Right})},
      {{NamedKey::Home, kNone}, act(action::MoveCursor{Cursor::Home}),
       act(action::MoveCursor{Cursor::Home})},
      {{NamedKey::End, kNone}, act(action::MoveCursor{Cursor::End}),
       act(action::MoveCursor{Cursor::End})},
      {{NamedKey::Delete, kNone}, act(action::DeleteForward{}), act(action::DeleteForward{})},
      {{NamedKey::Left, kAlt}, act(action::Back{}), act(action::Back{})},
      {{NamedKey::Right, kAlt}, act(action::Forward{}), act(action::Forward{})},
      {{U'u', kCtrl}, act(action::ClearQuery{}), act(action::ClearQuery{})},
      {{U'w', kCtrl}, act(action::DeleteWord{}), act(action::DeleteWord{})},
      {{NamedKey::Backspace, kAlt}, act(action::DeleteWord{}), act(action::DeleteWord{})},
      {{U'U', kCtrlShift}, nothing(), nothing()},
      {{U'y', kCtrl}, act(action::Copy{CopyWhat::Entry}), act(action::Copy{CopyWhat::Entry})},
      {{U'o', kCtrl}, act(action::Copy{CopyWhat::Headword}),
       act(action::Copy{CopyWhat::Headword})},
      {{NamedKey::PageUp, kNone}, act(action::Page{-1}), act(action::Page{-1})},
      {{NamedKey::PageDown, kNone}, act(action::Page{+1}), act(action::Page{+1})},
      {{NamedKey::BackTab, kShift}, nothing(), nothing()},
      {{NamedKey::Insert, kNone}, nothing(), nothing()},
      {{NamedKey::Other, kNone}, nothing(), nothing()},
      {{tui::FunctionKey{1}, kNone}, act(action::Help{}), act(action::Help{})},
      {{tui::FunctionKey{2}, kNone}, nothing(), nothing()},
  };
  App closed, open;
  // Having a document number at all is what makes the viewer count as open.
  open.legal_document = 2;
  for (const auto& c : cases) {
    // The message gives the index of the key's kind, such as character or named key, not the key
    // itself, so rows of one kind look alike in a failure.
    EXPECT_EQ(handle_key(closed, c.key), c.closed)
        << describe(handle_key(closed, c.key)) << " for key #" << c.key.code.index();
    EXPECT_EQ(handle_key(open, c.key), c.open)
        << describe(handle_key(open, c.key)) << " for key #" << c.key.code.index();
  }
}

// With the key help open Esc and ctrl+c close it, as they close the
// documents; F1 closes it too (apply).
TEST(HandleKeyTest, EscClosesTheKeyHelpInsteadOfQuitting) {
  App help;
  // A separate flag from the document number, so Esc and ctrl+c have to look at both before they
  // may quit.
  help.help_open = true;
  EXPECT_EQ(handle_key(help, KeyEvent{NamedKey::Esc, kNone}), act(action::Escape{}));
  EXPECT_EQ(handle_key(help, KeyEvent{U'c', kCtrl}), act(action::Escape{}));
  EXPECT_EQ(handle_key(help, KeyEvent{tui::FunctionKey{1}, kNone}), act(action::Help{}));
}

// Only a press acts. A terminal that also reports releases would otherwise handle one keystroke
// twice, and letting go of ctrl+c or Esc would quit.
TEST(HandleKeyTest, RepeatsAndReleasesDoNothing) {
  App app;
  for (KeyKind kind : {KeyKind::Repeat, KeyKind::Release}) {
    for (KeyEvent key : {KeyEvent{U'c', kCtrl}, KeyEvent{NamedKey::Esc, kNone},
                         KeyEvent{U'a', kNone}, KeyEvent{NamedKey::Enter, kNone}}) {
      // The loop variable is a copy, so changing its kind leaves the listed keys alone.
      key.kind = kind;
      EXPECT_EQ(handle_key(app, key), nothing());
    }
  }
}


TEST(HandlePasteTest, PastesBecomeOneInsertOfCleanText) {
  // Has to be longer than kMaxQueryChars, or the cases for long text would not reach the cut.
  const std::string long_text(300, 'x');
  struct Case {
    const char* name;
    std::string pasted;
    std::optional<std::string> typed;  // absent: nothing is typed
  };
  // A run of line breaks becomes one space between words and vanishes at either end, so
  // "\r\ntalo\r\nja\nkissa\r" gives "talo ja kissa". Control characters are dropped one by one:
  // after ESC goes, the "[A" behind it stays as ordinary text. Bytes that are not valid UTF-8 are
  // dropped too, including a sequence broken off at the end. Some literals are split because a hex
  // escape would otherwise take a following "a" as another digit.
  const Case cases[] = {
      {"a word", "talo", "talo"},
      {"a copied line", "talo\n", "talo"},
      {"lines", "\r\ntalo\r\nja\nkissa\r", "talo ja kissa"},
      {"tabs", "a\tb", "a b"},
      {"control characters", "ta\x1b[Alo\x01\x7f", "ta[Alo"},
      {"C1 controls", "ta\xc2\x9blo", "talo"},
      {"invalid UTF-8", "t\xff" "a\xc3" "lo\xe2\x82", "talo"},
      {"letters", "äiti 日本", "äiti 日本"},
      {"only breaks", "\n\r\n", std::nullopt},
      {"only controls", "\x1b\x03", std::nullopt},
      {"longer than a query", long_text, long_text.substr(0, kMaxQueryChars)},
      {"long, in characters", std::string(300, 'a') + "", std::string(kMaxQueryChars, 'a')},
  };
  for (const Case& c : cases) {
    std::optional<Action> got = handle_paste(tui::PasteEvent{c.pasted});
    // When nothing is left after cleaning there is no action at all, rather than an insert of
    // empty text.
    if (!c.typed) {
      EXPECT_FALSE(got.has_value()) << c.name;
      continue;
    }
    ASSERT_TRUE(got.has_value()) << c.name;
    // Comparing whole actions also checks that the paste arrives as a single InsertText, not as
    // one action per character.
    EXPECT_EQ(*got, Action{action::InsertText{*c.typed}}) << c.name;
  }
  // The limit counts characters, not bytes. "ä" takes two bytes in UTF-8, so the text kept is 2 *
  // kMaxQueryChars bytes long; a limit in bytes would keep only half of it.
  std::string wide;
  for (int i = 0; i < 300; ++i) wide += "ä";
  std::optional<Action> got = handle_paste(tui::PasteEvent{wide});
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(std::get<action::InsertText>(*got).text.size(), 2 * kMaxQueryChars);
}

}  // namespace
}  // namespace kvm
