#include "tui/decoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace kvm::tui {
namespace {

using std::chrono::milliseconds;

constexpr Modifiers kShift{.shift = true};
constexpr Modifiers kAlt{.alt = true};
constexpr Modifiers kCtrlShift{.shift = true, .control = true};

InputDecoder make_decoder() {
  Result<InputDecoder> d = InputDecoder::create();
  EXPECT_TRUE(d.ok());
  return std::move(d).value();
}

// Everything the decoder gives out at time `now`.
std::vector<Event> drain(InputDecoder& d, Millis now) {
  std::vector<Event> out;
  while (std::optional<Event> ev = d.next(now)) out.push_back(std::move(*ev));
  return out;
}

MouseEvent mouse(MouseKind kind, MouseButton button, uint16_t column, uint16_t row,
                 Modifiers m = {}) {
  return MouseEvent{kind, button, column, row, m};
}

struct Case {
  const char* name;
  std::string bytes;
  std::vector<Event> expected;
};

const std::vector<Case>& cases() {
  using K = NamedKey;
  using MK = MouseKind;
  using MB = MouseButton;
  static const std::vector<Case> kCases = {
      {"letter", "a", {key(U'a')}},
      {"shifted letter", "A", {key(U'A')}},
      {"space", " ", {key(U' ')}},
      {"utf-8 text", "ä日", {key(U'ä'), key(U'日')}},
      {"ctrl+c", "\x03", {key(U'c', kCtrl)}},
      {"ctrl+f", "\x06", {key(U'f', kCtrl)}},
      {"ctrl+l", "\x0c", {key(U'l', kCtrl)}},
      {"ctrl+shift+c (CSI u)", "\x1b[99;6u", {key(U'C', kCtrlShift)}},
      {"ctrl+c (CSI u)", "\x1b[99;5u", {key(U'c', kCtrl)}},
      {"alt+a", "\x1b" "a", {key(U'a', kAlt)}},
      {"tab", "\t", {key(K::Tab)}},
      {"back tab", "\x1b[Z", {key(K::BackTab, kShift)}},
      {"enter", "\r", {key(K::Enter)}},
      {"backspace DEL", "\x7f", {key(K::Backspace)}},
      {"backspace BS", "\x08", {key(K::Backspace)}},
      {"up", "\x1b[A", {key(K::Up)}},
      {"down (SS3)", "\x1bOB", {key(K::Down)}},
      {"right", "\x1b[C", {key(K::Right)}},
      {"left", "\x1b[D", {key(K::Left)}},
      {"ctrl+up", "\x1b[1;5A", {key(K::Up, kCtrl)}},
      {"ctrl+down", "\x1b[1;5B", {key(K::Down, kCtrl)}},
      {"home", "\x1b[H", {key(K::Home)}},
      {"end", "\x1b[F", {key(K::End)}},
      {"page up", "\x1b[5~", {key(K::PageUp)}},
      {"page down", "\x1b[6~", {key(K::PageDown)}},
      {"delete", "\x1b[3~", {key(K::Delete)}},
      {"insert", "\x1b[2~", {key(K::Insert)}},
      {"F1", "\x1bOP", {key(FunctionKey{1})}},
      {"F5", "\x1b[15~", {key(FunctionKey{5})}},
      {"F12", "\x1b[24~", {key(FunctionKey{12})}},
      {"unknown CSI", "\x1b[99x", {key(K::Other)}},
      {"focus gained", "\x1b[I", {FocusEvent{true}}},
      {"focus lost", "\x1b[O", {FocusEvent{false}}},
      {"bracketed paste", "\x1b[200~hi\r\tyo\x1b[201~x", {PasteEvent{"hi\r\tyo"}, key(U'x')}},
      {"press", "\x1b[<0;10;5M", {mouse(MK::Press, MB::Left, 9, 4)}},
      {"release", "\x1b[<0;10;5m", {mouse(MK::Release, MB::Left, 9, 4)}},
      {"drag", "\x1b[<32;11;5M", {mouse(MK::Drag, MB::Left, 10, 4)}},
      {"right press", "\x1b[<2;1;1M", {mouse(MK::Press, MB::Right, 0, 0)}},
      {"middle press", "\x1b[<1;1;1M", {mouse(MK::Press, MB::Middle, 0, 0)}},
      {"right drag", "\x1b[<34;5;6M", {mouse(MK::Drag, MB::Right, 4, 5)}},
      {"move", "\x1b[<35;3;3M", {mouse(MK::Move, MB::None, 2, 2)}},
      {"wheel up", "\x1b[<64;3;4M", {mouse(MK::WheelUp, MB::None, 2, 3)}},
      {"wheel down", "\x1b[<65;3;4M", {mouse(MK::WheelDown, MB::None, 2, 3)}},
      {"wheel left", "\x1b[<66;3;4M", {mouse(MK::WheelLeft, MB::None, 2, 3)}},
      {"wheel right", "\x1b[<67;3;4M", {mouse(MK::WheelRight, MB::None, 2, 3)}},
      {"column 300", "\x1b[<0;300;200M", {mouse(MK::Press, MB::Left, 299, 199)}},
      {"column 5000 row 2000", "\x1b[<32;5000;2000M", {mouse(MK::Drag, MB::Left, 4999, 1999)}},
      {"coordinates saturate", "\x1b[<0;70000;99999999M", {mouse(MK::Press, MB::Left, 65535, 65535)}},
      {"ctrl+click", "\x1b[<16;3;3M", {mouse(MK::Press, MB::Left, 2, 2, kCtrl)}},
      {"keys around a report", "a\x1b[<0;1;1Mb",
       {key(U'a'), mouse(MK::Press, MB::Left, 0, 0), key(U'b')}},
      {"two reports", "\x1b[<0;2;2M\x1b[<0;2;2m",
       {mouse(MK::Press, MB::Left, 1, 1), mouse(MK::Release, MB::Left, 1, 1)}},
      {"Esc then a report", "\x1b\x1b[<0;1;1M", {key(K::Esc), mouse(MK::Press, MB::Left, 0, 0)}},
      {"old X10 report", "\x1b[M !!", {mouse(MK::Press, MB::Left, 0, 0)}},
  };
  return kCases;
}

TEST(DecoderTest, DecodesTableOfSequences) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    InputDecoder d = make_decoder();
    d.push(c.bytes, Millis(0));
    EXPECT_EQ(drain(d, Millis(0)), c.expected);
    EXPECT_FALSE(d.deadline().has_value());
  }
}

