#include "tui/decoder.h"

#include <termkey.h>

#include <algorithm>
#include <cstdint>

#include "util/utf8.h"

namespace kvm::tui {
namespace {

constexpr char kEsc = '\x1b';
constexpr std::string_view kSgrIntro = "\x1b[<";
// Longer than any well-formed report ("\x1b[<255;65535;65535M" is 20).
constexpr size_t kMaxSgrLength = 48;
// A paste beyond this is cut: the program ignores pastes, and a runaway
// paste must not grow memory without bound.
constexpr size_t kMaxPasteBytes = size_t{1} << 20;
// No terminfo entry has this name, so libtermkey keeps to its built-in
// CSI/SS3 driver and decoding does not depend on $TERM.
constexpr const char* kTermName = "kvorrimelatuna-builtin";

// `s` starts with the SGR mouse introducer or is a proper prefix of it.
bool may_be_sgr(std::string_view s) {
  size_t n = std::min(s.size(), kSgrIntro.size());
  return n > 0 && s.substr(0, n) == kSgrIntro.substr(0, n);
}

// The first index at or after `from` where an SGR report may begin.
size_t next_sgr_start(std::string_view s, size_t from) {
  for (size_t i = from; i < s.size(); ++i)
    if (s[i] == kEsc && may_be_sgr(s.substr(i))) return i;
  return s.size();
}

uint16_t to_cell(uint32_t one_based) {
  if (one_based == 0) return 0;
  return static_cast<uint16_t>(std::min<uint32_t>(one_based - 1, 65535));
}

MouseEvent mouse_from_sgr(uint32_t b, uint32_t x, uint32_t y, bool release) {
  MouseEvent ev;
  ev.modifiers = Modifiers{.shift = (b & 4) != 0, .control = (b & 16) != 0, .alt = (b & 8) != 0};
  ev.column = to_cell(x);
  ev.row = to_cell(y);
  const uint32_t low = b & 3;
  if (b & 128) {  // buttons 8 to 11
    ev.kind = release ? MouseKind::Release : MouseKind::Press;
  } else if (b & 64) {
    static constexpr MouseKind kWheel[4] = {MouseKind::WheelUp, MouseKind::WheelDown,
                                            MouseKind::WheelLeft, MouseKind::WheelRight};
    ev.kind = kWheel[low];
  } else {
    static constexpr MouseButton kButton[4] = {MouseButton::Left, MouseButton::Middle,
                                               MouseButton::Right, MouseButton::None};
    ev.button = kButton[low];
    if (b & 32)
      ev.kind = low == 3 ? MouseKind::Move : MouseKind::Drag;
    else
      ev.kind = (release || low == 3) ? MouseKind::Release : MouseKind::Press;
  }
  return ev;
}

struct SgrParse {
  enum State { Complete, Incomplete, NotSgr } state = Incomplete;
  size_t length = 0;
  MouseEvent event;
};

// Parses "ESC [ < b ; x ; y M|m" at the start of `s`, which may_be_sgr().
SgrParse parse_sgr(std::string_view s) {
  if (s.size() < kSgrIntro.size()) return {};
  uint32_t params[3] = {0, 0, 0};
  size_t separators = 0;
  for (size_t i = kSgrIntro.size(); i < s.size(); ++i) {
    if (i >= kMaxSgrLength) return SgrParse{SgrParse::NotSgr, 0, {}};
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      if (separators < 3)
        params[separators] = std::min<uint32_t>(params[separators] * 10 + (c - '0'), 1000000);
    } else if (c == ';') {
      ++separators;
    } else if ((c == 'M' || c == 'm') && separators >= 2) {
      return {SgrParse::Complete, i + 1, mouse_from_sgr(params[0], params[1], params[2], c == 'm')};
    } else {
      return SgrParse{SgrParse::NotSgr, 0, {}};
    }
  }
  return {};
}

Modifiers modifiers_of(int mods) {
  return Modifiers{.shift = (mods & TERMKEY_KEYMOD_SHIFT) != 0,
                   .control = (mods & TERMKEY_KEYMOD_CTRL) != 0,
                   .alt = (mods & TERMKEY_KEYMOD_ALT) != 0};
}

std::optional<NamedKey> named_key(TermKeySym sym) {
  switch (sym) {
    case TERMKEY_SYM_BACKSPACE:
    case TERMKEY_SYM_DEL: return NamedKey::Backspace;
    case TERMKEY_SYM_TAB: return NamedKey::Tab;
    case TERMKEY_SYM_ENTER:
    case TERMKEY_SYM_KPENTER: return NamedKey::Enter;
    case TERMKEY_SYM_ESCAPE: return NamedKey::Esc;
    case TERMKEY_SYM_UP: return NamedKey::Up;
    case TERMKEY_SYM_DOWN: return NamedKey::Down;
    case TERMKEY_SYM_LEFT: return NamedKey::Left;
    case TERMKEY_SYM_RIGHT: return NamedKey::Right;
    case TERMKEY_SYM_INSERT: return NamedKey::Insert;
    case TERMKEY_SYM_DELETE: return NamedKey::Delete;
    case TERMKEY_SYM_PAGEUP: return NamedKey::PageUp;
    case TERMKEY_SYM_PAGEDOWN: return NamedKey::PageDown;
    case TERMKEY_SYM_HOME: return NamedKey::Home;
    case TERMKEY_SYM_END: return NamedKey::End;
    default: return std::nullopt;
  }
}

// Mouse reports in the older encodings (X10, urxvt), which this toolkit does
// not request but decodes when a terminal sends them anyway.
std::optional<Event> legacy_mouse(TermKey* tk, const TermKeyKey& key) {
  TermKeyMouseEvent kind;
  int button = 0, line = 0, col = 0;
  if (termkey_interpret_mouse(tk, &key, &kind, &button, &line, &col) != TERMKEY_RES_KEY)
    return std::nullopt;
  MouseEvent ev;
  ev.modifiers = modifiers_of(key.modifiers);
  ev.column = to_cell(static_cast<uint32_t>(std::max(col, 0)));
  ev.row = to_cell(static_cast<uint32_t>(std::max(line, 0)));
  static constexpr MouseButton kButton[4] = {MouseButton::None, MouseButton::Left,
                                             MouseButton::Middle, MouseButton::Right};
  ev.button = button >= 1 && button <= 3 ? kButton[button] : MouseButton::None;
  switch (kind) {
    case TERMKEY_MOUSE_PRESS:
      if (button >= 4 && button <= 7) {
        static constexpr MouseKind kWheel[4] = {MouseKind::WheelUp, MouseKind::WheelDown,
                                                MouseKind::WheelLeft, MouseKind::WheelRight};
        ev.kind = kWheel[button - 4];
      } else {
        ev.kind = MouseKind::Press;
      }
      return ev;
    case TERMKEY_MOUSE_DRAG: ev.kind = MouseKind::Drag; return ev;
    case TERMKEY_MOUSE_RELEASE: ev.kind = MouseKind::Release; return ev;
    default: return std::nullopt;
  }
}

// The text a key stands for inside a paste.
void append_key_text(std::string& out, const KeyEvent& k) {
  if (const char32_t* c = std::get_if<char32_t>(&k.code)) {
    if (k.modifiers.control && *c >= 0x40 && *c < 0x80)
      out.push_back(static_cast<char>(*c & 0x1f));
    else
      append_utf8(out, *c);
  } else if (const NamedKey* n = std::get_if<NamedKey>(&k.code)) {
    if (*n == NamedKey::Enter) out.push_back('\r');
    if (*n == NamedKey::Tab) out.push_back('\t');
    if (*n == NamedKey::Backspace) out.push_back('\x7f');
  }
}

// The event of one key that libtermkey decoded.
std::optional<Event> convert(TermKey* tk, std::optional<std::string>& paste, const TermKeyKey& key) {
  const Modifiers mods = modifiers_of(key.modifiers);
  switch (key.type) {
    case TERMKEY_TYPE_UNICODE: {
      char32_t c = static_cast<char32_t>(key.code.codepoint);
      // 0x08 is the Backspace of many terminals; libtermkey reads it as ctrl+h.
      if (mods.control && c == 'h')
        return KeyEvent{NamedKey::Backspace, Modifiers{.shift = mods.shift, .alt = mods.alt}};
      if (mods.shift && c >= 'a' && c <= 'z') c -= 'a' - 'A';
      return KeyEvent{c, mods};
    }
    case TERMKEY_TYPE_KEYSYM: {
      if (key.code.sym == TERMKEY_SYM_SPACE) return KeyEvent{U' ', mods};
      std::optional<NamedKey> named = named_key(key.code.sym);
      if (named == NamedKey::Tab && mods.shift) named = NamedKey::BackTab;
      return KeyEvent{named.value_or(NamedKey::Other), mods};
    }
    case TERMKEY_TYPE_FUNCTION:
      return KeyEvent{FunctionKey{static_cast<uint8_t>(std::clamp(key.code.number, 0, 255))}, mods};
    case TERMKEY_TYPE_MOUSE:
      return legacy_mouse(tk, key);
    case TERMKEY_TYPE_UNKNOWN_CSI: {
      long args[16];
      size_t nargs = 16;
      unsigned long cmd = 0;
      if (termkey_interpret_csi(tk, &key, args, &nargs, &cmd) != TERMKEY_RES_KEY)
        return KeyEvent{NamedKey::Other, mods};
      if (cmd == 'I' && nargs == 0) return FocusEvent{true};
      if (cmd == 'O' && nargs == 0) return FocusEvent{false};
      if (cmd == '~' && nargs == 1 && args[0] == 200) {
        paste.emplace();
        return std::nullopt;
      }
      if (cmd == '~' && nargs == 1 && args[0] == 201) {
        if (!paste) return std::nullopt;
        PasteEvent ev{std::move(*paste)};
        paste.reset();
        return ev;
      }
      return KeyEvent{NamedKey::Other, mods};
    }
    default:  // cursor position and mode reports, DCS and OSC strings
      return std::nullopt;
  }
}

// The event of one decoded key, or nothing while a paste is collecting it.
std::optional<Event> deliver(TermKey* tk, std::optional<std::string>& paste, const TermKeyKey& key) {
  std::optional<Event> ev = convert(tk, paste, key);
  if (ev && paste) {
    if (const KeyEvent* k = std::get_if<KeyEvent>(&*ev)) {
      if (paste->size() < kMaxPasteBytes) append_key_text(*paste, *k);
      return std::nullopt;
    }
  }
  return ev;
}

}  // namespace

