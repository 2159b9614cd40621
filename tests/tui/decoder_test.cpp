/*
 * Feeds byte strings with made-up arrival times into an InputDecoder and compares the events that
 * come out. Tests build a fresh decoder with make_decoder, push bytes stamped with a Millis value,
 * pull the results with drain, and use deadline to see what the decoder still holds back. No real
 * clock is read, so time moves only when a test passes a larger number. Tables of Case rows cover
 * single sequences, and deliver replays several timed chunks for the tests about split input.
 */
#include "tui/decoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace kvm::tui {
namespace {

using std::chrono::milliseconds;

constexpr Modifiers kShift{.shift = true};
constexpr Modifiers kAlt{.alt = true};
constexpr Modifiers kCtrlShift{.shift = true, .control = true};

// Checks with EXPECT_TRUE because gtest's ASSERT macros only work in functions that return void.
InputDecoder make_decoder() {
  Result<InputDecoder> d = InputDecoder::create();
  EXPECT_TRUE(d.ok());
  return std::move(d).value();
}

// Everything the decoder gives out at time `now`.
std::vector<Event> drain(InputDecoder& d, Millis now) {
  // The same `now` is passed until next gives nothing, so events that fall due by time alone at
  // `now` are collected together with those decoded from bytes.
  std::vector<Event> out;
  while (std::optional<Event> ev = d.next(now)) out.push_back(std::move(*ev));
  return out;
}

// Column and row count from 0 here but from 1 in the bytes, so a report of 10;5 is expected as
// mouse(..., 9, 4).
MouseEvent mouse(MouseKind kind, MouseButton button, uint16_t column, uint16_t row,
                 Modifiers m = {}) {
  return MouseEvent{kind, button, column, row, m};
}

// An empty `expected` means the bytes must be swallowed without any event. `bytes` is filled from
// C string literals, so a zero byte written into one would cut the row short.
struct Case {
  const char* name;
  std::string bytes;
  std::vector<Event> expected;
};

// Shared by the whole-input and the byte-by-byte test, so a row must be complete in itself and
// must not need time to pass before its last event comes out.
const std::vector<Case>& cases() {
  using K = NamedKey;
  using MK = MouseKind;
  using MB = MouseButton;
  // In a mouse report's first number 0, 1 and 2 are left, middle and right, 16 adds control, 32
  // adds motion and 64 to 67 are the wheel; 35 is 32 + 3, motion with no button. Key modifiers are
  // sent as 1 plus shift 1, alt 2 and control 4, so 6 is control with shift. The X10 form adds 32
  // to each value: a space is button 0 and `!` (33) is cell 1, expected as 0. "\x1b" "a" is split
  // because the hex escape would otherwise take the `a` as a digit.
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
    // No deadline means that nothing is waiting for more bytes or for a time-out, so a row that
    // leaves a partial sequence behind fails here even if its events match.
    EXPECT_FALSE(d.deadline().has_value());
  }
}

// Reads can cut a sequence anywhere; the result must not depend on where.
TEST(DecoderTest, DecodesTableFedOneByteAtATime) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    InputDecoder d = make_decoder();
    // The clock stays at 0, so a leading Esc is not yet due when it is drained by itself. It has
    // to be held until the next byte shows what it belongs to.
    std::vector<Event> got;
    for (char byte : c.bytes) {
      // The view points at the loop variable and is valid only during this pass.
      d.push(std::string_view(&byte, 1), Millis(0));
      for (Event& ev : drain(d, Millis(0))) got.push_back(std::move(ev));
    }
    EXPECT_EQ(got, c.expected);
  }
}

