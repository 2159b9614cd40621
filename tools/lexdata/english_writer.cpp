#include "tools/lexdata/english_writer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <tuple>

#include "format/file_formats.h"
#include "tools/fst/fst_writer.h"
#include "util/lower_case.h"
#include "util/utf8.h"

namespace kvm::lexdata {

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
    if (is_open(c)) ++depth;
    else if (is_close(c) && depth > 0) --depth;
    else if ((c == ',' || c == ';') && depth == 0) {
      out.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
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
    if (i == s.size()) break;
    s = trim(s.substr(i + 1));
  }
  return s;
}

// "railway station (place ...)" -> "railway station": the first bracket
// that stands apart opens the sense.
std::string_view cut_sense(std::string_view s) {
  for (size_t i = 1; i < s.size(); ++i)
    if (is_open(s[i]) && s[i - 1] == ' ') return trim(s.substr(0, i));
  return s;
}

std::string collapse_spaces(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == '\t') c = ' ';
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
  static_assert(std::is_sorted(kWords.begin(), kWords.end()));
  return std::binary_search(kWords.begin(), kWords.end(), w);
}

// Punctuation around a word of a head.
bool is_word_edge(char c) {
  return std::string_view("()[]{}\"'.,;:!?").find(c) != std::string_view::npos;
}

void put_varint(std::string& out, uint64_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<char>((v & 0x7F) | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<char>(v));
}

void put_le(std::vector<uint8_t>& out, uint64_t v, unsigned width) {
  for (unsigned i = 0; i < width; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

std::vector<std::string> english_gloss_heads(std::string_view gloss, bool verb) {
  std::vector<std::string> heads;
  if (!is_utf8(gloss)) return heads;
  if (size_t dash = gloss.find(kDefinitions); dash != std::string_view::npos)
    gloss = gloss.substr(0, dash);
  for (std::string_view item : split_translations(gloss)) {
    item = cut_sense(drop_leading_labels(item));
    while (!item.empty() && (item.back() == '.' || item.back() == '!' || item.back() == '?' ||
                             item.back() == ' '))
      item.remove_suffix(1);
    std::string head = lower_case(collapse_spaces(item));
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
    if (char_count(word) < 2 || !has_letter(word) || is_function_word(word)) continue;
    push_unique(words, std::move(word));
  }
  return words;
}

std::string english_key(std::string_view english) {
  return lower_case(collapse_spaces(trim(english)));
}

void EnglishIndexBuilder::add(std::string key, uint32_t headword, EnglishMatch match,
                              EnglishSource source) {
  const auto rank = static_cast<uint8_t>(static_cast<uint8_t>(match) * 2 +
                                         static_cast<uint8_t>(source));
  postings_[std::move(key)].push_back(Posting{headword, rank});
}

void EnglishIndexBuilder::add_gloss(uint32_t headword, std::string_view gloss, bool verb) {
  for (std::string& head : english_gloss_heads(gloss, verb)) {
    for (std::string& word : english_content_words(head))
      add(std::move(word), headword, EnglishMatch::Contains, EnglishSource::FinEng);
    add(std::move(head), headword, EnglishMatch::Exact, EnglishSource::FinEng);
  }
}

void EnglishIndexBuilder::add_translation(std::string_view english, uint32_t headword) {
  if (!is_utf8(english)) return;
  std::string key = english_key(english);
  if (key.empty() || !has_letter(key)) return;
  for (std::string& word : english_content_words(key))
    add(std::move(word), headword, EnglishMatch::Contains, EnglishSource::EngFin);
  add(std::move(key), headword, EnglishMatch::Exact, EnglishSource::EngFin);
}

Result<std::vector<uint8_t>> EnglishIndexBuilder::build(
    std::span<const uint32_t> id_of, std::span<const std::string_view> text_of_id,
    const std::function<std::string(uint32_t)>& name_of, size_t limit,
    EnglishIndexStats* stats) const {
  const auto t0 = std::chrono::steady_clock::now();
  std::vector<const std::pair<const std::string, std::vector<Posting>>*> keys;
  keys.reserve(postings_.size());
  for (const auto& kv : postings_) keys.push_back(&kv);
  std::sort(keys.begin(), keys.end(),
            [](const auto* a, const auto* b) { return a->first < b->first; });

  std::vector<size_t> chars(text_of_id.size());
  for (size_t id = 0; id < text_of_id.size(); ++id) chars[id] = char_count(text_of_id[id]);

  std::string area;
  std::unordered_map<std::string, uint64_t> offset_of_list;
  tools::FstWriter index;
  std::vector<std::pair<uint32_t, uint8_t>> ranked;  // (id, rank), reused
  std::string list;
  EnglishIndexStats s;
  for (const auto* kv : keys) {
    const std::string& key = kv->first;
    ranked.clear();
    for (const Posting& p : kv->second) {
      const uint32_t id = p.headword < id_of.size() ? id_of[p.headword] : kNoHeadword;
      if (id == kNoHeadword || id >= text_of_id.size())
        return Error(name_of(p.headword) + " of English key \"" + key + "\" is not a headword");
      ranked.emplace_back(id, p.rank);
    }
    // Each headword once, by its best sense.
    std::sort(ranked.begin(), ranked.end());
    ranked.erase(std::unique(ranked.begin(), ranked.end(),
                             [](const auto& a, const auto& b) { return a.first == b.first; }),
                 ranked.end());
    s.postings += ranked.size();
    // Ids are in byte order of the headwords, so the id breaks the last tie.
    std::sort(ranked.begin(), ranked.end(), [&](const auto& a, const auto& b) {
      return std::tuple(a.second, chars[a.first], a.first) <
             std::tuple(b.second, chars[b.first], b.first);
    });
    if (ranked.size() > limit) ranked.resize(limit);
    if (ranked.empty()) continue;
    list.clear();
    put_varint(list, ranked.size());
    for (const auto& [id, rank] : ranked) put_varint(list, id);
    auto [it, added] = offset_of_list.try_emplace(list, area.size());
    if (added) area += list;
    if (auto st = index.insert(key, it->second); !st)
      return context("building the english keys", st.error());
    ++s.keys;
  }
  auto fst = index.finish();
  if (!fst) return context("building the english keys", fst.error());
  if (area.size() > UINT32_MAX) return Error("english lists too large");

  std::vector<uint8_t> file(file_format::kEnglishMagic.begin(), file_format::kEnglishMagic.end());
  file.push_back(file_format::kEnglishVersion);
  put_le(file, area.size(), 4);
  file.insert(file.end(), area.begin(), area.end());
  file.insert(file.end(), fst->begin(), fst->end());
  s.lists = offset_of_list.size();
  s.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (stats) *stats = s;
  return file;
}

}  // namespace kvm::lexdata