void InputDecoder::TermKeyDeleter::operator()(TermKey* tk) const { termkey_destroy(tk); }

InputDecoder::InputDecoder(TermKey* tk) : tk_(tk) {}
InputDecoder::InputDecoder(InputDecoder&&) noexcept = default;
InputDecoder& InputDecoder::operator=(InputDecoder&&) noexcept = default;
InputDecoder::~InputDecoder() = default;

Result<InputDecoder> InputDecoder::create() {
  TermKey* tk = termkey_new_abstract(
      kTermName, TERMKEY_FLAG_UTF8 | TERMKEY_FLAG_NOTERMIOS | TERMKEY_FLAG_CONVERTKP);
  if (tk == nullptr) return Error("failed to set up the key decoder");
  termkey_set_canonflags(tk, termkey_get_canonflags(tk) | TERMKEY_CANON_DELBS);
  return InputDecoder(tk);
}

Millis InputDecoder::wait_time() const { return Millis(termkey_get_waittime(tk_.get())); }

std::optional<Millis> InputDecoder::deadline() const {
  if (!partial_) return std::nullopt;
  return last_input_ + wait_time();
}

void InputDecoder::push(std::string_view bytes, Millis now) {
  held_.append(bytes);
  last_input_ = now;
}

size_t InputDecoder::feed_termkey(size_t n) {
  size_t taken = termkey_push_bytes(tk_.get(), held_.data(), std::min(n, held_.size()));
  if (taken == static_cast<size_t>(-1)) taken = 0;
  held_.erase(0, taken);
  return taken;
}