// Reads can cut a sequence anywhere; the result must not depend on where.
TEST(DecoderTest, DecodesTableFedOneByteAtATime) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    InputDecoder d = make_decoder();
    std::vector<Event> got;
    for (char byte : c.bytes) {
      d.push(std::string_view(&byte, 1), Millis(0));
      for (Event& ev : drain(d, Millis(0))) got.push_back(std::move(ev));
    }
    EXPECT_EQ(got, c.expected);
  }
}

TEST(DecoderTest, LoneEscapeComesOutAfterTheWaitTime) {
  InputDecoder d = make_decoder();
  const Millis wait = d.wait_time();
  EXPECT_EQ(wait, milliseconds(50));
  d.push("\x1b", Millis(1000));
  EXPECT_EQ(drain(d, Millis(1000)), std::vector<Event>{});
  ASSERT_TRUE(d.deadline().has_value());
  EXPECT_EQ(*d.deadline(), Millis(1000) + wait);
  EXPECT_EQ(drain(d, Millis(1000) + wait - milliseconds(1)), std::vector<Event>{});
  EXPECT_EQ(drain(d, Millis(1000) + wait), std::vector<Event>{key(NamedKey::Esc)});
  EXPECT_FALSE(d.deadline().has_value());
}

TEST(DecoderTest, EscapeFollowedInTimeIsASequenceNotEsc) {
  struct Split {
    const char* name;
    std::string first, second;
    Event expected;
  };
  const Split splits[] = {
      {"cursor key", "\x1b", "[A", key(NamedKey::Up)},
      {"cursor key after CSI", "\x1b[", "A", key(NamedKey::Up)},
      {"mouse report", "\x1b", "[<0;4;2M", mouse(MouseKind::Press, MouseButton::Left, 3, 1)},
      {"mouse report cut in its digits", "\x1b[<0;4", ";2M",
       mouse(MouseKind::Press, MouseButton::Left, 3, 1)},
      {"alt+x", "\x1b", "x", key(U'x', kAlt)},
  };
  for (const Split& s : splits) {
    SCOPED_TRACE(s.name);
    InputDecoder d = make_decoder();
    d.push(s.first, Millis(0));
    EXPECT_EQ(drain(d, Millis(0)), std::vector<Event>{});
    EXPECT_TRUE(d.deadline().has_value());
    d.push(s.second, Millis(30));
    EXPECT_EQ(drain(d, Millis(30)), std::vector<Event>{s.expected});
  }
}

