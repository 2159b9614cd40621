// The main loop over a scripted terminal: which events draw a frame, that
// quitting returns success, and that terminal errors end the loop.
#include "app/main_loop.h"

#include <deque>

#include <gtest/gtest.h>

#include "app/frame.h"
#include "tests/support/lexicon.h"

namespace kvm {
namespace {

using namespace std::chrono_literals;

class FakeOutput : public tui::Output {
 public:
  Status write(std::string_view bytes) override {
    pending += bytes;
    return Ok{};
  }
  Status flush() override {
    if (fail_flush) return Error("failed to write to the terminal: broken pipe");
    written += pending;
    pending.clear();
    return Ok{};
  }
  Result<tui::Size> size() override { return tui::Size{80, 24}; }

  std::string pending, written;
  bool fail_flush = false;
};

// Each step is an event, or a poll that times out (nullopt). When the script
// runs out the poll fails, which ends the loop with that error.
class ScriptedEvents : public tui::EventSource {
 public:
  explicit ScriptedEvents(std::vector<std::optional<tui::Event>> steps)
      : steps_(steps.begin(), steps.end()) {}

  Result<bool> poll(std::chrono::milliseconds timeout) override {
    EXPECT_EQ(timeout, 250ms);
    if (steps_.empty()) return Error("script ended");
    if (!steps_.front()) {
      steps_.pop_front();
      return false;
    }
    return true;
  }
  Result<tui::Event> read() override {
    tui::Event e = *steps_.front();
    steps_.pop_front();
    return e;
  }

 private:
  std::deque<std::optional<tui::Event>> steps_;
};

struct Loop {
  FakeOutput out;
  App app = make_app(testing::fixture_lexicon(), LayoutConfig{});
  ViewState view;
  int frames = 0;

  Status run(std::vector<std::optional<tui::Event>> steps) {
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
  return tui::MouseEvent{kind, button, col, row};
}

TEST(MainLoopTest, DrawsOnlyAfterEventsThatAskForIt) {
  using tui::MouseButton;
  using tui::MouseKind;
  tui::KeyEvent release = press(U'x');
  release.kind = tui::KeyKind::Release;
  struct Step {
    std::optional<tui::Event> event;
    int frames_after;  // frames drawn once the event was handled
  };
  const Step steps[] = {
      {std::nullopt, 1},                                        // time-out
      {press(U't'), 2},                                         // typing
      {press(U'a', tui::kCtrl), 2},                             // ignored key
      {release, 2},                                             // key release
      {mouse(MouseKind::Move, MouseButton::None), 2},           // pointer move
      {mouse(MouseKind::Press, MouseButton::Right), 2},         // right click
      {mouse(MouseKind::WheelLeft, MouseButton::None), 2},      // horizontal wheel
      {std::nullopt, 2},                                        // time-out
      {tui::ResizeEvent{100, 30}, 3},                           // resize
      {tui::FocusEvent{true}, 3},                               // focus
      {tui::PasteEvent{"talo"}, 3},                             // paste
      {mouse(MouseKind::WheelDown, MouseButton::None), 4},      // wheel
      {mouse(MouseKind::Press, MouseButton::Left, 79, 23), 5},  // a click on nothing
      {mouse(MouseKind::Release, MouseButton::Left, 79, 23), 5},
  };
  // Run the script up to each step and count the frames.
  for (size_t n = 1; n <= std::size(steps); ++n) {
    Loop loop;
    std::vector<std::optional<tui::Event>> script;
    for (size_t i = 0; i < n; ++i) script.push_back(steps[i].event);
    Status st = loop.run(script);
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error().message, "script ended");
    EXPECT_EQ(loop.frames, steps[n - 1].frames_after) << "after step " << n - 1;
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
  loop.out.fail_flush = true;
  Status st = loop.run({press(U'k')});
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().message, "failed to write to the terminal: broken pipe");
  EXPECT_EQ(loop.frames, 1);
}

}  // namespace
}  // namespace kvm
