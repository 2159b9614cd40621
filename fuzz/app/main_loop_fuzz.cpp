// The whole program's main loop on a scripted terminal, bytes in and frames
// out: the input is a little program that sends bytes (through the real
// input decoder), lets time pass, resizes the terminal or continues the
// stopped program, over the fixture lexicon and its English index. Whatever arrives, the loop
// keeps drawing and the App keeps its invariants. The layout file is never
// written: the release that would end a border drag is held back, and so is
// ctrl+t, whose choice of the compact entry would be saved.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "app/app.h"
#include "app/main_loop.h"
#include "fuzz/support/fixture.h"
#include "fuzz/support/fuzz_input.h"
#include "tests/tui/fake_terminal.h"
#include "tui/decoder.h"
#include "tui/terminal.h"
#include "util/utf8.h"

namespace {

using kvm::fuzz::require;
using kvm::tui::Event;
using kvm::tui::Millis;

void check(const kvm::App& app) {
  require(kvm::is_utf8(app.query) && kvm::char_count(app.query) <= kvm::kMaxQueryChars);
  require(app.matches.empty() || app.selected_match < app.matches.size());
  require(app.inflection_rows.empty() || app.selected_inflection < app.inflection_rows.size());
  require(!app.legal_document || *app.legal_document <= 3);
  // The table is shown only of a headword, and only with tags.
  require(!kvm::shows_table(app) || (app.shown_headword && app.lexicon->has_tags()));
  for (uint16_t v : {app.layout.left_pct, app.layout.matches_pct}) require(v >= 10 && v <= 90);
}

class FuzzTerminal final : public kvm::tui::EventSource {
 public:
  FuzzTerminal(kvm::fuzz::FuzzInput& in, kvm::tui::testing::FakeOutput& out, const kvm::App& app,
               kvm::ViewState& view)
      : in_(in), out_(out), app_(app), view_(view),
        decoder_(std::move(kvm::tui::InputDecoder::create()).value()) {}

  kvm::Result<bool> poll(std::chrono::milliseconds timeout) override {
    check(app_);  // after every frame
    if (ready_) return true;
    out_.take_flushed();  // frames are checked as they are drawn, not kept
    for (int steps = 0;; ++steps) {
      if (std::optional<Event> ev = decoder_.next(now_)) {
        if (keep(*ev)) {
          ready_ = std::move(ev);
          return true;
        }
        continue;
      }
      if (in_.empty()) {
        // Resolve what is still held back, then end the loop.
        if (std::optional<Millis> dl = decoder_.deadline()) {
          now_ = *dl;
          continue;
        }
        return kvm::Error("input exhausted");
      }
      const uint8_t op = in_.u8();
      switch (op & 3) {
        case 0:
          decoder_.push(in_.bytes(op >> 2), now_);
          break;
        case 1:
          now_ += Millis(5 * in_.u8());
          if (in_.u8() & 1) {
            now_ += timeout;
            return false;  // a poll that timed out
          }
          break;
        case 2:
          // Small screens keep each run short; size edge cases are small anyway.
          out_.screen_size = {static_cast<uint16_t>(in_.u8() % 160), static_cast<uint16_t>(in_.u8() % 50)};
          ready_ = kvm::tui::ResizeEvent{out_.screen_size.width, out_.screen_size.height};
          return true;
        case 3:
          ready_ = kvm::tui::ResumeEvent{};
          return true;
      }
    }
  }

  kvm::Result<Event> read() override {
    for (;;) {
      if (ready_) {
        Event ev = std::move(*ready_);
        ready_.reset();
        return ev;
      }
      kvm::Result<bool> got = poll(std::chrono::milliseconds(250));
      if (!got) return got.error();
    }
  }

  kvm::Result<bool> queued() override {
    if (ready_) return true;
    while (std::optional<Event> ev = decoder_.next_complete()) {
      if (keep(*ev)) {
        ready_ = std::move(ev);
        return true;
      }
    }
    return false;
  }

 private:
  bool keep(const Event& ev) const {
    if (const auto* k = std::get_if<kvm::tui::KeyEvent>(&ev)) {
      const auto* ch = std::get_if<char32_t>(&k->code);
      return !(ch && *ch == U't' && k->modifiers.control);
    }
    const auto* m = std::get_if<kvm::tui::MouseEvent>(&ev);
    return !(m && m->kind == kvm::tui::MouseKind::Release && m->button == kvm::tui::MouseButton::Left &&
             view_.drag.has_value());
  }

  kvm::fuzz::FuzzInput& in_;
  kvm::tui::testing::FakeOutput& out_;
  const kvm::App& app_;
  kvm::ViewState& view_;
  kvm::tui::InputDecoder decoder_;
  std::optional<Event> ready_;
  Millis now_{0};
};


}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvm::fuzz::FuzzInput in(data, size);
  kvm::tui::testing::FakeOutput out(kvm::tui::Size{80, 24});
  kvm::App app = kvm::make_app(kvm::fuzz::fixture_lexicon(), kvm::LayoutConfig{});
  app.english_index = &kvm::fuzz::fixture_english_index();
  kvm::ViewState view;
  FuzzTerminal events(in, out, app, view);
  auto terminal = kvm::tui::Terminal::create(out);
  require(terminal.ok());
  const kvm::Status st = kvm::run_main_loop(*terminal, events, app, view);
  require(st.ok() || st.error().message == "input exhausted");
  check(app);
  return 0;
}