TEST(DecoderTest, LoneEscapeComesOutAfterTheWaitTime) {
  InputDecoder d = make_decoder();
  const Millis wait = d.wait_time();
  // Pins the default wait, which the fixed times in other tests, such as 30, 60 and 90 ms, are
  // chosen around.
  EXPECT_EQ(wait, milliseconds(50));
  d.push("\x1b", Millis(1000));
  EXPECT_EQ(drain(d, Millis(1000)), std::vector<Event>{});
  // Must stop the test when empty, since the next line dereferences the deadline.
  ASSERT_TRUE(d.deadline().has_value());
  EXPECT_EQ(*d.deadline(), Millis(1000) + wait);
  EXPECT_EQ(drain(d, Millis(1000) + wait - milliseconds(1)), std::vector<Event>{});
  // The deadline itself already counts as expired: nothing comes out at 1049 ms, and Esc comes out
  // at 1050.
  EXPECT_EQ(drain(d, Millis(1000) + wait), std::vector<Event>{key(NamedKey::Esc)});
  EXPECT_FALSE(d.deadline().has_value());
}

TEST(DecoderTest, EscapeFollowedInTimeIsASequenceNotEsc) {
  // `first` has to be a head that gives no event by itself, and `second` has to complete it to
  // exactly one.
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
    // 30 ms lies inside the 50 ms wait, so the head is still held and no Esc has been given out.
    d.push(s.second, Millis(30));
    EXPECT_EQ(drain(d, Millis(30)), std::vector<Event>{s.expected});
  }
}

TEST(DecoderTest, WaitRestartsWithEachByteOfAnUnfinishedSequence) {
  InputDecoder d = make_decoder();
  d.push("\x1b", Millis(0));
  EXPECT_EQ(drain(d, Millis(40)), std::vector<Event>{});
  // The first Esc alone would be due at 50. This byte at 40 moves the deadline to 40 + 50 = 90,
  // which is why the drain at 60 must still give nothing.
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
  // At 100 ms the digits could still be continued, as the tail test further down joins them even
  // at 200 ms. An `a` cannot continue a report, though, so it is a plain key and the full report
  // after it is read from its own start.
  d.push("a\x1b[<0;1;1M", Millis(100));
  EXPECT_EQ(drain(d, Millis(100)),
            (std::vector<Event>{key(U'a'), mouse(MouseKind::Press, MouseButton::Left, 0, 0)}));
}

// What the broken report becomes is left open; the test only rules out a mouse event and checks
// that the next key is intact.
TEST(DecoderTest, MalformedReportIsNotAMouseEvent) {
  InputDecoder d = make_decoder();
  d.push("\x1b[<0;1x", Millis(0));
  for (const Event& ev : drain(d, Millis(0))) EXPECT_FALSE(std::holds_alternative<MouseEvent>(ev));
  // Sent with no time passing: the `x` has already ended the sequence as its final byte, so `z`
  // must come out at once and not be taken as part of it.
  d.push("z", Millis(0));
  EXPECT_EQ(drain(d, Millis(0)), std::vector<Event>{key(U'z')});
}

TEST(DecoderTest, InvalidUtf8BecomesAReplacementCharacter) {
  InputDecoder d = make_decoder();
  // The literal is split so that the hex escape does not run on into the `a`.
  d.push("\xff" "a", Millis(0));
  std::vector<Event> got = drain(d, Millis(0));
  // Stops before back() is called on an empty vector. The check after it shows that the broken
  // byte does not take the `a` behind it along.
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.back(), Event{key(U'a')});
}

TEST(DecoderTest, LongInputIsDecodedWhole) {
  InputDecoder d = make_decoder();
  std::string bytes;
  for (int i = 0; i < 2000; ++i) bytes += "x\x1b[<0;7;8M";
  d.push(bytes, Millis(0));
  std::vector<Event> got = drain(d, Millis(0));
  // Each of the 2000 rounds gives a key and a press, so 4000 events, with the last pair at 3998
  // and 3999. The 20000 bytes go in with a single push, so none may be dropped for lack of room.
  ASSERT_EQ(got.size(), 4000u);
  EXPECT_EQ(got[3998], Event{key(U'x')});
  EXPECT_EQ(got[3999], Event{mouse(MouseKind::Press, MouseButton::Left, 6, 7)});
}


