/*
 * Turns English gloss text into normalised search keys. A gloss is cut at the dash, split into
 * translations, and each is stripped of labels, sense and closing punctuation before it is
 * lower-cased; a head so made can then be broken into its content words. Heads, content words and
 * headword keys pass through the same lower-casing, so that they compare equal as plain strings.
 * The functions share no state beyond the constant word table.
 */
#include "index/english_keys.h"

#include <algorithm>
#include <array>

#include "util/lower_case.h"
#include "util/utf8.h"

namespace kvm {

namespace {

constexpr std::string_view kDefinitions = " \xE2\x80\x94 ";  // " — "

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool is_open(char c) { return c == '(' || c == '['; }
bool is_close(char c) { return c == ')' || c == ']'; }

// A letter of any script: ASCII letters, and every non-ASCII character (the
// glosses' non-ASCII punctuation is rare enough not to matter here).
bool has_letter(std::string_view s) {
  for (char c : s) {
    const auto b = static_cast<unsigned char>(c);
    // From 0xC0 up are the lead bytes of multi-byte UTF-8 characters; continuation bytes, 0x80 to
    // 0xBF, don't count by themselves.
    if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || b >= 0xC0) return true;
  }
  return false;
}

// The gloss split at the commas and semicolons outside brackets.
std::vector<std::string_view> split_translations(std::string_view s) {
  std::vector<std::string_view> out;
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    // A closing bracket at depth 0 is passed over, so the depth never goes negative and later
    // commas still split. An opening one that is never closed keeps the rest in one piece. "(a, b)
    // c, d" gives "(a, b) c" and " d".
    if (is_open(c)) ++depth;
    else if (is_close(c) && depth > 0) --depth;
    else if ((c == ',' || c == ';') && depth == 0) {
      out.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  // The last piece has no separator after it; an empty gloss therefore yields one empty piece,
  // which the caller filters out.
  out.push_back(s.substr(start));
  return out;
}

// "(colloquial) flat" -> "flat"; an unclosed bracket is left alone.
std::string_view drop_leading_labels(std::string_view s) {
  s = trim(s);
  while (!s.empty() && is_open(s.front())) {
    int depth = 0;
    size_t i = 0;
    for (; i < s.size(); ++i) {
      if (is_open(s[i])) ++depth;
      else if (is_close(s[i]) && --depth == 0) break;
    }
    // The end was reached without the depth returning to 0. Stopping here also ends the outer
    // loop, which would otherwise see the same bracket forever.
    if (i == s.size()) break;
    s = trim(s.substr(i + 1));
  }
  return s;
}

// "railway station (place ...)" -> "railway station": the first bracket
// that stands apart opens the sense.
std::string_view cut_sense(std::string_view s) {
  // Starts at 1 because the byte before is examined. A bracket joined to its word stays, as in
  // "flat(s)".
  for (size_t i = 1; i < s.size(); ++i)
    if (is_open(s[i]) && s[i - 1] == ' ') return trim(s.substr(0, i));
  return s;
}

std::string collapse_spaces(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == '\t') c = ' ';
    // Drops leading spaces and every space after another, so at most one is left at the end to
    // remove.
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out.push_back(c);
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

void push_unique(std::vector<std::string>& out, std::string s) {
  if (std::find(out.begin(), out.end(), s) == out.end()) out.push_back(std::move(s));
}

// English function words and the placeholders of dictionary phrases: as a
// word of a longer head they say nothing about what the head means.
bool is_function_word(std::string_view w) {
  static constexpr std::array<std::string_view, 97> kWords = {
      "a", "about", "above", "after", "against", "all", "an", "and", "any", "anybody", "anyone",
      "anything", "are", "as", "at", "be", "been", "being", "between", "both", "but", "by",
      "did", "do", "does", "down", "during", "each", "etc", "for", "from", "had", "has", "have",
      "he", "her", "him", "his", "how", "i", "if", "in", "into", "is", "it", "it's", "its",
      "me", "my", "nor", "not", "of", "off", "on", "one", "one's", "oneself", "onto", "or",
      "our", "out", "over", "sb", "she", "so", "some", "somebody", "someone", "someone's",
      "something", "sth", "such", "than", "that", "the", "their", "them", "themselves", "there",
      "these", "they", "this", "those", "through", "to", "under", "up", "upon", "us", "was",
      "we", "were", "what", "which", "who", "with", "you",
  };
  // The binary search relies on this order, in which the apostrophe sorts before letters: "it",
  // "it's", "its". A new word goes in its sorted place and the array size grows with it; a size
  // too large would leave empty entries at the end and fail here.
  static_assert(std::is_sorted(kWords.begin(), kWords.end()));
  return std::binary_search(kWords.begin(), kWords.end(), w);
}

// Punctuation around a word of a head.
bool is_word_edge(char c) {
  return std::string_view("()[]{}\"'.,;:!?").find(c) != std::string_view::npos;
}

}  // namespace

bool english_has_letter(std::string_view s) { return has_letter(s); }

std::vector<std::string> english_gloss_heads(std::string_view gloss, bool verb) {
  std::vector<std::string> heads;
  if (!is_utf8(gloss)) return heads;
  // Cut before splitting, or commas within the definitions would produce heads of their own.
  if (size_t dash = gloss.find(kDefinitions); dash != std::string_view::npos)
    gloss = gloss.substr(0, dash);
  for (std::string_view item : split_translations(gloss)) {
    // Labels go first: in "(colloquial) (dated) flat (place)" the sense cut alone would stop at
    // the second bracket. This order leaves "flat (place)", then "flat".
    item = cut_sense(drop_leading_labels(item));
    while (!item.empty() && (item.back() == '.' || item.back() == '!' || item.back() == '?' ||
                             item.back() == ' '))
      item.remove_suffix(1);
    std::string head = lower_case(collapse_spaces(item));
    // Tested after lower-casing and collapsing, so "To  run" also becomes "run", while a bare "to"
    // has no space left after it and stays.
    if (verb && head.starts_with("to ")) head.erase(0, 3);
    if (head.empty() || !has_letter(head)) continue;
    push_unique(heads, std::move(head));
  }
  return heads;
}

std::vector<std::string> english_content_words(std::string_view head) {
  std::vector<std::string> words;
  std::vector<std::string_view> parts;
  size_t start = 0;
  // Runs one past the end, so that the end closes the last word as a space would.
  for (size_t i = 0; i <= head.size(); ++i) {
    if (i < head.size() && head[i] != ' ' && head[i] != '\t') continue;
    if (i > start) parts.push_back(head.substr(start, i - start));
    start = i + 1;
  }
  if (parts.size() < 2) return words;
  for (std::string_view w : parts) {
    while (!w.empty() && is_word_edge(w.front())) w.remove_prefix(1);
    while (!w.empty() && is_word_edge(w.back())) w.remove_suffix(1);
    std::string word = lower_case(w);
    // The edges are already trimmed and the word lower-cased, as the table lookup needs: "(The)"
    // is recognised as "the".
    if (char_count(word) < 2 || !has_letter(word) || is_function_word(word)) continue;
    push_unique(words, std::move(word));
  }
  return words;
}

// Collapses inner spaces as heads do, but keeps closing punctuation and a leading "to ".
std::string english_key(std::string_view english) {
  return lower_case(collapse_spaces(trim(english)));
}

bool english_function_words_only(std::string_view key) {
  bool any = false;
  size_t start = 0;
  for (size_t i = 0; i <= key.size(); ++i) {
    if (i < key.size() && key[i] != ' ') continue;
    std::string_view w = key.substr(start, i - start);
    start = i + 1;
    while (!w.empty() && is_word_edge(w.front())) w.remove_prefix(1);
    while (!w.empty() && is_word_edge(w.back())) w.remove_suffix(1);
    if (w.empty()) continue;
    if (!is_function_word(w)) return false;
    any = true;
  }
  // False for a key without any word, such as an empty one or bare punctuation.
  return any;
}

}  // namespace kvm
