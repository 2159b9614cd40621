#include "tools/report/verdict.h"

#include <algorithm>

#include "util/utf8.h"

namespace kvm::tools {

namespace {

bool is_letter(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
}

char32_t lower(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  if (c >= 0x100 && c <= 0x17F && c % 2 == 0 && c != 0x138) return c + 1;
  return c;
}

}  // namespace

std::string_view verdict_name(Verdict v) {
  switch (v) {
    case Verdict::Base: return "base";
    case Verdict::FormOf: return "form-of";
    case Verdict::Other: return "other";
    case Verdict::Nothing: return "nothing";
  }
  return "?";
}

Verdict judge(std::string_view word, const std::vector<std::string>& bases,
              const std::optional<std::string>& shown_headword,
              const std::optional<Entry>& shown_entry) {
  if (!shown_headword || !shown_entry) return Verdict::Nothing;
  if (std::find(bases.begin(), bases.end(), *shown_headword) != bases.end())
    return Verdict::Base;
  if (*shown_headword == word) {
    for (const PosGroup& g : shown_entry->groups)
      for (const std::string& gloss : g.glosses)
        for (const std::string& b : bases)
          if (gloss.ends_with(" of " + b)) return Verdict::FormOf;
  }
  return Verdict::Other;
}

std::vector<std::string> word_tokens(std::string_view text, bool html) {
  std::vector<std::string> out;
  std::string word;
  auto flush = [&] {
    if (!word.empty()) out.push_back(std::move(word));
    word.clear();
  };
  size_t pos = 0;
  while (pos < text.size()) {
    char c = text[pos];
    if (html && c == '<') {
      flush();
      size_t end = text.find('>', pos);
      pos = end == std::string_view::npos ? text.size() : end + 1;
      continue;
    }
    if (html && c == '&') {
      flush();
      size_t end = text.find(';', pos);
      pos = end == std::string_view::npos || end - pos > 10 ? pos + 1 : end + 1;
      continue;
    }
    size_t len = utf8_seq_len(static_cast<uint8_t>(c));
    if (pos + len > text.size() || !is_utf8(text.substr(pos, len))) {
      flush();
      ++pos;
      continue;
    }
    size_t at = pos;
    char32_t ch = next_char(text, at);
    if (is_letter(ch)) append_utf8(word, lower(ch));
    else flush();
    pos = at;
  }
  flush();
  return out;
}

std::string mo_translations(std::string_view mo) {
  auto u32 = [&](size_t at, bool swap) -> std::optional<uint32_t> {
    if (at > mo.size() || mo.size() - at < 4) return std::nullopt;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      uint32_t b = static_cast<uint8_t>(mo[at + (swap ? 3 - i : i)]);
      v |= b << (8 * i);
    }
    return v;
  };
  std::string out;
  auto magic = u32(0, false);
  if (!magic || (*magic != 0x950412DE && *magic != 0xDE120495)) return out;
  const bool swap = *magic == 0xDE120495;
  auto count = u32(8, swap), table = u32(16, swap);
  if (!count || !table) return out;
  for (uint32_t i = 0; i < *count; ++i) {
    auto len = u32(*table + 8ull * i, swap), off = u32(*table + 8ull * i + 4, swap);
    if (!len || !off || *off > mo.size() || mo.size() - *off < *len) break;
    // The first entry (empty msgid) is the catalogue's header, not text.
    if (i == 0 && mo.substr(*off, *len).find("Content-Type:") != std::string_view::npos)
      continue;
    out.append(mo.substr(*off, *len));
    out.push_back('\n');
  }
  return out;
}

}  // namespace kvm::tools
