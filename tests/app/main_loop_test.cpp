// The main loop over a scripted terminal: which events draw a frame, that
// quitting returns success, and that terminal errors end the loop.
#include "app/main_loop.h"

#include <deque>

#include <gtest/gtest.h>

#include "app/frame.h"
#include "tests/support/lexicon.h"
#include "tests/tui/fake_terminal.h"

namespace kvm {
namespace {

using namespace std::chrono_literals;

using tui::testing::FakeOutput;
using tui::testing::PollTimeout;
using tui::testing::Queued;
using tui::testing::ScriptedEvents;
using tui::testing::ScriptStep;

struct Loop {
  FakeOutput out{tui::Size{80, 24}};
  App app = make_app(testing::fixture_lexicon(), LayoutConfig{});
  ViewState view;
  int frames = 0;

  Status run(std::vector<ScriptStep> steps) {
    ScriptedEvents events(std::move(steps));
    auto terminal = tui::Terminal::create(out);
    EXPECT_TRUE(terminal.ok());
    return run_main_loop(*terminal, events, app, view,
                         [&](tui::Frame& f, App& a, ViewState& v) {
                           ++frames;
                           compose_frame(f, a, v);
                         });
  }
};

tui::KeyEvent press(tui::KeyCode code, tui::Modifiers m = {}) {
  return tui::KeyEvent{code, m};
}

tui::MouseEvent mouse(tui::MouseKind kind, tui::MouseButton button,
                      uint16_t col = 60, uint16_t row = 20) {
  return tui::MouseEvent{kind, button, col, row, {}};
}

TEST(MainLoopTest, DrawsOnlyAfterEventsThatAskForIt) {
  using tui::MouseButton;
  using tui::MouseKind;
  tui::KeyEvent release = press(U'x');
  release.kind = tui::KeyKind::Release;
  struct Step {
    ScriptStep event;
    int frames_after;  // frames drawn once the event was handled
  };
  const Step steps[] = {
      {PollTimeout{}, 1},                                       // time-out
      {press(U't'), 2},                                         // typing
      {press(U'a', tui::kCtrl), 2},                             // ignored key
      {release, 2},                                             // key release
      {mouse(MouseKind::Move, MouseButton::None), 2},           // pointer move
      {mouse(MouseKind::Press, MouseButton::Right), 2},         // right click
      {mouse(MouseKind::WheelLeft, MouseButton::None), 2},      // horizontal wheel
      {PollTimeout{}, 2},                                       // time-out
      {tui::ResizeEvent{100, 30}, 3},                           // resize
      {tui::FocusEvent{true}, 3},                               // focus
      {tui::PasteEvent{"\x1b\x01"}, 3},                        // paste of nothing typable
      {tui::PasteEvent{"talo"}, 4},                             // paste
      {mouse(MouseKind::WheelDown, MouseButton::None), 5},      // wheel
      {mouse(MouseKind::Press, MouseButton::Left, 79, 23), 6},  // a click on nothing
      {mouse(MouseKind::Release, MouseButton::Left, 79, 23), 6},
  };
  // Run the script up to each step and count the frames.
  for (size_t n = 1; n <= std::size(steps); ++n) {
    Loop loop;
    std::vector<ScriptStep> script;
    for (size_t i = 0; i < n; ++i) script.push_back(steps[i].event);
    Status st = loop.run(script);
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error().message, "script exhausted");
    EXPECT_EQ(loop.frames, steps[n - 1].frames_after) << "after step " << n - 1;
  }
}

TEST(MainLoopTest, PollsWithA250MillisecondTimeOut) {
  Loop loop;
  ScriptedEvents events({PollTimeout{}, PollTimeout{}, tui::Event{press(U'k')}});
  auto terminal = tui::Terminal::create(loop.out);
  ASSERT_TRUE(terminal.ok());
  Status st = run_main_loop(*terminal, events, loop.app, loop.view);
  EXPECT_FALSE(st.ok());
  EXPECT_EQ(events.poll_timeouts,
            std::vector<std::chrono::milliseconds>(events.poll_timeouts.size(), 250ms));
  EXPECT_EQ(events.poll_count, 4);
}

// A second without input (four time-outs) settles what is shown: it joins
// the history, without a frame. Three time-outs are not enough.
TEST(MainLoopTest, ASecondOfQuietSettlesTheShownEntryIntoTheHistory) {
  for (int timeouts : {3, 4, 9}) {
    Loop loop;
    std::vector<ScriptStep> script(static_cast<size_t>(timeouts) + 3, ScriptStep{PollTimeout{}});
    script[0] = press(U'k');
    script[1] = Queued{press(U'u')};
    script[2] = Queued{press(U'u')};
    for (tui::KeyEvent key : {press(U'u', tui::kCtrl), press(U'o'), press(U'l'), press(U'l'),
                              press(U'a'), press(tui::NamedKey::Left, tui::Modifiers{.alt = true}),
                              press(tui::NamedKey::Esc)})
      script.emplace_back(tui::Event{key});
    Status st = loop.run(script);
    ASSERT_TRUE(st.ok()) << st.error().message;
    EXPECT_EQ(loop.app.query, timeouts >= 4 ? "kuu" : "olla") << timeouts;
    EXPECT_EQ(loop.frames, 8) << timeouts;  // none for the time-outs
  }
}

TEST(MainLoopTest, QuitReturnsSuccessWithoutAnotherFrame) {
  for (tui::KeyEvent quit : {press(tui::NamedKey::Esc), press(U'c', tui::kCtrl)}) {
    Loop loop;
    Status st = loop.run({press(U'k'), quit, press(U'u')});
    EXPECT_TRUE(st.ok());
    EXPECT_EQ(loop.frames, 2);
    EXPECT_EQ(loop.app.query, "k");  // nothing after the quit was read
  }
}

TEST(MainLoopTest, LegalViewerTurnsEscIntoClosingIt) {
  Loop loop;
  Status st = loop.run({press(U'l', tui::kCtrl), press(tui::NamedKey::Esc),
                        press(tui::NamedKey::Esc)});
  EXPECT_TRUE(st.ok());
  EXPECT_EQ(loop.frames, 3);
  EXPECT_FALSE(loop.app.legal_document);
}

TEST(MainLoopTest, AFailedDrawEndsTheLoopWithItsError) {
  Loop loop;
  loop.out.fail_flush = Error("failed to write to the terminal: broken pipe");
  Status st = loop.run({press(U'k')});
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().message, "failed to write to the terminal: broken pipe");
  EXPECT_EQ(loop.frames, 1);
}