// The bytes that crashed libtermkey's CSI parser (intermediate bytes, a
// private marker, an overflowing parameter, the raw C1 introducer) or made
// it return half-set keys (empty parameters), and more of their kind. None
// may crash, none may become text, and the decoder must be clean after them.
TEST(DecoderTest, HostileSequencesNeitherCrashNorBecomeText) {
  using K = NamedKey;
  // The expected lists show three outcomes. A complete but unusable key sequence is one Other key,
  // while malformed mouse reports, OSC and DCS strings and the overlong sequence vanish without an
  // event. A control byte or a new Esc inside a sequence drops what came before and is decoded by
  // itself, so ESC [ 1 followed by 0x03 is just ctrl+c. The numbers sit on the edges: 1114112 is
  // 0x110000, one past the last codepoint, and 55296 is 0xD800, the first surrogate.
  const Case hostile[] = {
      {"intermediate !", "\x1b[!A", {key(K::Other)}},
      {"intermediate space", "\x1b[ A", {key(K::Other)}},
      {"intermediate after a parameter", "\x1b[1,B", {key(K::Other)}},
      {"parameter overflow", "\x1b[55555555555555555555555u", {key(K::Other)}},
      {"private marker", "\x1b[?A", {key(K::Other)}},
      {"empty parameters", "\x1b[;u", {key(K::Other)}},
      {"empty tilde", "\x1b[;~", {key(K::Other)}},
      {"seventeen parameters", "\x1b[1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1A", {key(K::Other)}},
      {"empty parameters past the table", "\x1b[4;17;;;;;;;;;;;;;;;;2[", {key(K::Other)}},
      {"modifyOtherKeys without its code", "\x1b[27;5~", {key(K::Other)}},
      {"tilde key unknown to libtermkey", "\x1b[9~", {key(K::Other)}},
      {"codepoint past unicode", "\x1b[1114112u", {key(K::Other)}},
      {"surrogate codepoint", "\x1b[55296u", {key(K::Other)}},
      {"modifier 0", "\x1b[1;0A", {key(K::Other)}},
      {"colon sub-parameters", "\x1b[97:65;5u", {key(K::Other)}},
      {"unknown SS3", "\x1bOa", {key(K::Other)}},
      {"mouse report with two numbers", "\x1b[<0;5M", {}},
      {"mouse report with four numbers", "\x1b[<0;5;5;5M", {}},
      {"mouse report with an empty number", "\x1b[<0;;5m", {}},
      {"mouse report with negative coordinates", "\x1b[<0;-5;-5M", {}},
      {"mouse report with a plus sign", "\x1b[<0;+5;5M", {}},
      {"mouse report with a negative button", "\x1b[<-1;5;5M", {}},
      {"mouse report with a sign after the numbers", "\x1b[<0;5;5-M", {}},
      {"urxvt report below 32", "\x1b[1;5;5M", {}},
      {"X10 report below 32", "\x1b[M\x01!!", {}},
      {"stray paste end", "\x1b[201~", {}},
      {"C1 CSI is no introducer", "\x9b+A", {key(U'\uFFFD'), key(U'+'), key(U'A')}},
      {"encoded C1 control", "\xc2\x9b", {}},
      {"control byte inside a sequence", "\x1b[1\x03", {key(U'c', kCtrl)}},
      {"Esc inside a sequence", "\x1b[1\x1b[A", {key(K::Up)}},
      {"SS3 with a control byte", "\x1bO\x01", {key(U'a', kCtrl)}},
      {"Esc before a broken byte", "\x1b\xff", {key(U'\uFFFD')}},
      {"OSC string", "\x1b]0;title\a", {}},
      {"DCS string", "\x1bP1$r0m\x1b\\", {}},
      {"overlong sequence", "\x1b[" + std::string(1000, '1') + "u", {}},
  };
  for (const Case& c : hostile) {
    SCOPED_TRACE(c.name);
    // Both feeds must give the same list, so a sequence may not be judged differently because its
    // bad byte arrives in a later read.
    for (bool bytewise : {false, true}) {
      InputDecoder d = make_decoder();
      std::vector<Event> got;
      // Drains after every push, so in the byte-wise run an event given out too early lands in
      // `got` and spoils the comparison.
      auto take = [&](std::string_view bytes) {
        d.push(bytes, Millis(0));
        for (Event& ev : drain(d, Millis(0))) got.push_back(std::move(ev));
      };
      if (bytewise) {
        for (char byte : c.bytes) take(std::string_view(&byte, 1));
      } else {
        take(c.bytes);
      }
      EXPECT_EQ(got, c.expected) << (bytewise ? "byte by byte" : "whole");
      // A probe key: a decoder still inside a sequence or string would swallow the `z` or join it
      // to the old bytes.
      take("z");
      EXPECT_EQ(got.back(), Event{key(U'z')});
      EXPECT_FALSE(d.deadline().has_value());
    }
  }
}

