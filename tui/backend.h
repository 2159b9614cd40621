// The two sides of a terminal as the toolkit and the main loop see them: an
// Output that takes bytes and knows the screen size, and an EventSource
// that waits for and delivers input events. The real terminal implements
// them in tui/console.h; tests implement them with scripted fakes.
#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>

#include "tui/event.h"
#include "util/error.h"

namespace kvm::tui {

struct Size {
  uint16_t width = 0;
  uint16_t height = 0;
  bool operator==(const Size&) const = default;
};

class Output {
 public:
  virtual ~Output() = default;
  // Queues bytes; they reach the terminal at the latest with flush().
  virtual Status write(std::string_view bytes) = 0;
  // Sends everything queued.
  virtual Status flush() = 0;
  // The terminal's current size in cells.
  virtual Result<Size> size() = 0;
};

class EventSource {
 public:
  virtual ~EventSource() = default;
  // Waits at most `timeout` for an event; true when read() has one ready.
  virtual Result<bool> poll(std::chrono::milliseconds timeout) = 0;
  // The next event; waits for one when poll() has not said it is ready.
  virtual Result<Event> read() = 0;
  // True when read() has an event without any waiting: one that arrived
  // together with those already read (a burst of typing, a drag). Lets a
  // caller handle a whole burst before it draws.
  virtual Result<bool> queued() { return false; }
  // Hands the terminal back to the shell and stops the program until it is
  // continued (ctrl+z); afterwards the screen must be repainted whole.
  virtual Status suspend() { return Ok{}; }
};

}  // namespace kvm::tui
