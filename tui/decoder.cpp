#include "tui/decoder.h"

#include <termkey.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "util/utf8.h"

namespace kvm::tui {
namespace {

constexpr char kEsc = '\x1b';
constexpr std::string_view kPasteEnd = "\x1b[201~";
// Longer than any sequence a terminal sends as input ("\x1b[<255;65535;65535M"
// is 20 bytes); past this a control sequence is dropped as malformed.
constexpr size_t kMaxSequence = 256;
// Control strings (DCS, OSC) are only ever answers to queries, which this
// toolkit does not make; one that does not end soon is dropped.
constexpr size_t kMaxControlString = 4096;
constexpr size_t kMaxParams = 16;
constexpr uint32_t kParamCap = 1'000'000'000;
// No terminfo entry has this name, so libtermkey keeps to its built-in
// CSI/SS3 driver and decoding does not depend on $TERM.
constexpr const char* kTermName = "kvorrimelatuna-builtin";

enum TokenKind : int {
  kText,           // one UTF-8 character
  kInvalid,        // one byte that begins no UTF-8 character
  kControl,        // a C0 control byte or DEL
  kLoneEsc,        // ESC followed by another ESC
  kEscChar,        // ESC and one character: alt
  kCsi,            // ESC [ parameters intermediates final
  kSs3,            // ESC O final
  kX10Mouse,       // ESC [ M and three raw bytes
  kControlString,  // ESC P or ESC ] ... BEL or ESC backslash
  kMalformed,      // dropped whole
  kMalformedCsi,   // a control sequence with a parameter byte after an
                   // intermediate ("-5"), dropped whole up to its final byte
  kOverlong,       // the start of a control sequence too long to keep
};

struct Token {
  int kind = kText;
  size_t length = 0;
  bool complete = true;
};

bool in(char c, int lo, int hi) {
  const auto u = static_cast<unsigned char>(c);
  return u >= lo && u <= hi;
}

// The UTF-8 character at the start of `s`: its length, or 0 when the bytes
// cannot begin one, or s.size() + 1 when `s` ends inside one.
size_t utf8_length(std::string_view s) {
  const auto lead = static_cast<unsigned char>(s[0]);
  size_t n;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) n = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) n = 3;
  else if (lead >= 0xF0 && lead <= 0xF4) n = 4;
  else return 0;
  for (size_t i = 1; i < n; ++i) {
    if (i >= s.size()) return s.size() + 1;
    const auto b = static_cast<unsigned char>(s[i]);
    unsigned lo = 0x80, hi = 0xBF;
    // Overlong forms, surrogates and values past U+10FFFF.
    if (i == 1 && lead == 0xE0) lo = 0xA0;
    if (i == 1 && lead == 0xED) hi = 0x9F;
    if (i == 1 && lead == 0xF0) lo = 0x90;
    if (i == 1 && lead == 0xF4) hi = 0x8F;
    if (b < lo || b > hi) return 0;
  }
  return n;
}

char32_t decode_char(std::string_view s) {
  size_t pos = 0;
  return next_char(s, pos);
}

bool is_c1(char32_t c) { return c >= 0x80 && c < 0xA0; }

// The control sequence after ESC [ at the start of `s`.
Token scan_csi(std::string_view s) {
  bool intermediates = false;
  bool misplaced = false;  // a parameter byte after an intermediate
  for (size_t i = 2; i < s.size(); ++i) {
    if (i >= kMaxSequence) return Token{kOverlong, i, true};
    const char c = s[i];
    if (in(c, 0x30, 0x3F)) {
      // A sign (an intermediate byte) before a number, as in a mouse report
      // with negative coordinates: still the shape of one sequence, which
      // goes whole, so that none of it becomes text.
      if (intermediates) misplaced = true;
    } else if (in(c, 0x20, 0x2F)) {
      intermediates = true;
    } else if (in(c, 0x40, 0x7E)) {
      if (misplaced) return Token{kMalformedCsi, i + 1, true};
      if (c == 'M' && i == 2) {  // an X10 mouse report: three raw bytes follow
        if (s.size() < 6) return Token{kX10Mouse, s.size(), false};
        return Token{kX10Mouse, 6, true};
      }
      return Token{kCsi, i + 1, true};
    } else {
      // A control byte, DEL or a non-ASCII byte cannot be part of it; that
      // byte is read again as the start of what follows.
      return Token{kMalformed, i, true};
    }
  }
  return Token{kCsi, s.size(), false};
}