std::optional<Event> InputDecoder::next(Millis now) {
  TermKey* tk = tk_.get();
  const bool due = now >= last_input_ + wait_time();
  TermKeyKey key;
  for (;;) {
    TermKeyResult r = termkey_getkey(tk, &key);
    if (r == TERMKEY_RES_KEY) {
      if (std::optional<Event> ev = deliver(tk, paste_, key)) return ev;
      continue;
    }
    const bool termkey_partial = r == TERMKEY_RES_AGAIN;

    if (!held_.empty()) {
      if (!may_be_sgr(held_)) {
        if (feed_termkey(next_sgr_start(held_, 1)) > 0) continue;
        // libtermkey's buffer is full of an unfinished sequence.
        if (termkey_getkey_force(tk, &key) == TERMKEY_RES_KEY) {
          if (std::optional<Event> ev = deliver(tk, paste_, key)) return ev;
          continue;
        }
        held_.clear();  // cannot be decoded at all; drop rather than spin
        continue;
      }
      // A new escape sequence begins, so whatever libtermkey holds is
      // complete as it stands.
      if (termkey_partial && termkey_getkey_force(tk, &key) == TERMKEY_RES_KEY) {
        if (std::optional<Event> ev = deliver(tk, paste_, key)) return ev;
        continue;
      }
      SgrParse p = parse_sgr(held_);
      if (p.state == SgrParse::Complete) {
        held_.erase(0, p.length);
        partial_ = false;
        return p.event;
      }
      if (p.state == SgrParse::NotSgr || due) {
        // Not a mouse report after all (or one that never finished): hand the
        // bytes to libtermkey, which decodes them as keys.
        if (feed_termkey(std::max<size_t>(next_sgr_start(held_, 1), 1)) == 0) held_.clear();
        continue;
      }
      partial_ = true;
      return std::nullopt;
    }

    if (termkey_partial) {
      if (!due) {
        partial_ = true;
        return std::nullopt;
      }
      if (termkey_getkey_force(tk, &key) == TERMKEY_RES_KEY) {
        if (std::optional<Event> ev = deliver(tk, paste_, key)) return ev;
        continue;
      }
    }
    partial_ = false;
    return std::nullopt;
  }
}

}  // namespace kvm::tui
