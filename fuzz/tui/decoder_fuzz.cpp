// The input decoder over bytes arriving in arbitrary chunks at arbitrary
// times (the input is a little program: push a chunk, or let time pass).
// Whatever arrives, the decoder gives out only well-formed events, keeps no
// deadline in the past, holds nothing once enough time has passed, and
// decodes the same bytes to the same events wherever reads cut them when no
// time passes between the reads.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "fuzz/support/fuzz_input.h"
#include "tui/decoder.h"

namespace {

using kvm::fuzz::require;
using kvm::tui::Event;
using kvm::tui::InputDecoder;
using kvm::tui::Millis;

void check(const Event& ev) {
  if (const auto* k = std::get_if<kvm::tui::KeyEvent>(&ev)) {
    if (const char32_t* c = std::get_if<char32_t>(&k->code)) {
      require(*c <= 0x10FFFF && !(*c >= 0xD800 && *c <= 0xDFFF));
      require(!(*c >= 0x80 && *c < 0xA0));  // C1 controls are dropped
      require(*c >= 0x20 || k->modifiers.control);  // C0 only as ctrl+key
    }
  } else if (const auto* p = std::get_if<kvm::tui::PasteEvent>(&ev)) {
    require(p->text.size() <= InputDecoder::kMaxPasteBytes);
  }
}

InputDecoder make() {
  auto d = InputDecoder::create();
  require(d.ok());
  return std::move(d).value();
}

// Everything due at `now`; a deadline, once given, lies after `now`.
void drain(InputDecoder& d, Millis now, std::vector<Event>* out) {
  for (int i = 0;; ++i) {
    require(i < 1'000'000);  // no endless stream of events
    std::optional<Event> ev = d.next(now);
    if (!ev) break;
    check(*ev);
    if (out) out->push_back(std::move(*ev));
  }
  if (std::optional<Millis> dl = d.deadline()) require(*dl > now);
}

// Lets time pass up to `until`, waking at each deadline as an event loop does.
void wait_until(InputDecoder& d, Millis& now, Millis until, std::vector<Event>* out) {
  for (int i = 0; i < 64; ++i) {
    std::optional<Millis> dl = d.deadline();
    if (!dl || *dl > until) break;
    now = *dl;
    drain(d, now, out);
  }
  now = std::max(now, until);
  drain(d, now, out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvm::fuzz::FuzzInput in(data, size);
  InputDecoder d = make();
  Millis now(0);
  std::string all;  // every byte pushed, for the check without time
  while (!in.empty()) {
    const uint8_t op = in.u8();
    if (op & 1) {
      // Gaps around the decoder's waits: 0 to 1275 ms in 5 ms steps.
      wait_until(d, now, now + Millis(5 * in.u8()), nullptr);
    } else {
      const std::string_view chunk = in.bytes(op >> 1);
      d.push(chunk, now);
      all.append(chunk);
      drain(d, now, nullptr);
    }
  }
  // Long after the last byte nothing can be held back any more.
  wait_until(d, now, now + Millis(10'000), nullptr);
  require(!d.deadline().has_value());

  // Without time passing, where reads cut the bytes must not matter.
  InputDecoder whole = make(), bytewise = make();
  std::vector<Event> a, b;
  whole.push(all, Millis(0));
  drain(whole, Millis(0), &a);
  for (char c : all) {
    bytewise.push(std::string_view(&c, 1), Millis(0));
    drain(bytewise, Millis(0), &b);
  }
  drain(whole, Millis(100'000), &a);
  drain(bytewise, Millis(100'000), &b);
  require(a == b);
  return 0;
}
