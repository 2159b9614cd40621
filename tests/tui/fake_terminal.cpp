/*
 * Plays a terminal in memory for tests: output is gathered in `pending` and moves to `flushed` on
 * flush, while input comes from a script that poll, read and queued work through from the front.
 * poll leaves events for read to take but uses up timeouts and errors itself.
 */
#include "tests/tui/fake_terminal.h"

namespace kvm::tui::testing {

Status FakeOutput::write(std::string_view bytes) {
  // A set error returns before anything is stored and is not cleared, so later writes fail too.
  if (fail_write) return *fail_write;
  pending.append(bytes);
  return Ok{};
}

Status FakeOutput::flush() {
  if (fail_flush) return *fail_flush;
  flushed += pending;
  pending.clear();
  ++flush_count;
  return Ok{};
}

Result<Size> FakeOutput::size() {
  if (fail_size) return *fail_size;
  return screen_size;
}

Result<bool> ScriptedEvents::poll(std::chrono::milliseconds timeout) {
  ++poll_count;
  poll_timeouts.push_back(timeout);
  if (script_.empty()) return Error("script exhausted");
  ScriptStep& step = script_.front();
  // The step stays in the script, so polling again answers true until read takes it.
  if (std::holds_alternative<Event>(step) || std::holds_alternative<Queued>(step)) return true;
  if (std::holds_alternative<PollTimeout>(step)) {
    script_.pop_front();
    return false;
  }
  Error err = std::get<Error>(std::move(step));
  script_.pop_front();
  return err;
}

Result<Event> ScriptedEvents::read() {
  while (!script_.empty() && std::holds_alternative<PollTimeout>(script_.front())) script_.pop_front();
  if (script_.empty()) return Error("script exhausted");
  ScriptStep step = std::move(script_.front());
  script_.pop_front();
  if (Event* ev = std::get_if<Event>(&step)) return std::move(*ev);
  if (Queued* q = std::get_if<Queued>(&step)) return std::move(q->event);
  return std::get<Error>(std::move(step));
}

Result<bool> ScriptedEvents::queued() {
  // Looks only at the front step; a plain Event there gives false although poll would report it.
  return !script_.empty() && std::holds_alternative<Queued>(script_.front());
}

Status ScriptedEvents::suspend() {
  ++suspend_count;
  return Ok{};
}

}  // namespace kvm::tui::testing
