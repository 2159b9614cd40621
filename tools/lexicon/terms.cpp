#include "tools/lexicon/terms.h"

#include <algorithm>

#include "util/utf8.h"

namespace kvm::tools {

namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// "[[a|b]]" -> "b", "[[a]]" -> "a"; anything unclosed is left as it is.
std::string unlink(std::string_view s) {
  std::string out;
  while (!s.empty()) {
    size_t open = s.find("[[");
    if (open == std::string_view::npos) break;
    size_t close = s.find("]]", open + 2);
    if (close == std::string_view::npos) break;
    out.append(s.substr(0, open));
    std::string_view inner = s.substr(open + 2, close - open - 2);
    size_t bar = inner.rfind('|');
    out.append(bar == std::string_view::npos ? inner : inner.substr(bar + 1));
    s.remove_prefix(close + 2);
  }
  out.append(s);
  return out;
}

// Drops "(...)" groups that stand apart as words: preceded by the start or a
// space and followed by the end or a space. "rauta(III)sulfaatti" keeps its
// parentheses.
std::string drop_free_parentheses(const std::string& s) {
  std::string out;
  size_t i = 0;
  while (i < s.size()) {
    bool at_word_start = i == 0 || s[i - 1] == ' ';
    if (s[i] == '(' && at_word_start) {
      size_t close = s.find(')', i);
      if (close != std::string::npos &&
          (close + 1 == s.size() || s[close + 1] == ' ') &&
          s.find('(', i + 1) > close) {
        i = close + 1;
        continue;
      }
    }
    out.push_back(s[i++]);
  }
  return out;
}

std::string collapse_spaces(std::string_view s) {
  std::string out;
  for (char c : trim(s)) {
    if (c == ' ' && !out.empty() && out.back() == ' ') continue;
    out.push_back(c);
  }
  return out;
}

bool has_letter(std::string_view s) {
  size_t pos = 0;
  while (pos < s.size()) {
    char32_t c = next_char(s, pos);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0xC0) return true;
  }
  return false;
}

bool has_pronunciation_symbol(std::string_view s) {
  static constexpr char32_t kIpa[] = {U'ˈ', U'ˌ', U'ː', U'ə', U'ɪ', U'ʊ', U'ɛ',
                                      U'ɔ', U'ʃ', U'ʒ', U'θ', U'ð', U'ŋ', U'ɑ',
                                      U'ɒ', U'ʌ', U'ɜ', U'ɹ', U'ɐ', U'ɚ', U'ɡ'};
  size_t pos = 0;
  while (pos < s.size()) {
    char32_t c = next_char(s, pos);
    if (std::find(std::begin(kIpa), std::end(kIpa), c) != std::end(kIpa)) return true;
  }
  return false;
}

bool balanced(std::string_view s) {
  int depth = 0;
  for (char c : s) {
    if (c == '(') ++depth;
    if (c == ')' && --depth < 0) return false;
  }
  return depth == 0;
}

}  // namespace

std::vector<std::string_view> split_items(std::string_view line) {
  std::vector<std::string_view> items;
  int paren = 0, link = 0;
  size_t start = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c == '(') ++paren;
    else if (c == ')' && paren > 0) --paren;
    else if (line.compare(i, 2, "[[") == 0) ++link;
    else if (line.compare(i, 2, "]]") == 0 && link > 0) --link;
    else if (c == ',' && paren == 0 && link == 0) {
      std::string_view item = trim(line.substr(start, i - start));
      if (!item.empty()) items.push_back(item);
      start = i + 1;
    }
  }
  std::string_view item = trim(line.substr(start));
  if (!item.empty()) items.push_back(item);
  return items;
}

std::optional<std::string> clean_finnish_term(std::string_view item) {
  if (!is_utf8(item)) return std::nullopt;
  std::string term = collapse_spaces(drop_free_parentheses(unlink(item)));
  if (term.empty() || !has_letter(term) || !balanced(term)) return std::nullopt;
  static constexpr std::string_view kMarkup[] = {"[", "]", "{", "}", "|", "#", "=",
                                                 "+", "\"", "...", "…", "<", ">"};
  for (std::string_view m : kMarkup)
    if (term.find(m) != std::string::npos) return std::nullopt;
  if (term.front() == '/' || term.back() == '/') return std::nullopt;
  if (has_pronunciation_symbol(term)) return std::nullopt;
  return term;
}

std::vector<std::string> finnish_terms(std::string_view line) {
  std::vector<std::string> terms;
  for (std::string_view item : split_items(line)) {
    auto term = clean_finnish_term(item);
    if (term && std::find(terms.begin(), terms.end(), *term) == terms.end())
      terms.push_back(std::move(*term));
  }
  return terms;
}

std::string clean_english_translation(std::string_view line) {
  std::string out;
  for (std::string_view item : split_items(line)) {
    size_t hash = item.find('#');
    if (hash != std::string_view::npos) item = trim(item.substr(0, hash));
    if (item.empty()) continue;
    if (!out.empty()) out += ", ";
    out += item;
  }
  return out;
}

}  // namespace kvm::tools
