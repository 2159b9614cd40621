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
  GlossLookup lookup(lexicon);
  const std::vector<GlossLookup::Found> found(
      lookup.candidates(phrase).begin(), lookup.candidates(phrase).end());
  std::vector<Candidate> out;
  out.reserve(found.size());
  for (const GlossLookup::Found& f : found) {
    std::optional<std::string> base;
    if (f.base) base = std::string(*f.base);
    out.push_back(Candidate{std::move(base), lookup.take_entry(f.record)});
  }
  return out;
}

std::span<const GlossLookup::Found> GlossLookup::candidates(std::string_view phrase) {
  if (auto it = phrases_.find(phrase); it != phrases_.end()) return it->second;
  const Lexicon& lex = *lexicon_;
  std::vector<Found> found;
  // Existence first: most phrases are neither a headword nor a form, and
  // those cost two index lookups and no decoding.
  if (auto record = lex.glosses.record_of(phrase)) {
    const Decoded& d = decoded(*record);
    if (d.decodes) found.push_back(Found{std::nullopt, *record, d.non_empty});
  }
  bases_.clear();
  if (auto value = lex.inflections.forms.get(phrase)) {
    if (!lex.inflections.append_bases_of_value(*value, bases_).ok()) bases_.clear();
  }
  for (std::string_view b : bases_) {
    if (b == phrase) continue;
    auto record = lex.glosses.record_of(b);
    if (!record) continue;
    const Decoded& d = decoded(*record);
    if (d.decodes) found.push_back(Found{b, *record, d.non_empty});
  }
  return phrases_.emplace(std::string(phrase), std::move(found)).first->second;
}

GlossLookup::Decoded& GlossLookup::decoded(uint32_t record) {
  auto [it, inserted] = records_.try_emplace(record);
  if (inserted) {
    Decoded& d = it->second;
    d.entry = lexicon_->glosses.entry_at(record);
    d.decodes = d.entry.has_value();
    d.non_empty = d.decodes && has_groups(*d.entry);
  }
  return it->second;
}

Entry GlossLookup::take_entry(uint32_t record) {
  Decoded& d = decoded(record);
  if (d.entry) {
    Entry e = std::move(*d.entry);
    d.entry.reset();
    return e;
  }
  // Taken before (a record reached by two names): decode it again.
  return lexicon_->glosses.entry_at(record).value_or(Entry{});
}

std::vector<Expansion> expand_gloss(std::string_view gloss, int depth,
                                    SeenSet& seen, const Lexicon& lexicon) {
  GlossLookup lookup(lexicon);
  return expand_gloss(gloss, depth, seen, lookup);
}

std::vector<Expansion> expand_gloss(std::string_view gloss, int depth,
                                    SeenSet& seen, GlossLookup& lookup) {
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
      const std::span<const GlossLookup::Found> found = lookup.candidates(phrase);
      if (std::none_of(found.begin(), found.end(),
                       [](const GlossLookup::Found& f) { return f.non_empty; }))
        continue;
      // Copied: the nested scans below add to the lookup.
      const size_t n = std::min(kCandidatesPerPhrase, found.size());
      GlossLookup::Found first[kCandidatesPerPhrase];
      std::copy_n(found.begin(), n, first);
      for (size_t i = 0; i < n; ++i) {
        const GlossLookup::Found& c = first[i];
        if (!c.non_empty || made.size() >= kMaxExpansionsPerGloss) continue;
        const std::string_view key = c.base ? *c.base : std::string_view(phrase);
        if (seen.contains(key)) continue;
        seen.insert(phrase);
        seen.emplace(key);
        Entry entry = lookup.take_entry(c.record);
        std::vector<std::vector<Expansion>> children;
        if (depth < kDeepestLevel) {
          children.reserve(entry.groups.size());
          for (const PosGroup& g : entry.groups) {
            std::vector<Expansion>& list = children.emplace_back();
            for (const std::string& text : g.glosses) {
              std::vector<Expansion> sub = expand_gloss(text, depth + 1, seen, lookup);
              std::move(sub.begin(), sub.end(), std::back_inserter(list));
            }
          }
        }
        std::optional<std::string> base;
        if (c.base) base = std::string(*c.base);
        made.push_back(Expansion{phrase, std::move(entry), std::move(children), std::move(base)});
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
  GlossLookup lookup(lexicon);
  return link_gloss(gloss, seen, lookup);
}

std::vector<GlossLink> link_gloss(std::string_view gloss, const SeenSet& seen,
                                  GlossLookup& lookup) {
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
      const std::span<const GlossLookup::Found> found = lookup.candidates(phrase);
      auto hit = std::find_if(found.begin(), found.end(),
                              [](const GlossLookup::Found& f) { return f.non_empty; });
      if (hit == found.end()) continue;
      uint32_t start = words[a].start + static_cast<uint32_t>(trim.front);
      uint32_t end = words[a + k - 1].end - static_cast<uint32_t>(trim.back);
      if (end <= start) continue;
      links.push_back(GlossLink{hit->base ? std::string(*hit->base) : phrase, start, end});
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
  GlossLookup lookup(lexicon);
  return expand_entry(headword, glosses, lookup);
}

std::vector<std::vector<Expansion>> expand_entry(
    std::string_view headword, std::span<const std::string_view> glosses,
    GlossLookup& lookup) {
  SeenSet seen{std::string(headword)};
  std::vector<std::vector<Expansion>> out;
  out.reserve(glosses.size());
  for (std::string_view g : glosses)
    out.push_back(expand_gloss(g, 1, seen, lookup));
  return out;
}

std::vector<std::vector<GlossLink>> link_entry(std::string_view headword,
                                               const Entry& entry,
                                               const Lexicon& lexicon) {
  GlossLookup lookup(lexicon);
  return link_entry(headword, entry, lookup);
}

std::vector<std::vector<GlossLink>> link_entry(std::string_view headword,
                                               const Entry& entry,
                                               GlossLookup& lookup) {
  const SeenSet seen{std::string(headword)};
  std::vector<std::vector<GlossLink>> out;
  for (const PosGroup& g : entry.groups)
    for (const std::string& text : g.glosses)
      out.push_back(link_gloss(text, seen, lookup));
  return out;
}

}  // namespace kvm