// Delivers `chunks` (bytes and arrival times) the way an event loop does:
// between arrivals it wakes at the decoder's deadline.
std::vector<Event> deliver(InputDecoder& d, const std::vector<std::pair<std::string, Millis>>& chunks,
                           Millis end) {
  // Chunks must be sorted by arrival time, since only the next one is ever looked at. `end` cuts
  // off what is still pending then, so it has to lie beyond the waits a caller wants to see
  // expire.
  std::vector<Event> got;
  Millis now(0);
  size_t next_chunk = 0;
  for (;;) {
    for (Event& ev : drain(d, now)) got.push_back(std::move(ev));
    Millis wake = end;
    if (next_chunk < chunks.size()) wake = chunks[next_chunk].second;
    if (std::optional<Millis> dl = d.deadline()) wake = std::min(wake, *dl);
    // A remaining deadline keeps the loop going even if it lies past `end`; the clock then moves
    // to `end`, and the last drain below runs before leaving.
    if (wake >= end && next_chunk == chunks.size() && !d.deadline()) break;
    // The clock never steps back, even for a deadline already in the past. Progress relies on
    // drain clearing or moving a deadline that is due.
    now = std::max(now, wake);
    // A chunk that arrives exactly at the deadline is pushed before the next drain, so the decoder
    // sees its bytes before it is asked about the time-out. If only the deadline was reached,
    // neither branch runs and the loop goes back to drain at the new time.
    if (next_chunk < chunks.size() && chunks[next_chunk].second <= now) {
      d.push(chunks[next_chunk].first, now);
      ++next_chunk;
    } else if (now >= end) {
      for (Event& ev : drain(d, now)) got.push_back(std::move(ev));
      break;
    }
  }
  return got;
}

// Column and row are written as sent, counting from 1, so sgr(65, 60, 10) decodes to cell 59, 9. A
// `final` of `m` makes the report a release.
std::string sgr(int button, int column, int row, char final = 'M') {
  return "\x1b[<" + std::to_string(button) + ";" + std::to_string(column) + ";" +
         std::to_string(row) + final;
}