Token scan_control_string(std::string_view s) {
  for (size_t i = 2; i < s.size(); ++i) {
    if (i >= kMaxControlString) return Token{kMalformed, i, true};
    if (s[i] == '\a') return Token{kControlString, i + 1, true};
    if (s[i] == kEsc) {
      if (i + 1 >= s.size()) return Token{kControlString, s.size(), false};
      if (s[i + 1] == '\\') return Token{kControlString, i + 2, true};
      return Token{kMalformed, i, true};
    }
  }
  return Token{kControlString, s.size(), false};
}

// The token at the start of `s`, which is not empty. An incomplete token
// takes all of `s`.
Token scan(std::string_view s) {
  const char b = s[0];
  if (b == kEsc) {
    if (s.size() == 1) return Token{kLoneEsc, 1, false};
    const char c = s[1];
    if (c == '[') return scan_csi(s);
    if (c == 'O') {
      if (s.size() == 2) return Token{kSs3, 2, false};
      if (in(s[2], 0x40, 0x7E)) return Token{kSs3, 3, true};
      return Token{kMalformed, 2, true};
    }
    if (c == 'P' || c == ']') return scan_control_string(s);
    if (c == kEsc) return Token{kLoneEsc, 1, true};
    if (in(c, 0x00, 0x7F)) return Token{kEscChar, 2, true};
    const size_t n = utf8_length(s.substr(1));
    if (n == 0) return Token{kMalformed, 1, true};  // ESC before a broken byte
    if (n > s.size() - 1) return Token{kEscChar, s.size(), false};
    return Token{kEscChar, 1 + n, true};
  }
  if (in(b, 0x00, 0x1F) || b == 0x7F) return Token{kControl, 1, true};
  const size_t n = utf8_length(s);
  if (n == 0) return Token{kInvalid, 1, true};
  if (n > s.size()) return Token{kText, s.size(), false};
  return Token{kText, n, true};
}

// The parts of a control sequence ESC [ ... final.
struct Csi {
  char prefix = 0;  // a private marker: < = > ?
  uint32_t params[kMaxParams] = {};
  size_t count = 0;
  bool bad_params = false;  // empty, too many, or not decimal digits
  bool intermediates = false;
  char final = 0;
};

Csi parse_csi(std::string_view t) {
  Csi csi;
  csi.final = t.back();
  std::string_view body = t.substr(2, t.size() - 3);
  size_t end = 0;
  while (end < body.size() && in(body[end], 0x30, 0x3F)) ++end;
  csi.intermediates = end < body.size();
  std::string_view params = body.substr(0, end);
  if (!params.empty() && in(params[0], '<', '?')) {
    csi.prefix = params[0];
    params.remove_prefix(1);
  }
  if (params.empty()) return csi;
  bool digits = false;
  for (char c : params) {
    if (c >= '0' && c <= '9') {
      if (csi.count >= kMaxParams) {
        csi.bad_params = true;
        return csi;
      }
      // In 64 bits: a number past the cap must stay past it, not wrap.
      uint32_t& p = csi.params[csi.count];
      p = static_cast<uint32_t>(
          std::min<uint64_t>(uint64_t{p} * 10 + static_cast<uint64_t>(c - '0'), kParamCap));
      digits = true;
    } else if (c == ';') {
      if (!digits) csi.bad_params = true;
      ++csi.count;
      digits = false;
    } else {
      csi.bad_params = true;
    }
  }
  if (!digits) csi.bad_params = true;
  ++csi.count;
  if (csi.count > kMaxParams) csi.bad_params = true;
  return csi;
}

uint16_t to_cell(uint32_t one_based) {
  if (one_based == 0) return 0;
  return static_cast<uint16_t>(std::min<uint32_t>(one_based - 1, 65535));
}

