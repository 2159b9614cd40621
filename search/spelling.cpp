// Spellings near the word, found by automata walked over the two indexes:
// one that reads a/ä/å and o/ö as one letter, and an edit-distance automaton
// (a row of the distance table per letter of the path). Both follow only
// paths that can still lead to a result, and both give up after a fixed
// number of steps, so a long or random query costs a bounded walk.
#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "index/fst_stream.h"
#include "index/fst_walk.h"
#include "search/analyse.h"
#include "util/utf8.h"

namespace kvm {

namespace {

// ---- a/ä/å and o/ö ----------------------------------------------------------

constexpr size_t kMaxVariants = 16;
constexpr size_t kVariantStepBudget = 4096;

// The spellings one letter may stand for, in byte order; empty for a letter
// that stands only for itself.
std::span<const std::string_view> letter_variants(char32_t c) {
  static constexpr std::array<std::string_view, 3> a = {"a", "\xC3\xA4", "\xC3\xA5"};
  static constexpr std::array<std::string_view, 3> A = {"A", "\xC3\x84", "\xC3\x85"};
  static constexpr std::array<std::string_view, 2> o = {"o", "\xC3\xB6"};
  static constexpr std::array<std::string_view, 2> O = {"O", "\xC3\x96"};
  switch (c) {
    case U'a': case U'ä': case U'å': return a;
    case U'A': case U'Ä': case U'Å': return A;
    case U'o': case U'ö': return o;
    case U'O': case U'Ö': return O;
    default: return {};
  }
}

struct Variant {
  std::string spelling;
  bool whole_key = false;
};

// Depth first over the word's letters, each letter read as every spelling it
// may stand for, in byte order: the spellings of the whole word that begin a
// key of the map.
struct VariantWalk {
  const FstMap& map;
  std::string_view word;
  std::vector<Variant>& out;
  std::string path;
  size_t steps = 0;

  void run(const FstCursor& at, size_t pos) {
    if (out.size() >= kMaxVariants || steps >= kVariantStepBudget) return;
    if (pos >= word.size()) {
      if (path != word) out.push_back(Variant{path, at.is_final()});
      return;
    }
    size_t next = pos;
    const char32_t c = next_char(word, next);
    std::span<const std::string_view> spellings = letter_variants(c);
    const std::string_view same = word.substr(pos, next - pos);
    const std::array<std::string_view, 1> only = {same};
    if (spellings.empty()) spellings = only;
    for (std::string_view s : spellings) {
      ++steps;
      auto to = fst_walk(map, at, as_bytes(s));
      if (!to) continue;
      const size_t mark = path.size();
      path += s;
      run(*to, next);
      path.resize(mark);
    }
  }
};

std::vector<Variant> variants_in(const FstMap& map, std::string_view word) {
  std::vector<Variant> out;
  auto root = fst_root(map);
  if (!root) return out;
  VariantWalk walk{map, word, out, {}, 0};
  walk.run(*root, 0);
  return out;
}

bool has_variant_letter(std::string_view word) {
  size_t pos = 0;
  while (pos < word.size())
    if (!letter_variants(next_char(word, pos)).empty()) return true;
  return false;
}

// ---- edit distance ----------------------------------------------------------

constexpr size_t kMinTypoChars = 4;
constexpr size_t kLongWordChars = 8;
constexpr size_t kMaxTypoChars = 40;
constexpr size_t kTypoStepBudget = 20000;
constexpr size_t kMaxTypoHits = 64;

struct Near {
  unsigned distance;
  bool is_form;
  std::string key;
  bool operator<(const Near& o) const {
    return std::tie(distance, is_form, key) < std::tie(o.distance, o.is_form, o.key);
  }
};

// The optimal-string-alignment distance (insert, delete, replace, swap of
// neighbours) between the path and the word's prefixes, one row per letter
// of the path. Only the band of cells within the bound of the diagonal can
// stay within it, so only that band is computed (the rest stays at
// bound + 1), and a letter whose band has no cell within the bound is
// dropped before the node it leads to is read.
struct TypoWalk {
  const FstMap& map;
  bool is_form;
  std::vector<char32_t> word;
  unsigned bound;
  bool first_letter_fixed;  // only paths that begin with the word's first letter
  std::vector<Near>& out;
  std::vector<unsigned> rows;   // (max depth + 1) x (n + 1)
  std::vector<char32_t> path;   // letters of the path
  std::string key;              // bytes of the path
  size_t steps = 0;
  size_t found = 0;