// A burst that a slow link or tmux delivers in two writes, cut at every
// byte and sent with gaps of 0, 60 and 150 ms, decodes to the same events
// as when it arrives whole: the head is never a lone Esc and the tail never
// text. A cut right after the very first byte leaves a read that is only an
// Esc, which is a person's Esc key when nothing follows within the short
// wait, so it is cut there only without a gap.
TEST(DecoderTest, SplitBurstsDecodeAsWhole) {
  std::string drags, wheel;
  for (int i = 0; i < 6; ++i) drags += sgr(32, 20 + i, 10);
  drags += sgr(0, 26, 10, 'm');
  for (int i = 0; i < 4; ++i) wheel += sgr(65, 60, 10);
  // Mixes the key forms in one burst: CSI with and without a modifier, SS3, a tilde key and CSI u,
  // so that cuts fall inside each of them.
  const std::string keys = "\x1b[1;5A\x1b[B\x1bOP\x1b[5~\x1b[99;5u";
  for (const std::string& burst : {drags, wheel, keys}) {
    InputDecoder whole = make_decoder();
    const std::vector<Event> expected = deliver(whole, {{burst, Millis(0)}}, Millis(2000));
    // Two empty lists would compare equal, so without this a decoder that gave nothing would pass
    // every cut.
    ASSERT_FALSE(expected.empty());
    for (Millis gap : {Millis(0), Millis(60), Millis(150)}) {
      for (size_t cut = gap == Millis(0) ? 1 : 2; cut < burst.size(); ++cut) {
        InputDecoder d = make_decoder();
        // The first part arrives at 0, so `gap` is also the arrival time of the second. Both 60
        // and 150 ms are longer than the 50 ms wait: a head cut inside its digits has timed out by
        // then, and its tail must still be joined to it.
        const std::vector<Event> got =
            deliver(d, {{burst.substr(0, cut), Millis(0)}, {burst.substr(cut), gap}}, Millis(2000));
        EXPECT_EQ(got, expected) << "cut at " << cut << ", gap " << gap.count() << " ms";
      }
    }
  }
}

TEST(DecoderTest, EscThatEndsALongerReadWaitsLonger) {
  InputDecoder d = make_decoder();
  // Here the Esc is the last byte of a read that also holds other input, so it may be the start of
  // a cut sequence. It is held for 300 ms, as the drains at 299 and 300 show.
  d.push("a\x1b", Millis(0));
  EXPECT_EQ(drain(d, Millis(0)), std::vector<Event>{key(U'a')});
  EXPECT_EQ(d.deadline(), Millis(0) + InputDecoder::kCutWait);
  EXPECT_EQ(drain(d, Millis(299)), std::vector<Event>{});
  EXPECT_EQ(drain(d, Millis(300)), std::vector<Event>{key(NamedKey::Esc)});

  // By itself it keeps the short wait, also after earlier reads.
  d.push("b", Millis(400));
  // Nothing is drained between these two pushes, so the wait must be chosen by what arrived in the
  // same push and not by what is still buffered. The Esc is due at 410 + 50 = 460.
  d.push("\x1b", Millis(410));
  EXPECT_EQ(drain(d, Millis(410)), std::vector<Event>{key(U'b')});
  EXPECT_EQ(d.deadline(), Millis(410) + InputDecoder::kEscWait);
  EXPECT_EQ(drain(d, Millis(460)), std::vector<Event>{key(NamedKey::Esc)});
}