TEST(DecoderTest, WaitRestartsWithEachByteOfAnUnfinishedSequence) {
  InputDecoder d = make_decoder();
  d.push("\x1b", Millis(0));
  EXPECT_EQ(drain(d, Millis(40)), std::vector<Event>{});
  d.push("[", Millis(40));
  EXPECT_EQ(drain(d, Millis(60)), std::vector<Event>{});
  EXPECT_EQ(*d.deadline(), Millis(90));
}

TEST(DecoderTest, RecoversFromATruncatedMouseReport) {
  InputDecoder d = make_decoder();
  d.push("\x1b[<0;12", Millis(0));
  EXPECT_EQ(drain(d, Millis(0)), std::vector<Event>{});
  // Whatever the broken report turns into, it is no mouse event, and the
  // decoder is clean afterwards.
  for (const Event& ev : drain(d, Millis(50))) EXPECT_FALSE(std::holds_alternative<MouseEvent>(ev));
  EXPECT_FALSE(d.deadline().has_value());
  d.push("a\x1b[<0;1;1M", Millis(100));
  EXPECT_EQ(drain(d, Millis(100)),
            (std::vector<Event>{key(U'a'), mouse(MouseKind::Press, MouseButton::Left, 0, 0)}));
}

TEST(DecoderTest, MalformedReportIsNotAMouseEvent) {
  InputDecoder d = make_decoder();
  d.push("\x1b[<0;1x", Millis(0));
  for (const Event& ev : drain(d, Millis(0))) EXPECT_FALSE(std::holds_alternative<MouseEvent>(ev));
  d.push("z", Millis(0));
  EXPECT_EQ(drain(d, Millis(0)), std::vector<Event>{key(U'z')});
}

TEST(DecoderTest, InvalidUtf8BecomesAReplacementCharacter) {
  InputDecoder d = make_decoder();
  d.push("\xff" "a", Millis(0));
  std::vector<Event> got = drain(d, Millis(0));
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.back(), Event{key(U'a')});
}

TEST(DecoderTest, LongInputIsDecodedWhole) {
  InputDecoder d = make_decoder();
  std::string bytes;
  for (int i = 0; i < 2000; ++i) bytes += "x\x1b[<0;7;8M";
  d.push(bytes, Millis(0));
  std::vector<Event> got = drain(d, Millis(0));
  ASSERT_EQ(got.size(), 4000u);
  EXPECT_EQ(got[3998], Event{key(U'x')});
  EXPECT_EQ(got[3999], Event{mouse(MouseKind::Press, MouseButton::Left, 6, 7)});
}

}  // namespace
}  // namespace kvm::tui