// Typing that arrives faster than it is handled, and a paste, are one edit
// of the query and one frame; other events in the burst keep their place.
TEST(MainLoopTest, ABurstOfInputIsOneSearchAndOneFrame) {
  Loop loop;
  Status st = loop.run({press(U't'), Queued{press(U'a')}, Queued{press(U'l')},
                        Queued{tui::PasteEvent{"o\n"}}, PollTimeout{}});
  EXPECT_EQ(st.error().message, "script exhausted");
  EXPECT_EQ(loop.app.query, "talo");
  EXPECT_EQ(loop.app.revision, 1u);
  EXPECT_EQ(loop.frames, 2);
  EXPECT_EQ(loop.app.shown_headword, "talo");

  Loop mixed;
  st = mixed.run({press(U'k'), Queued{press(U'u')}, Queued{press(tui::NamedKey::Down)},
                  Queued{press(U'u')}, Queued{press(U'l', tui::kCtrl)}, Queued{press(U'x')}});
  EXPECT_EQ(st.error().message, "script exhausted");
  // "ku" searched, Down, "u" searched, the viewer opened, "x" ignored there.
  EXPECT_EQ(mixed.app.query, "kuu");
  EXPECT_EQ(mixed.app.revision, 5u);
  EXPECT_TRUE(mixed.app.legal_document.has_value());
  EXPECT_EQ(mixed.frames, 2);

  // A quit inside a burst quits at once.
  Loop quit;
  EXPECT_TRUE(quit.run({press(U'k'), Queued{press(tui::NamedKey::Esc)}, Queued{press(U'u')}}).ok());
  EXPECT_EQ(quit.app.query, "");
}

// ctrl+z suspends through the event source; afterwards, as after a
// ResumeEvent, the whole screen is repainted.
TEST(MainLoopTest, SuspendAndResumeRepaintTheWholeScreen) {
  for (tui::Event ev : {tui::Event{press(U'z', tui::kCtrl)}, tui::Event{tui::ResumeEvent{}}}) {
    Loop loop;
    ScriptedEvents events({tui::Event{press(U'k')}, ev});
    auto terminal = tui::Terminal::create(loop.out);
    ASSERT_TRUE(terminal.ok());
    Status st = run_main_loop(*terminal, events, loop.app, loop.view);
    EXPECT_EQ(st.error().message, "script exhausted");
    EXPECT_EQ(events.suspend_count, std::holds_alternative<tui::KeyEvent>(ev) ? 1 : 0);
    std::string out = loop.out.take_flushed();
    // The first frame and the one after the resume clear the screen.
    size_t first = out.find("\x1b[2J");
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(out.find("\x1b[2J", first + 1), std::string::npos) << "no full repaint";
    EXPECT_EQ(loop.app.query, "k");
  }
}

}  // namespace
}  // namespace kvm
