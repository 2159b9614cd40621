/*
 * Turns the bytes of a file into texts, and a text into words. corpus_texts() picks the reader by
 * extension: mo_translations() walks the catalogue's tables, html_text() strips markup in one
 * pass, and other files are taken unchanged. text_words() then works on each text by itself, and
 * gives nothing for one that is not valid UTF-8. The functions share no state beyond constant
 * tables.
 */
#include "tools/coverage/corpus.h"

#include <utf8proc.h>

#include <cstdlib>

#include "util/utf8.h"

namespace kvm::tools {

namespace {

bool is_letter(char32_t c) { return is_unicode_letter(c); }

// Reads four bytes in the given byte order, or nothing when they would run past the end. The
// offset is 64 bits wide, so sums of 32-bit values from the file cannot wrap before the check.
std::optional<uint32_t> u32_at(std::span<const uint8_t> f, uint64_t at, bool big) {
  if (at + 4 > f.size()) return std::nullopt;
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i)
    v |= static_cast<uint32_t>(f[at + i]) << (big ? 8 * (3 - i) : 8 * i);
  return v;
}

// A reference that is unknown or not a valid character becomes a space, which ends the word around
// it.
void append_reference(std::string_view ref, std::string& out) {
  static const std::pair<std::string_view, char32_t> kNamed[] = {
      {"amp", U'&'},   {"lt", U'<'},     {"gt", U'>'},     {"quot", U'"'},
      {"apos", U'\''}, {"nbsp", U' '},   {"auml", U'ä'},   {"ouml", U'ö'},
      {"aring", U'å'}, {"Auml", U'Ä'},   {"Ouml", U'Ö'},   {"Aring", U'Å'},
      {"mdash", U'—'}, {"ndash", U'–'},  {"hellip", U'…'}, {"copy", U'©'}};
  if (!ref.empty() && ref[0] == '#') {
    const bool hex = ref.size() > 1 && (ref[1] == 'x' || ref[1] == 'X');
    // strtoul needs a terminated string, which a view into the page does not give.
    const std::string digits(ref.substr(hex ? 2 : 1));
    const unsigned long v = std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10);
    // Leaves out surrogates and values beyond Unicode, which have no UTF-8 form. Zero is also what
    // strtoul returns when there are no digits, as in "&#;".
    if (v > 0 && v <= 0x10FFFF && (v < 0xD800 || v > 0xDFFF)) {
      append_utf8(out, static_cast<char32_t>(v));
      return;
    }
  }
  for (const auto& [name, c] : kNamed) {
    if (name == ref) {
      append_utf8(out, c);
      return;
    }
  }
  out += ' ';
}

bool is_digit(char32_t c) {
  return utf8proc_category(static_cast<utf8proc_int32_t>(c)) == UTF8PROC_CATEGORY_ND;
}

}  // namespace

Result<std::vector<std::string>> mo_translations(std::span<const uint8_t> file) {
  auto magic = u32_at(file, 0, false);
  if (!magic || (*magic != 0x950412de && *magic != 0xde120495))
    return Error("not a .mo catalogue");
  // The magic was read as little-endian, so finding its bytes reversed means that every later
  // number is big-endian.
  const bool big = *magic == 0xde120495;
  auto count = u32_at(file, 8, big);
  auto originals = u32_at(file, 12, big);
  auto translations = u32_at(file, 16, big);
  if (!count || !originals || !translations) return Error("truncated .mo catalogue");
  std::vector<std::string> out;
  for (uint64_t i = 0; i < *count; ++i) {
    // A table entry is eight bytes, a length and then an offset. Of the original only the length
    // is needed, to recognise the header. A count too large for the file ends in the error below.
    auto olen = u32_at(file, *originals + 8 * i, big);
    auto tlen = u32_at(file, *translations + 8 * i, big);
    auto toff = u32_at(file, *translations + 8 * i + 4, big);
    if (!olen || !tlen || !toff || uint64_t{*toff} + *tlen > file.size())
      return Error("truncated .mo catalogue");
    if (*olen == 0) continue;  // the header entry
    std::string_view t(reinterpret_cast<const char*>(file.data()) + *toff, *tlen);
    // Plural forms are separated by NUL bytes.
    size_t start = 0;
    // For "talo", NUL, "talot" (10 bytes) the pieces are 0 to 4 and 5 to 10; start then becomes 11
    // and the loop ends. Empty pieces are dropped.
    while (start <= t.size()) {
      size_t end = t.find('\0', start);
      if (end == std::string_view::npos) end = t.size();
      if (end > start) out.emplace_back(t.substr(start, end - start));
      start = end + 1;
    }
  }
  return out;
}