  size_t width() const { return word.size() + 1; }
  unsigned* row(size_t depth) { return rows.data() + depth * width(); }
  unsigned far() const { return bound + 1; }

  bool exhausted() const { return steps >= kTypoStepBudget || found >= kMaxTypoHits; }

  void start() {
    const size_t max_depth = word.size() + bound;
    rows.assign((max_depth + 1) * width(), far());
    path.assign(max_depth + 1, 0);
    for (size_t j = 0; j < width() && j <= bound; ++j) row(0)[j] = static_cast<unsigned>(j);
    auto root = fst_root(map);
    if (root) visit(*root, 0);
  }

  // At a letter boundary, `depth` letters into the path.
  void visit(const FstCursor& at, size_t depth) {
    const unsigned d = row(depth)[word.size()];
    if (at.is_final() && depth > 0 && d <= bound) {
      out.push_back(Near{d, is_form, key});
      ++found;
    }
    if (depth + 1 > word.size() + bound) return;
    fst_for_each_edge(map, at, [&](const FstEdge& e) {
      if (exhausted()) return false;
      const uint8_t b = e.input;
      if (b < 0x80) {
        if (!advance(depth, b)) return true;
        auto next = fst_follow(map, e);
        if (!next) return true;
        key.push_back(static_cast<char>(b));
        visit(*next, depth + 1);
        key.pop_back();
      } else if (b >= 0xC0) {
        auto next = fst_follow(map, e);
        if (!next) return true;
        const size_t len = utf8_seq_len(b);
        const char32_t lead = b & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
        key.push_back(static_cast<char>(b));
        continuation(*next, depth, lead, len - 1);
        key.pop_back();
      }
      return true;
    });
  }

  void continuation(const FstCursor& at, size_t depth, char32_t partial, size_t left) {
    fst_for_each_edge(map, at, [&](const FstEdge& e) {
      if (exhausted()) return false;
      const uint8_t b = e.input;
      if ((b & 0xC0) != 0x80) return true;
      const char32_t c = (partial << 6) | (b & 0x3F);
      if (left > 1) {
        auto next = fst_follow(map, e);
        if (!next) return true;
        key.push_back(static_cast<char>(b));
        continuation(*next, depth, c, left - 1);
        key.pop_back();
        return true;
      }
      if (!advance(depth, c)) return true;
      auto next = fst_follow(map, e);
      if (!next) return true;
      key.push_back(static_cast<char>(b));
      visit(*next, depth + 1);
      key.pop_back();
      return true;
    });
  }

  // Row depth + 1 for the letter c; whether any of its cells is within the
  // bound (then c is the path's letter at `depth`).
  bool advance(size_t depth, char32_t c) {
    if (depth == 0 && first_letter_fixed && c != word[0]) return false;
    ++steps;
    const unsigned* prev = row(depth);
    unsigned* cur = row(depth + 1);
    const size_t n = word.size();
    const size_t i = depth + 1;
    const size_t lo = i > bound ? i - bound : 0;
    const size_t hi = std::min(n, i + bound);
    unsigned best = far();
    for (size_t j = lo; j <= hi; ++j) {
      unsigned d;
      if (j == 0) {
        d = static_cast<unsigned>(i);
      } else {
        d = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (word[j - 1] != c)});
        if (depth >= 1 && j >= 2 && c == word[j - 2] && path[depth - 1] == word[j - 1])
          d = std::min(d, row(depth - 1)[j - 2] + 1);
      }
      d = std::min(d, far());
      cur[j] = d;
      best = std::min(best, d);
    }
    if (best > bound) return false;
    path[depth] = c;
    return true;
  }
};