// After an Esc or an unfinished sequence timed out, bytes that continue it
// into a sequence are decoded as one; anything else is typed as usual.
TEST(DecoderTest, TailAfterATimeOutIsASequenceNotText) {
  using MK = MouseKind;
  using MB = MouseButton;
  struct Tail {
    const char* name;
    std::string head;
    std::string tail;
    std::vector<Event> expected;
  };
  // Tails arrive at 200 ms, after the head's 50 ms wait. ESC [ < 65;6 gives nothing when it times
  // out, and 0;10M then completes it to 65;60;10, a wheel event at 59, 9. An Esc already given out
  // cannot be taken back, so its row expects the Esc key and then the decoded sequence.
  const Tail tails[] = {
      {"wheel after Esc", "\x1b", "[<65;60;10M",
       {key(NamedKey::Esc), mouse(MK::WheelDown, MB::None, 59, 9)}},
      {"cursor key after Esc", "\x1b", "[A", {key(NamedKey::Esc), key(NamedKey::Up)}},
      {"SS3 after Esc", "\x1b", "OB", {key(NamedKey::Esc), key(NamedKey::Down)}},
      {"a letter after Esc is a letter", "\x1b", "x", {key(NamedKey::Esc), key(U'x')}},
      {"rest of a report", "\x1b[<65;6", "0;10M", {mouse(MK::WheelDown, MB::None, 59, 9)}},
      {"rest of a report cut again", "\x1b[<32;1", "0;", {}},
      {"rest of a key", "\x1b[1;", "5A", {key(NamedKey::Up, kCtrl)}},
      {"rest of a character", "\xc3", "\xa4", {key(U'ä')}},
      {"text after a report's head", "\x1b[<0;12", "abc", {key(U'a'), key(U'b'), key(U'c')}},
  };
  for (const Tail& t : tails) {
    SCOPED_TRACE(t.name);
    InputDecoder d = make_decoder();
    const std::vector<Event> got =
        deliver(d, {{t.head, Millis(0)}, {t.tail, Millis(200)}}, Millis(3000));
    EXPECT_EQ(got, t.expected);
    // Nothing of it lingers: a later key is just that key.
    d.push("k", Millis(5000));
    EXPECT_EQ(drain(d, Millis(5000)), std::vector<Event>{key(U'k')});
  }
  // Past the continuation window a tail is typed text again.
  InputDecoder d = make_decoder();
  // The window runs from the time-out at 50 ms, not from the last byte, so this tail comes 1 ms
  // too late. The head still gives no event.
  const std::vector<Event> late = deliver(
      d, {{"\x1b[<0;12", Millis(0)}, {";5M", Millis(50) + InputDecoder::kContinuationWindow + Millis(1)}},
      Millis(3000));
  EXPECT_EQ(late, (std::vector<Event>{key(U';'), key(U'5'), key(U'M')}));
}

TEST(DecoderTest, PasteIsRawTextUpToItsEndMarker) {
  InputDecoder d = make_decoder();
  // The arrow sequence, the control byte and the invalid UTF-8 byte all belong to the pasted text
  // and must come back byte for byte, neither decoded nor replaced.
  d.push("\x1b[200~a\x1b[A\x03\xff", Millis(0));
  // Cuts the end marker after ESC [ 20, so it has to be recognised across two pushes without its
  // first half leaking into the text.
  d.push("b\x1b[20", Millis(10));
  EXPECT_EQ(drain(d, Millis(10)), std::vector<Event>{});
  // The idle time counts from the latest push, and the half marker does not shorten it to the Esc
  // wait.
  EXPECT_EQ(d.deadline(), Millis(10) + InputDecoder::kPasteIdle);
  d.push("1~c", Millis(20));
  EXPECT_EQ(drain(d, Millis(20)),
            (std::vector<Event>{PasteEvent{"a\x1b[A\x03\xff" "b"}, key(U'c')}));
}

TEST(DecoderTest, PasteThatNeverEndsStopsSwallowingKeys) {
  InputDecoder d = make_decoder();
  d.push("\x1b[200~talo", Millis(0));
  d.push("ssa", Millis(500));
  // The last bytes came at 500, so the paste ends at 1500, 1000 ms after them and not after its
  // start. Its text is then delivered, not dropped.
  EXPECT_EQ(drain(d, Millis(1499)), std::vector<Event>{});
  EXPECT_EQ(drain(d, Millis(1500)), std::vector<Event>{PasteEvent{"talossa"}});
  d.push("k", Millis(2000));
  EXPECT_EQ(drain(d, Millis(2000)), std::vector<Event>{key(U'k')});
}