std::string html_text(std::string_view html) {
  std::string out;
  out.reserve(html.size() / 2);
  size_t i = 0;
  // Moves i behind the next end mark; without one the rest of the page is skipped.
  auto skip_past = [&](std::string_view end) {
    size_t at = html.find(end, i);
    i = at == std::string_view::npos ? html.size() : at + end.size();
  };
  while (i < html.size()) {
    const char c = html[i];
    if (c == '<') {
      // Comments are tested before ordinary tags because they may contain a ">" of their own.
      if (html.substr(i, 4) == "<!--") {
        skip_past("-->");
      } else if (html.substr(i, 7) == "<script" || html.substr(i, 7) == "<SCRIPT") {
        skip_past("</script>");
      } else if (html.substr(i, 6) == "<style" || html.substr(i, 6) == "<STYLE") {
        skip_past("</style>");
      } else {
        skip_past(">");
      }
      // The space keeps words apart that only a tag separated, as in "yksi<br>kaksi".
      out += ' ';
    } else if (c == '&') {
      const size_t semi = html.find(';', i);
      // At most nine characters may stand between "&" and ";". Otherwise the ampersand is kept as
      // ordinary text.
      if (semi != std::string_view::npos && semi - i <= 10) {
        append_reference(html.substr(i + 1, semi - i - 1), out);
        i = semi + 1;
      } else {
        out += c;
        ++i;
      }
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

Result<std::vector<std::string>> corpus_texts(
    const std::filesystem::path& path, std::span<const uint8_t> bytes,
    std::initializer_list<std::string_view> html_extensions) {
  const std::string extension = path.extension().string();
  if (extension == ".mo") return mo_translations(bytes);
  std::string text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  for (std::string_view html : html_extensions)
    if (extension == html) return std::vector<std::string>{html_text(text)};
  return std::vector<std::string>{std::move(text)};
}

std::vector<std::string> text_words(std::string_view text) {
  std::vector<std::string> out;
  // Checked once for the whole text, so next_char() below meets only complete, valid sequences.
  if (!is_utf8(text)) return out;
  size_t pos = 0;
  while (pos < text.size()) {
    // One white-space separated token.
    size_t start = pos;
    while (start < text.size()) {
      size_t p = start;
      // The character is read through the copy p, and start moves on only once it proves to be
      // white space.
      if (!is_unicode_space(next_char(text, p))) break;
      start = p;
    }
    size_t end = start;
    while (end < text.size()) {
      size_t p = end;
      if (is_unicode_space(next_char(text, p))) break;
      end = p;
    }
    pos = end;
    std::string_view token = text.substr(start, end - start);
    // Trim what is neither letter nor digit from both ends.
    std::vector<std::pair<size_t, char32_t>> chars;
    // Keeps each character's byte offset, so that the word can be cut from the token later.
    for (size_t p = 0; p < token.size();) {
      const size_t at = p;
      chars.push_back({at, next_char(token, p)});
    }
    // Digits stop the trimming although they are not allowed in a word: "2-osainen" is thus
    // rejected whole and not counted as "osainen".
    auto kept = [](char32_t c) { return is_letter(c) || is_digit(c); };
    size_t a = 0, b = chars.size();
    while (a < b && !kept(chars[a].second)) ++a;
    while (b > a && !kept(chars[b - 1].second)) --b;
    if (a == b) continue;
    // What remains must be letters with single hyphens between them.
    bool ok = is_letter(chars[a].second) && is_letter(chars[b - 1].second);
    // Looking at k + 1 stays in range, because the last character was just found to be a letter. A
    // double hyphen fails here.
    for (size_t k = a; ok && k < b; ++k) {
      const char32_t c = chars[k].second;
      ok = is_letter(c) || (c == U'-' && is_letter(chars[k + 1].second));
    }
    if (!ok) continue;
    // The word ends where the next character begins. In "(äiti)" that is the bracket at byte 6,
    // giving bytes 1 to 5.
    const size_t to = b < chars.size() ? chars[b].first : token.size();
    std::string_view word = token.substr(chars[a].first, to - chars[a].first);
    out.emplace_back(word);
  }
  return out;
}

}  // namespace kvm::tools