// The keys one edit away whose edit is in the first letter: it replaced,
// preceded, dropped or swapped with the second; the rest of the word as it
// is. Each is one exact walk, from the root or from one of its letters.
void first_letter_edits(const FstMap& map, bool is_form, std::string_view word,
                        std::vector<Near>& out) {
  auto root = fst_root(map);
  if (!root) return;
  size_t second = 0;
  next_char(word, second);
  const std::string_view first = word.substr(0, second);
  const std::string_view rest = word.substr(second);
  auto found = [&](const FstCursor& from, std::string_view tail, std::string key) {
    auto at = fst_walk(map, from, as_bytes(tail));
    if (at && at->is_final()) out.push_back(Near{1, is_form, std::move(key)});
  };
  // Dropped, and swapped with the second letter.
  found(*root, rest, std::string(rest));
  if (!rest.empty()) {
    size_t third = 0;
    next_char(rest, third);
    const std::string_view second_letter = rest.substr(0, third);
    if (second_letter != first) {
      std::string swapped = std::string(second_letter) + std::string(first) +
                            std::string(rest.substr(third));
      found(*root, swapped, swapped);
    }
  }
  // Replaced by, or preceded by, another letter x.
  auto with_letter = [&](const FstCursor& at, const std::string& x) {
    if (x == first) return;
    found(at, rest, x + std::string(rest));
    found(at, word, x + std::string(word));
  };
  fst_for_each_step(map, *root, [&](uint8_t b, const FstCursor& at) {
    if (b < 0x80) {
      with_letter(at, std::string(1, static_cast<char>(b)));
    } else if (utf8_seq_len(b) == 2) {
      fst_for_each_step(map, at, [&](uint8_t c, const FstCursor& at2) {
        if ((c & 0xC0) == 0x80)
          with_letter(at2, std::string{static_cast<char>(b), static_cast<char>(c)});
        return true;
      });
    }
    return true;
  });
}

}  // namespace

std::vector<std::string> diacritic_spellings(const Lexicon& lexicon, std::string_view word,
                                             size_t limit, bool whole_keys_only) {
  std::vector<std::string> out;
  if (limit == 0 || word.empty() || !is_utf8(word) || !has_variant_letter(word)) return out;
  const std::vector<Variant> in_headwords = variants_in(lexicon.glosses.index, word);
  const std::vector<Variant> in_forms = variants_in(lexicon.inflections.forms, word);
  auto add = [&](std::string_view s) {
    if (out.size() < limit && std::find(out.begin(), out.end(), s) == out.end())
      out.emplace_back(s);
  };
  for (const Variant& v : in_headwords)
    if (v.whole_key) add(v.spelling);
  for (const Variant& v : in_forms)
    if (v.whole_key) add(v.spelling);
  if (whole_keys_only) return out;
  // Then what begins with a spelling, as the search would list it.
  auto extend = [&](const FstMap& map, const std::vector<Variant>& variants) {
    for (const Variant& v : variants) {
      FstStream stream = stream_prefix(map, as_bytes(v.spelling));
      while (out.size() < limit) {
        auto e = stream.next();
        if (!e) break;
        if (is_utf8(e->key_chars())) add(e->key_chars());
      }
    }
  };
  extend(lexicon.glosses.index, in_headwords);
  extend(lexicon.inflections.forms, in_forms);
  return out;
}

std::vector<std::string> near_spellings(const Lexicon& lexicon, std::string_view word,
                                        size_t limit) {
  std::vector<std::string> out;
  if (limit == 0 || word.empty() || !is_utf8(word)) return out;
  std::vector<char32_t> letters;
  for (size_t pos = 0; pos < word.size();) letters.push_back(next_char(word, pos));
  if (letters.size() < kMinTypoChars || letters.size() > kMaxTypoChars) return out;
  // The walk keeps the first letter: edits anywhere else, one (two from
  // kLongWordChars letters on). A key with an edit in the first letter has
  // its remaining letters exactly, so those are looked up directly, at
  // distance 1. Two edits there as well would walk most of both indexes
  // near their roots; long words are seldom mistyped twice that early.
  const unsigned bound = letters.size() >= kLongWordChars ? 2 : 1;
  std::vector<Near> hits;
  for (const auto& [map, is_form] :
       {std::pair<const FstMap*, bool>{&lexicon.glosses.index, false},
        std::pair<const FstMap*, bool>{&lexicon.inflections.forms, true}}) {
    TypoWalk walk{*map, is_form, letters, bound, true, hits, {}, {}, {}, 0, 0};
    walk.start();
    first_letter_edits(*map, is_form, word, hits);
  }
  std::sort(hits.begin(), hits.end());
  for (const Near& h : hits) {
    if (out.size() >= limit) break;
    if (h.key == word || !is_utf8(h.key)) continue;
    if (std::find(out.begin(), out.end(), h.key) == out.end()) out.push_back(h.key);
  }
  return out;
}

}  // namespace kvm