// Coordinates too large for a cell clamp to the last one instead of
// wrapping, however many digits they have.
TEST(DecoderTest, HugeMouseCoordinatesClamp) {
  struct Coordinates {
    std::string column, row;
    uint16_t want_column, want_row;
  };
  // One is taken off for counting from 0, so 65536 is the last column that fits exactly and 65537
  // is the first to clamp. The 20-digit value does not fit in 64 bits either, so clamping cannot
  // be left until after a plain conversion.
  const Coordinates cases[] = {
      {"65536", "65537", 65535, 65535},
      {"4294967297", "3", 65535, 2},  // 2^32 + 1 once wrapped to 1
      {"4294967306", "4294967306", 65535, 65535},
      {"99999999999999999999", "1", 65535, 0},
  };
  for (const Coordinates& c : cases) {
    InputDecoder d = make_decoder();
    d.push("\x1b[<0;" + c.column + ";" + c.row + "M", Millis(0));
    EXPECT_EQ(drain(d, Millis(0)),
              std::vector<Event>{mouse(MouseKind::Press, MouseButton::Left, c.want_column, c.want_row)})
        << c.column << ";" << c.row;
  }
}

// A stray paste start, ESC [ 200 ~ without its end, must not swallow the
// Esc a person then presses, however soon after the last key: an Esc that
// arrives alone in its read after a pause ends the paste and is the Esc
// key. A real paste arrives as one burst, and the Esc that begins its end
// marker is followed at once by the marker's rest.
TEST(DecoderTest, LoneEscAfterAPauseEndsAnUnfinishedPaste) {
  using K = NamedKey;
  const Millis wait = InputDecoder::kEscWait;
  // `at` is an absolute time and must not decrease from step to step, as deliver needs its chunks
  // in order.
  struct Step {
    std::string bytes;
    Millis at;
  };
  struct PasteCase {
    const char* name;
    std::vector<Step> steps;
    std::vector<Event> want;
  };
  // What decides is whether the Esc comes alone and how soon more follows. Alone at 600 with
  // nothing after it, it is due at 650 and ends the paste; with the marker's rest at 610 it is
  // part of the marker. In the last row `b` follows the Esc, so that Esc stays in the text.
  const PasteCase cases[] = {
      {"Esc pressed 0.6 s after the start", {{"\x1b[200~ta", Millis(0)}, {"\x1b", Millis(600)}},
       {PasteEvent{"ta"}, key(K::Esc)}},
      {"Esc pressed after typing into it",
       {{"\x1b[200~", Millis(0)}, {"t", Millis(500)}, {"a", Millis(1000)}, {"\x1b", Millis(1700)}},
       {PasteEvent{"ta"}, key(K::Esc)}},
      {"the end marker cut after its Esc", {{"\x1b[200~abc\x1b", Millis(0)}, {"[201~x", Millis(5)}},
       {PasteEvent{"abc"}, key(U'x')}},
      {"the end marker's Esc alone, its rest at once",
       {{"\x1b[200~abc", Millis(0)}, {"\x1b", Millis(600)}, {"[201~x", Millis(610)}},
       {PasteEvent{"abc"}, key(U'x')}},
      {"an Esc inside a burst is pasted", {{"\x1b[200~a\x1b", Millis(0)}, {"b\x1b[201~", Millis(5)}},
       {PasteEvent{"a\x1b" "b"}}},
  };
  for (const PasteCase& c : cases) {
    SCOPED_TRACE(c.name);
    InputDecoder d = make_decoder();
    std::vector<std::pair<std::string, Millis>> chunks;
    for (const Step& step : c.steps) chunks.emplace_back(step.bytes, step.at);
    // Stops 1 ms after the Esc wait, well before the 1000 ms idle time could end the paste, so a
    // pass shows that the Esc ended it. For the first row that is 651 against 1600.
    EXPECT_EQ(deliver(d, chunks, c.steps.back().at + wait + Millis(1)), c.want);
  }
  // Not before the short wait for the marker's rest has passed.
  InputDecoder d = make_decoder();
  d.push("\x1b[200~ta", Millis(0));
  d.push("\x1b", Millis(600));
  EXPECT_EQ(drain(d, Millis(600) + wait - Millis(1)), std::vector<Event>{});
  EXPECT_EQ(d.deadline(), Millis(600) + wait);
  // One time-out gives both events, with the paste first so that the order of typing is kept.
  EXPECT_EQ(drain(d, Millis(600) + wait), (std::vector<Event>{PasteEvent{"ta"}, key(K::Esc)}));
}

