// The entry view's word wrap over arbitrary text, prefixes, widths and links
// over its words: the words come out whole and in order, one space apart,
// every line with more than one word fits the width, and link columns lie
// inside their lines.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/view.h"
#include "fuzz/support/fuzz_input.h"
#include "util/utf8.h"

using kvm::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvm::fuzz::FuzzInput in(data, size);
  const uint16_t width = static_cast<uint16_t>(in.u16() % 400);
  const std::string prefix(in.sized(8));
  const std::string_view picks = in.sized(16);
  const std::string text(in.all());
  if (!kvm::is_utf8(text) || !kvm::is_utf8(prefix)) return 0;

  const std::vector<kvm::GlossWord> words = kvm::gloss_words(text);
  // Links over runs of whole words, in text order, as link_gloss makes them.
  std::vector<kvm::GlossLink> links;
  size_t next = 0;
  for (size_t i = 0; i + 1 < picks.size() && !words.empty(); i += 2) {
    const size_t first = next + static_cast<uint8_t>(picks[i]) % 4;
    const size_t last = first + static_cast<uint8_t>(picks[i + 1]) % 3;
    if (last >= words.size()) break;
    links.push_back({"t" + std::to_string(picks[i + 1] & 1), words[first].start, words[last].end});
    next = last + 1;
  }

  const kvm::EntryView view = kvm::wrap_words(prefix, text, links, {}, width);
  require(view.links.size() == view.lines.size());
  const size_t indent = kvm::char_count(prefix);
  std::vector<std::string> got;
  for (size_t l = 0; l < view.lines.size(); ++l) {
    std::string line;
    for (const auto& span : view.lines[l].spans) line += span.text;
    const size_t chars = kvm::char_count(line);
    require(chars >= indent);
    const std::string body = line.substr(kvm::byte_offset_of_chars(line, indent));
    size_t count = 0;
    for (size_t p = 0; p <= body.size();) {
      const size_t space = std::min(body.find(' ', p), body.size());
      if (space > p) {
        got.emplace_back(body.substr(p, space - p));
        ++count;
      }
      p = space + 1;
    }
    if (count > 1) require(chars <= width);
    for (const kvm::LineLink& link : view.links[l]) require(link.start_col < link.end_col && link.end_col <= chars);
  }
  require(got.size() == words.size());
  for (size_t i = 0; i < words.size(); ++i) require(got[i] == words[i].text);
  return 0;
}