// A mouse report's button byte (SGR numbering; X10 and urxvt send it plus
// 32) and its 1-based cell.
MouseEvent mouse_from_button(uint32_t b, uint32_t x, uint32_t y, bool release) {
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

// The numbers of ESC [ n ~ that libtermkey 0.22 has in its table (editing
// keys and F1 to F20); others it reports in a way that is not safe to read.
bool known_tilde_key(uint32_t n) {
  return (n >= 1 && n <= 6) || n == 7 || n == 8 || (n >= 11 && n <= 15) ||
         (n >= 17 && n <= 21) || (n >= 23 && n <= 26) || n == 28 || n == 29 ||
         (n >= 31 && n <= 34);
}

bool valid_modifier(const Csi& csi) { return csi.params[1] >= 1 && csi.params[1] <= 255; }

// Key sequences handed to libtermkey: only the forms whose every step in its
// parser stays inside its tables and sets the whole key.
bool termkey_decodes(const Csi& csi) {
  if (csi.prefix != 0 || csi.intermediates || csi.bad_params) return false;
  const char f = csi.final;
  if (std::strchr("ABCDEFHPQRSZ", f) != nullptr)
    return csi.count == 0 || (csi.count == 2 && csi.params[0] == 1 && valid_modifier(csi));
  if (csi.count != 1 && !(csi.count == 2 && valid_modifier(csi))) return false;
  if (f == '~') return known_tilde_key(csi.params[0]);
  if (f == 'u') {
    const uint32_t c = csi.params[0];
    return c >= 1 && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF) && !is_c1(c);
  }
  return false;
}

bool termkey_decodes_ss3(char final) {
  return std::strchr("ABCDEFHPQRSMX", final) != nullptr || (final >= 'j' && final <= 'y');
}

Modifiers modifiers_of(int mods) {
  return Modifiers{.shift = (mods & TERMKEY_KEYMOD_SHIFT) != 0,
                   .control = (mods & TERMKEY_KEYMOD_CTRL) != 0,
                   .alt = (mods & TERMKEY_KEYMOD_ALT) != 0};
}