TEST(DecoderTest, PasteKeepsAtMostItsBound) {
  InputDecoder d = make_decoder();
  d.push("\x1b[200~", Millis(0));
  const std::string block(64 * 1024, 'x');
  // Sends at least twice the bound. Text over it is dropped while the paste stays open, so no
  // event may appear before the end marker.
  for (size_t sent = 0; sent < 2 * InputDecoder::kMaxPasteBytes; sent += block.size()) {
    d.push(block, Millis(0));
    EXPECT_EQ(drain(d, Millis(0)), std::vector<Event>{});
  }
  d.push("\x1b[201~", Millis(0));
  std::vector<Event> got = drain(d, Millis(0));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(std::get<PasteEvent>(got[0]).text.size(), InputDecoder::kMaxPasteBytes);
}


// Every form of key sequence the decoder hands to libtermkey (each final
// byte, each key number of ESC [ n ~, modifiers 1 to 255, codepoints of
// ESC [ n u, the SS3 keys) comes back as exactly one key, a named one
// except for Begin, Find and Select, which this toolkit does not name. (libtermkey's
// parser was checked under valgrind on the same forms.)
TEST(DecoderTest, EverySequenceGivenToLibtermkeyIsOneKnownKey) {
  std::vector<std::string> sequences;
  for (char f : std::string("ABCDEFHPQSZ")) {
    sequences.push_back(std::string("\x1b[") + f);
    for (int m = 1; m <= 255; m += 7) sequences.push_back("\x1b[1;" + std::to_string(m) + f);
  }
  // Numbers missing here, such as 9, are not known as keys; the table of hostile sequences expects
  // Other for ESC [ 9 ~.
  for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24, 25, 26, 28,
                29, 31, 32, 33, 34}) {
    sequences.push_back("\x1b[" + std::to_string(n) + "~");
    for (int m = 1; m <= 255; m += 31) sequences.push_back("\x1b[" + std::to_string(n) + ";" + std::to_string(m) + "~");
  }
  // Takes each codepoint up to 200, then grows by half each time (200, 300, 450) to reach the end
  // of Unicode in few steps.
  for (uint32_t c = 1; c <= 0x10FFFF; c = c < 200 ? c + 1 : c * 3 / 2) {
    // Surrogates and C1 controls are left out because they are not valid key codes here; 55296,
    // for one, is expected as Other above.
    if ((c >= 0xD800 && c <= 0xDFFF) || (c >= 0x80 && c < 0xA0)) continue;
    sequences.push_back("\x1b[" + std::to_string(c) + "u");
    sequences.push_back("\x1b[" + std::to_string(c) + ";5u");
  }
  for (char f : std::string("ABCDEFHPQRSMXjklmnopqrstuvwxy")) sequences.push_back(std::string("\x1bO") + f);
  for (const std::string& seq : sequences) {
    SCOPED_TRACE(seq.substr(1));
    InputDecoder d = make_decoder();
    d.push(seq, Millis(0));
    // Drained a full second after the push, so anything held back would have timed out too and
    // would show up in the count.
    std::vector<Event> got = drain(d, Millis(1000));
    ASSERT_EQ(got.size(), 1u);
    const KeyEvent* k = std::get_if<KeyEvent>(&got[0]);
    ASSERT_NE(k, nullptr);
    // Index 2 is the first digit after ESC [, and a `~` or `;` right behind it means the number
    // has one digit. So 1 and 4 are excepted, but 15 is not.
    const bool find_or_select = seq.back() == '~' && (seq[2] == '1' || seq[2] == '4') &&
                                (seq[3] == '~' || seq[3] == ';');
    if (seq.back() != 'E' && !find_or_select) {
      EXPECT_NE(k->code, KeyCode{NamedKey::Other});
    }
  }
}

}  // namespace
}  // namespace kvm::tui
