#include "core/expand.h"

#include <algorithm>
#include <iterator>

#include "util/utf8.h"

namespace kvm {

namespace {

constexpr size_t kMaxWindow = 5;
constexpr size_t kMinPhraseChars = 2;
constexpr size_t kMaxExpansionsPerGloss = 3;
constexpr size_t kCandidatesPerPhrase = 2;
// Expansions made at this depth get no children.
constexpr int kDeepestLevel = 2;

// Hyphen and slash are deliberately absent: "-maan" is a suffix headword and
// "genitive/accusative" stays one word.
bool is_trimmed(char c) {
  switch (c) {
    case '.': case ',': case ';': case ':': case '!': case '?':
    case '"': case '\'': case '(': case ')': case '[': case ']':
      return true;
    default:
      return false;
  }
}

size_t leading_trim(std::string_view s) {
  size_t n = 0;
  while (n < s.size() && is_trimmed(s[n])) ++n;
  return n;
}

size_t trailing_trim(std::string_view s) {
  size_t n = 0;
  while (n < s.size() && is_trimmed(s[s.size() - 1 - n])) ++n;
  return n;
}

// How many bytes trimming removed from the outer ends of a window's phrase;
// link spans leave them out.
struct Trim {
  size_t front = 0;
  size_t back = 0;
};

// Writes the phrase of `window` into `out` (reused across windows so that the
// scan of a gloss does not allocate per window).
Trim build_phrase(std::span<const GlossWord> window, std::string& out) {
  out.clear();
  Trim trim;
  if (window.empty()) return trim;
  if (window.size() == 1) {
    std::string_view w = window.front().text;
    trim.front = leading_trim(w);
    w.remove_prefix(trim.front);
    trim.back = trailing_trim(w);
    w.remove_suffix(trim.back);
    out.append(w);
    return trim;
  }
  for (size_t i = 0; i < window.size(); ++i) {
    std::string_view w = window[i].text;
    if (i == 0) {
      trim.front = leading_trim(w);
      w.remove_prefix(trim.front);
    } else {
      out.push_back(' ');
    }
    if (i + 1 == window.size()) {
      trim.back = trailing_trim(w);
      w.remove_suffix(trim.back);
    }
    out.append(w);
  }
  return trim;
}

bool too_short(std::string_view phrase) {
  return phrase.size() < kMinPhraseChars || char_count(phrase) < kMinPhraseChars;
}

bool has_groups(const Entry& e) { return !e.groups.empty(); }

// The candidates of `phrase` in the order of phrase_candidates, produced one
// at a time so that the scans decode only as many entries as they use.
class CandidateWalk {
 public:
  CandidateWalk(const Lexicon& lexicon, std::string_view phrase)
      : lexicon_(lexicon), phrase_(phrase) {}

  std::optional<Candidate> next() {
    if (!direct_done_) {
      direct_done_ = true;
      if (auto e = lexicon_.entry_of(phrase_))
        return Candidate{std::nullopt, std::move(*e)};
    }
    if (!bases_loaded_) {
      bases_loaded_ = true;
      bases_ = lexicon_.bases_of(phrase_);
    }
    while (next_base_ < bases_.size()) {
      std::string_view b = bases_[next_base_++];
      if (b == phrase_) continue;
      if (auto e = lexicon_.entry_of(b))
        return Candidate{std::string(b), std::move(*e)};
    }
    return std::nullopt;
  }