std::optional<NamedKey> named_key(int sym) {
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

// The key libtermkey decoded. Its fields are read as plain integers and
// checked before use, so that a value outside the enumerations can never be
// loaded as one.
std::optional<Event> convert(const TermKeyKey& key) {
  int type = 0;
  std::memcpy(&type, &key.type, sizeof type);
  const Modifiers mods = modifiers_of(key.modifiers);
  if (type == TERMKEY_TYPE_UNICODE) {
    const long cp = key.code.codepoint;
    if (cp < 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || is_c1(static_cast<char32_t>(cp)))
      return std::nullopt;
    char32_t c = static_cast<char32_t>(cp);
    // 0x08 is the Backspace of many terminals; libtermkey reads it as ctrl+h.
    if (mods.control && c == 'h')
      return KeyEvent{NamedKey::Backspace, Modifiers{.shift = mods.shift, .alt = mods.alt}};
    if (mods.shift && c >= 'a' && c <= 'z') c -= 'a' - 'A';
    return KeyEvent{c, mods};
  }
  if (type == TERMKEY_TYPE_KEYSYM) {
    int sym = 0;
    std::memcpy(&sym, &key.code.sym, sizeof sym);
    if (sym < 0 || sym >= TERMKEY_N_SYMS) return KeyEvent{NamedKey::Other, {}};
    if (sym == TERMKEY_SYM_SPACE) return KeyEvent{U' ', mods};
    std::optional<NamedKey> named = named_key(sym);
    if (named == NamedKey::Tab && mods.shift) named = NamedKey::BackTab;
    return KeyEvent{named.value_or(NamedKey::Other), mods};
  }
  if (type == TERMKEY_TYPE_FUNCTION)
    return KeyEvent{FunctionKey{static_cast<uint8_t>(std::clamp(key.code.number, 0, 255))}, mods};
  return std::nullopt;  // cursor position reports and the like
}

// What a complete token stands for, before anything is decoded: whether the
// decoder knows it (an event, or something it consumes on purpose).
bool known_token(std::string_view t, int kind) {
  switch (kind) {
    case kMalformed:
    case kMalformedCsi:
    case kOverlong: return false;
    case kSs3: return termkey_decodes_ss3(t[2]);
    case kCsi: {
      const Csi csi = parse_csi(t);
      if (csi.bad_params || csi.intermediates) return false;
      if (csi.prefix == '<') return (csi.final == 'M' || csi.final == 'm') && csi.count == 3;
      if (csi.prefix != 0) return false;
      if ((csi.final == 'I' || csi.final == 'O') && csi.count == 0) return true;
      if (csi.final == '~' && csi.count == 1 && (csi.params[0] == 200 || csi.params[0] == 201))
        return true;
      if (csi.final == 'M' && csi.count == 3) return true;
      return termkey_decodes(csi);
    }
    default: return true;
  }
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

std::optional<Millis> InputDecoder::deadline() const { return deadline_; }

void InputDecoder::consume(size_t n) {
  pos_ += n;
  while (!reads_.empty() && reads_.front() < pos_) reads_.pop_front();
  if (pos_ == buf_.size()) {
    buf_.clear();
    pos_ = 0;
    reads_.clear();
  } else if (pos_ >= 4096 && pos_ * 2 >= buf_.size()) {
    buf_.erase(0, pos_);
    for (size_t& r : reads_) r -= pos_;
    pos_ = 0;
  }
}

bool InputDecoder::began_a_read(size_t at) const { return !reads_.empty() && reads_.front() == at; }

void InputDecoder::push(std::string_view bytes, Millis now) {
  if (bytes.empty()) return;
  if (!expired_.empty()) {
    std::string head = std::move(expired_);
    expired_.clear();
    bool continues = pending().empty() && !paste_ && !discarding_ && now <= expired_until_;
    // After a lone Esc (already given out as the Esc key) only the shape of
    // a sequence's tail counts, not a character that would make it alt.
    if (continues && head == "\x1b") continues = bytes[0] == '[' || bytes[0] == 'O';
    if (continues) {
      std::string joined = head;
      joined.append(bytes.substr(0, std::min<size_t>(bytes.size(), kMaxSequence)));
      const Token t = scan(joined);
      // A sequence that goes whole takes its tail along too.
      continues = t.length > head.size() &&
                  (!t.complete || t.kind == kMalformedCsi || known_token(joined.substr(0, t.length), t.kind));
    }
    // Put back in front, where it waits as the head of a cut burst.
    if (continues) buf_.append(head);
  }
  // The rest of an overlong sequence is dropped only while it keeps coming.
  if (discarding_ && now > last_input_ + kCutWait) discarding_ = false;
  reads_.push_back(buf_.size());
  buf_.append(bytes);
  pause_before_last_ = now - last_input_;
  last_input_ = now;
}

std::optional<Event> InputDecoder::end_paste() {
  PasteEvent ev{std::move(*paste_)};
  paste_.reset();
  return ev;
}

std::optional<Event> InputDecoder::next_in_paste(Millis now) {
  std::string_view s = pending();
  auto take = [&](size_t n) {
    const size_t room = kMaxPasteBytes - std::min(kMaxPasteBytes, paste_->size());
    paste_->append(s.substr(0, std::min(n, room)));
    consume(n);
  };
  if (size_t end = s.find(kPasteEnd); end != std::string_view::npos) {
    take(end);
    consume(kPasteEnd.size());
    return end_paste();
  }
  // An Esc that came by itself after a pause is a person's Esc key after a
  // stray paste start, unless the rest of an end marker follows at once.
  // It ends the paste and stays, to come out as the Esc key.
  if (!s.empty() && s.back() == kEsc && !reads_.empty() && reads_.back() == buf_.size() - 1 &&
      pause_before_last_ >= kPasteEscPause) {
    take(s.size() - 1);
    if (now < last_input_ + kEscWait) {
      deadline_ = last_input_ + kEscWait;
      return std::nullopt;
    }
    return end_paste();
  }
  // Keep back what may be the start of the end marker.
  size_t keep = std::min(s.size(), kPasteEnd.size() - 1);
  while (keep > 0 && s.substr(s.size() - keep) != kPasteEnd.substr(0, keep)) --keep;
  take(s.size() - keep);
  const Millis due = last_input_ + kPasteIdle;
  if (now < due) {
    deadline_ = due;
    return std::nullopt;
  }
  consume(keep);
  return end_paste();
}

std::optional<Event> InputDecoder::decode_token(std::string_view t, int kind) {
  const bool known = known_token(t, kind);
  auto through_termkey = [&]() -> std::optional<Event> {
    TermKey* tk = tk_.get();
    // Our tokens are far shorter than libtermkey's buffer, and its buffer is
    // always empty here.
    termkey_push_bytes(tk, t.data(), t.size());
    TermKeyKey key;
    std::memset(&key, 0, sizeof key);
    std::optional<Event> ev;
    if (termkey_getkey_force(tk, &key) == TERMKEY_RES_KEY) ev = convert(key);
    // Whatever it did not take as that one key is not ours to interpret;
    // its buffer is left empty for the next token.
    for (size_t i = 0; i < kMaxSequence && termkey_getkey_force(tk, &key) == TERMKEY_RES_KEY; ++i) {
    }
    return ev;
  };
  switch (kind) {
    case kText: {
      const char32_t c = decode_char(t);
      if (is_c1(c)) return std::nullopt;
      return KeyEvent{c, {}};
    }
    case kInvalid: return KeyEvent{U'\uFFFD', {}};
    case kControl: return through_termkey();
    case kLoneEsc: return KeyEvent{NamedKey::Esc, {}};
    case kEscChar: {
      if (t.size() == 2) return through_termkey();
      const char32_t c = decode_char(t.substr(1));
      if (is_c1(c)) return std::nullopt;
      return KeyEvent{c, Modifiers{.alt = true}};
    }
    case kSs3:
      if (!known) return KeyEvent{NamedKey::Other, {}};
      return through_termkey();
    case kX10Mouse: {
      const auto b = static_cast<unsigned char>(t[3]);
      const auto x = static_cast<unsigned char>(t[4]);
      const auto y = static_cast<unsigned char>(t[5]);
      if (b < 32 || x < 32 || y < 32) return std::nullopt;
      return mouse_from_button(b - 32u, x - 32u, y - 32u, false);
    }
    case kCsi: {
      const Csi csi = parse_csi(t);
      // A mouse report with the wrong parameters is no key either.
      if (!known && csi.prefix == '<' && (csi.final == 'M' || csi.final == 'm')) return std::nullopt;
      if (!known) return KeyEvent{NamedKey::Other, {}};
      if (csi.prefix == '<')
        return mouse_from_button(csi.params[0], csi.params[1], csi.params[2], csi.final == 'm');
      if (csi.final == 'I' && csi.count == 0) return FocusEvent{true};
      if (csi.final == 'O' && csi.count == 0) return FocusEvent{false};
      if (csi.final == '~' && csi.count == 1 && csi.params[0] == 200) {
        paste_.emplace();
        return std::nullopt;
      }
      if (csi.final == '~' && csi.count == 1 && csi.params[0] == 201) return std::nullopt;
      if (csi.final == 'M' && csi.count == 3) {  // urxvt
        if (csi.params[0] < 32) return std::nullopt;
        return mouse_from_button(csi.params[0] - 32, csi.params[1], csi.params[2], false);
      }
      return through_termkey();
    }
    default:  // control strings, malformed sequences
      return std::nullopt;
  }
}

std::optional<Event> InputDecoder::next(Millis now) {
  deadline_.reset();
  for (;;) {
    if (paste_) {
      if (std::optional<Event> ev = next_in_paste(now)) return ev;
      return std::nullopt;
    }
    const std::string_view s = pending();
    if (s.empty()) return std::nullopt;
    if (discarding_) {
      // The rest of an overlong sequence: its parameter and intermediate
      // bytes, then its final byte.
      size_t i = 0;
      while (i < s.size() && in(s[i], 0x20, 0x3F)) ++i;
      if (i < s.size()) {
        if (in(s[i], 0x40, 0x7E)) ++i;
        discarding_ = false;
      }
      consume(i);
      continue;
    }
    const Token t = scan(s);
    if (!t.complete) {
      const bool alone = began_a_read(pos_);
      const Millis due = last_input_ + (alone ? kEscWait : kCutWait);
      if (now < due) {
        deadline_ = due;
        return std::nullopt;
      }
      expired_.assign(s.substr(0, std::min(t.length, kMaxSequence)));
      expired_until_ = now + kContinuationWindow;
      consume(t.length);
      if (t.kind == kLoneEsc) return KeyEvent{NamedKey::Esc, {}};
      continue;
    }
    if (t.kind == kOverlong) {
      consume(t.length);
      discarding_ = true;
      continue;
    }
    std::optional<Event> ev = decode_token(s.substr(0, t.length), t.kind);
    consume(t.length);
    if (ev) return ev;
  }
}

}  // namespace kvm::tui
