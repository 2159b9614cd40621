#include "app/main_loop.h"

#include <chrono>
#include <string>
#include <variant>

#include "app/frame.h"
#include "app/keys.h"
#include "app/mouse.h"
#include "core/layout_file.h"
#include "util/utf8.h"

namespace kvm {

namespace {

constexpr std::chrono::milliseconds kPollTimeout{250};
// A burst is drawn after at most this many events, so that an endless flood
// of input still shows its progress.
constexpr size_t kMaxBurstEvents = 4096;

enum class Outcome { Continue, Quit };

// The events of one burst of input, applied in order; typed and pasted text
// is gathered into one edit of the query, so that the burst searches once.
class Burst {
 public:
  Burst(App& app, ViewState& view, tui::Terminal& terminal, tui::EventSource& events)
      : app_(app), view_(view), terminal_(terminal), events_(events) {}

  bool redraw() const { return redraw_; }

  Result<Outcome> handle(const tui::Event& event) {
    if (const auto* key = std::get_if<tui::KeyEvent>(&event)) {
      KeyResult result = handle_key(app_, *key);
      if (std::holds_alternative<KeyQuit>(result)) return Outcome::Quit;
      if (const auto* a = std::get_if<Action>(&result)) apply(*a);
      if (std::holds_alternative<KeySuspend>(result)) {
        flush();
        if (Status s = events_.suspend(); !s) return s.error();
        terminal_.force_repaint();
        redraw_ = true;
      }
    } else if (const auto* paste = std::get_if<tui::PasteEvent>(&event)) {
      if (std::optional<Action> a = handle_paste(*paste)) apply(*a);
    } else if (const auto* mouse = std::get_if<tui::MouseEvent>(&event)) {
      flush();
      if (handle_mouse(app_, view_, *mouse)) redraw_ = true;
    } else if (std::holds_alternative<tui::ResizeEvent>(event)) {
      // The terminal object adapts its buffers to the new size when it draws.
      redraw_ = true;
    } else if (std::holds_alternative<tui::ResumeEvent>(event)) {
      terminal_.force_repaint();
      redraw_ = true;
    }
    return Outcome::Continue;  // focus changes need nothing
  }

  // Applies the gathered text: one character as InsertChar, more as one
  // InsertText.
  void flush() {
    if (pieces_ == 0) return;
    if (pieces_ == 1 && single_char_) {
      size_t pos = 0;
      kvm::apply(app_, action::InsertChar{next_char(text_, pos)});
    } else {
      kvm::apply(app_, action::InsertText{std::move(text_)});
    }
    text_.clear();
    pieces_ = 0;
  }

 private:
  void apply(const Action& a) {
    redraw_ = true;
    if (const auto* c = std::get_if<action::InsertChar>(&a)) {
      if (c->ch <= 0x10FFFF && (c->ch < 0xD800 || c->ch > 0xDFFF)) {
        if (text_.size() < 4 * kMaxQueryChars) append_utf8(text_, c->ch);
        single_char_ = pieces_ == 0;
        ++pieces_;
        return;
      }
    }
    if (const auto* t = std::get_if<action::InsertText>(&a)) {
      if (text_.size() < 4 * kMaxQueryChars) text_ += t->text;
      single_char_ = false;
      ++pieces_;
      return;
    }
    flush();
    const bool compact = app_.entry_compact;
    kvm::apply(app_, a);
    // The compact entry is a choice the layout file keeps.
    if (app_.entry_compact != compact) save_layout(app_.layout);
  }

  App& app_;
  ViewState& view_;
  tui::Terminal& terminal_;
  tui::EventSource& events_;
  bool redraw_ = false;
  std::string text_;  // typed and pasted, not yet applied
  size_t pieces_ = 0;
  bool single_char_ = false;
};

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
    // Everything that is already there is handled before the next frame.
    Burst burst(app, view, terminal, events);
    for (size_t n = 0;; ++n) {
      Result<tui::Event> event = events.read();
      if (!event.ok()) return event.error();
      Result<Outcome> outcome = burst.handle(*event);
      if (!outcome.ok()) return outcome.error();
      if (*outcome == Outcome::Quit) return Ok{};
      if (n + 1 >= kMaxBurstEvents) break;
      Result<bool> more = events.queued();
      if (!more.ok()) return more.error();
      if (!*more) break;
    }
    burst.flush();
    redraw = burst.redraw();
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