 private:
  const Lexicon& lexicon_;
  std::string_view phrase_;
  bool direct_done_ = false;
  bool bases_loaded_ = false;
  std::vector<std::string_view> bases_;
  size_t next_base_ = 0;
};

// The first two candidates of a phrase, and whether any candidate at all has
// a non-empty entry. Candidates beyond the second matter only for that
// question, so the walk stops as soon as both are answered.
struct LeadingCandidates {
  std::vector<Candidate> first;
  bool any_non_empty = false;
};

LeadingCandidates leading_candidates(const Lexicon& lexicon,
                                     std::string_view phrase) {
  LeadingCandidates out;
  CandidateWalk walk(lexicon, phrase);
  while (!(out.any_non_empty && out.first.size() >= kCandidatesPerPhrase)) {
    auto c = walk.next();
    if (!c) break;
    out.any_non_empty = out.any_non_empty || has_groups(c->entry);
    if (out.first.size() < kCandidatesPerPhrase)
      out.first.push_back(std::move(*c));
  }
  return out;
}

// The link target of a phrase: the first candidate with a non-empty entry.
std::optional<std::string> link_target(const Lexicon& lexicon,
                                       std::string_view phrase) {
  CandidateWalk walk(lexicon, phrase);
  while (auto c = walk.next()) {
    if (has_groups(c->entry)) return c->base ? *c->base : std::string(phrase);
  }
  return std::nullopt;
}

}  // namespace

std::vector<GlossWord> gloss_words(std::string_view gloss) {
  std::vector<GlossWord> words;
  size_t pos = 0;
  size_t word_start = 0;
  bool in_word = false;
  while (pos < gloss.size()) {
    size_t at = pos;
    char32_t c = next_char(gloss, pos);
    bool space = is_unicode_space(c);
    if (space && in_word) {
      words.push_back({gloss.substr(word_start, at - word_start),
                       static_cast<uint32_t>(word_start),
                       static_cast<uint32_t>(at)});
      in_word = false;
    } else if (!space && !in_word) {
      word_start = at;
      in_word = true;
    }
  }
  if (in_word) {
    words.push_back({gloss.substr(word_start), static_cast<uint32_t>(word_start),
                     static_cast<uint32_t>(gloss.size())});
  }
  return words;
}

std::string gloss_phrase(std::span<const GlossWord> window) {
  std::string out;
  build_phrase(window, out);
  return out;
}

std::vector<Candidate> phrase_candidates(const Lexicon& lexicon,
                                         std::string_view phrase) {
  std::vector<Candidate> out;
  CandidateWalk walk(lexicon, phrase);
  while (auto c = walk.next()) out.push_back(std::move(*c));
  return out;
}

std::vector<Expansion> expand_gloss(std::string_view gloss, int depth,
                                    SeenSet& seen, const Lexicon& lexicon) {
  std::vector<Expansion> made;
  const std::vector<GlossWord> words = gloss_words(gloss);
  const std::span<const GlossWord> all(words);
  std::string phrase;
  size_t d = 0;
  while (d < words.size() && made.size() < kMaxExpansionsPerGloss) {
    size_t consumed = 0;
    for (size_t k = std::min(kMaxWindow, words.size() - d); k >= 1; --k) {
      build_phrase(all.subspan(d, k), phrase);
      if (too_short(phrase)) continue;
      if (seen.contains(phrase)) {
        consumed = k;
        break;
      }
      LeadingCandidates cands = leading_candidates(lexicon, phrase);
      if (!cands.any_non_empty) continue;
      for (Candidate& c : cands.first) {
        if (!has_groups(c.entry) || made.size() >= kMaxExpansionsPerGloss)
          continue;
        const std::string& key = c.base ? *c.base : phrase;
        if (seen.contains(key)) continue;
        seen.insert(phrase);
        seen.insert(key);
        std::vector<std::vector<Expansion>> children;
        if (depth < kDeepestLevel) {
          children.reserve(c.entry.groups.size());
          for (const PosGroup& g : c.entry.groups) {
            std::vector<Expansion>& list = children.emplace_back();
            for (const std::string& text : g.glosses) {
              std::vector<Expansion> sub =
                  expand_gloss(text, depth + 1, seen, lexicon);
              std::move(sub.begin(), sub.end(), std::back_inserter(list));
            }
          }
        }
        made.push_back(Expansion{phrase, std::move(c.entry), std::move(children),
                                 std::move(c.base)});
      }
      consumed = k;
      break;
    }
    d += consumed ? consumed : 1;
  }
  return made;
}

std::vector<GlossLink> link_gloss(std::string_view gloss, const SeenSet& seen,
                                  const Lexicon& lexicon) {
  std::vector<GlossLink> links;
  const std::vector<GlossWord> words = gloss_words(gloss);
  const std::span<const GlossWord> all(words);
  std::string phrase;
  size_t a = 0;
  while (a < words.size()) {
    size_t consumed = 0;
    for (size_t k = std::min(kMaxWindow, words.size() - a); k >= 1; --k) {
      Trim trim = build_phrase(all.subspan(a, k), phrase);
      if (too_short(phrase) || seen.contains(phrase)) continue;
      std::optional<std::string> target = link_target(lexicon, phrase);
      if (!target) continue;
      uint32_t start = words[a].start + static_cast<uint32_t>(trim.front);
      uint32_t end = words[a + k - 1].end - static_cast<uint32_t>(trim.back);
      if (end <= start) continue;
      links.push_back(GlossLink{std::move(*target), start, end});
      consumed = k;
      break;
    }
    a += consumed ? consumed : 1;
  }
  return links;
}

std::vector<std::vector<Expansion>> expand_entry(
    std::string_view headword, std::span<const std::string_view> glosses,
    const Lexicon& lexicon) {
  SeenSet seen{std::string(headword)};
  std::vector<std::vector<Expansion>> out;
  out.reserve(glosses.size());
  for (std::string_view g : glosses)
    out.push_back(expand_gloss(g, 1, seen, lexicon));
  return out;
}

std::vector<std::vector<GlossLink>> link_entry(std::string_view headword,
                                               const Entry& entry,
                                               const Lexicon& lexicon) {
  const SeenSet seen{std::string(headword)};
  std::vector<std::vector<GlossLink>> out;
  for (const PosGroup& g : entry.groups)
    for (const std::string& text : g.glosses)
      out.push_back(link_gloss(text, seen, lexicon));
  return out;
}

}  // namespace kvm
