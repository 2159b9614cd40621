#include "app/main_loop.h"

#include <chrono>
#include <variant>

#include "app/frame.h"
#include "app/keys.h"
#include "app/mouse.h"

namespace kvm {

namespace {

constexpr std::chrono::milliseconds kPollTimeout{250};

// Applies one event; returns whether the user quit and sets `redraw` to
// whether the event asked for a new frame.
bool handle_event(const tui::Event& event, App& app, ViewState& view,
                  bool& redraw) {
  if (const auto* key = std::get_if<tui::KeyEvent>(&event)) {
    KeyResult result = handle_key(app, *key);
    if (std::holds_alternative<KeyQuit>(result)) return true;
    if (const auto* a = std::get_if<Action>(&result)) {
      kvm::apply(app, *a);
      redraw = true;
    } else {
      redraw = false;
    }
  } else if (const auto* mouse = std::get_if<tui::MouseEvent>(&event)) {
    redraw = handle_mouse(app, view, *mouse);
  } else if (std::holds_alternative<tui::ResizeEvent>(event)) {
    // The terminal object adapts its buffers to the new size when it draws.
    redraw = true;
  } else {
    redraw = false;  // focus changes and pastes
  }
  return false;
}

}  // namespace

Status run_main_loop(tui::Terminal& terminal, tui::EventSource& events,
                     App& app, ViewState& view, const FrameRenderer& render) {
  bool redraw = true;
  while (true) {
    if (redraw) {
      Status drawn =
          terminal.draw([&](tui::Frame& frame) { render(frame, app, view); });
      if (!drawn.ok()) return drawn;
    }
    while (true) {
      Result<bool> ready = events.poll(kPollTimeout);
      if (!ready.ok()) return ready.error();
      if (*ready) break;
    }
    Result<tui::Event> event = events.read();
    if (!event.ok()) return event.error();
    if (handle_event(*event, app, view, redraw)) return Ok{};
  }
}

Status run_main_loop(tui::Terminal& terminal, tui::EventSource& events,
                     App& app, ViewState& view) {
  return run_main_loop(terminal, events, app, view,
                       [](tui::Frame& frame, App& a, ViewState& v) {
                         compose_frame(frame, a, v);
                       });
}

}  // namespace kvm
