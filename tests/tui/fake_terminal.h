// Scripted stand-ins for the real terminal, for tests of anything that
// draws or reads events: FakeOutput records what was written and flushed
// and reports a settable size; ScriptedEvents hands out a fixed script of
// events, poll time-outs and errors. Link kvm_tui_testing.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "tui/backend.h"

namespace kvm::tui::testing {

class FakeOutput final : public Output {
 public:
  explicit FakeOutput(Size size) : screen_size(size) {}

  Status write(std::string_view bytes) override;
  Status flush() override;
  Result<Size> size() override;

  // Everything flushed since the last take_flushed().
  std::string take_flushed() { return std::exchange(flushed, {}); }

  Size screen_size;
  std::string pending;  // written, not yet flushed
  std::string flushed;
  int flush_count = 0;
  // When set, the call fails with this error (and changes nothing).
  std::optional<Error> fail_write, fail_flush, fail_size;
};

// One poll() that times out without an event.
struct PollTimeout {};
// An event that arrived together with the one before it: queued() is true
// when it is next.
struct Queued {
  Event event;
};
using ScriptStep = std::variant<Event, PollTimeout, Error, Queued>;

// poll() answers from the front of the script: an event makes it true (the
// event stays until read()), a PollTimeout is used up and makes it false, an
// Error is used up and returned. read() skips time-outs. queued() is true
// only when a Queued event is next. Running past the end of the script is
// the error "script exhausted", which ends a main loop.
class ScriptedEvents final : public EventSource {
 public:
  explicit ScriptedEvents(std::vector<ScriptStep> script) : script_(script.begin(), script.end()) {}

  Result<bool> poll(std::chrono::milliseconds timeout) override;
  Result<Event> read() override;
  Result<bool> queued() override;
  Status suspend() override;

  size_t remaining() const { return script_.size(); }
  int poll_count = 0;
  int suspend_count = 0;
  std::vector<std::chrono::milliseconds> poll_timeouts;

 private:
  std::deque<ScriptStep> script_;
};

}  // namespace kvm::tui::testing
