// Compound splitting: which stretches of the word the lexicon holds, found by
// walking both indexes from every letter boundary along the word, whether
// each is a noun or adjective of two syllables or more (what compounds are
// mostly made of), then the best chain of them from the start to the end.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "index/fst_walk.h"
#include "search/analyse.h"
#include "util/utf8.h"

namespace kvm {

namespace {

constexpr size_t kMinPartChars = 3;
// The target of a part before a hyphen that the lexicon does not hold, until
// the split is chosen; such a part ends up with an empty target.
constexpr std::string_view kUnknownPart = "\x01";
// Beyond this many letters no split is looked for: the table of stretches is
// quadratic in the length.
constexpr size_t kMaxCompoundChars = 64;

// A stretch [from, to) of the word (byte offsets at letter boundaries) that
// can stand as a part, and the headword it stands for.
struct Stretch {
  size_t to = 0;
  bool can_lead = false;  // may stand before another part
  bool can_end = false;   // may stand last
  // For a -s stem: the -nen headword; for a prefix: the headword with its
  // hyphen; else empty (resolved once the split is chosen).
  std::string target;
  bool bound = false;  // a -s stem or a prefix
  bool typical = false;  // a noun or adjective of two syllables or more, or bound
  bool plain = false;  // a headword or form as it stands
};

bool is_vowel(char32_t c) {
  switch (c) {
    case U'a': case U'e': case U'i': case U'o': case U'u': case U'y': case U'ä': case U'ö':
    case U'å': case U'A': case U'E': case U'I': case U'O': case U'U': case U'Y': case U'Ä':
    case U'Ö': case U'Å':
      return true;
    default:
      return false;
  }
}

// Runs of vowels: a close enough count of syllables for telling "per" from
// "perus" (a diphthong or long vowel is one run).
size_t vowel_runs(std::string_view text) {
  size_t runs = 0;
  bool in_run = false;
  for (size_t pos = 0; pos < text.size();) {
    const bool vowel = is_vowel(next_char(text, pos));
    if (vowel && !in_run) ++runs;
    in_run = vowel;
  }
  return runs;
}

// Which parts of speech a compound is typically made of, as a set of the
// gloss store's part-of-speech indexes.
uint64_t noun_or_adjective_set(const GlossStore& glosses) {
  uint64_t set = 0;
  for (size_t i = 0; i < glosses.pos_names.size() && i < 64; ++i)
    if (glosses.pos_names[i] == "noun" || glosses.pos_names[i] == "adj") set |= uint64_t{1} << i;
  return set;
}

// Whether the record at `offset` has a group of a part of speech in `wanted`.
bool record_has_pos(const GlossStore& glosses, uint64_t offset, uint64_t wanted) {
  if (offset >= glosses.records.size()) return false;
  const std::optional<uint64_t> set =
      record_pos_set(glosses.record_at(static_cast<uint32_t>(offset)), glosses.pos_names.size());
  return set && (*set & wanted) != 0;
}

// What the walks along the word need from one split_compound call.
struct Walk {
  const Lexicon& lexicon;
  std::string_view word;
  const std::vector<size_t>& boundaries;
  uint64_t typical_pos;
};

// Whether a headword (its record offset) or a form (its value in the form
// index) is a noun or adjective.
bool typical_headword(const Walk& w, uint64_t offset) {
  return record_has_pos(w.lexicon.glosses, offset, w.typical_pos);
}
bool typical_form(const Walk& w, uint64_t value) {
  std::vector<std::string_view> bases;
  if (!w.lexicon.inflections.append_bases_of_value(value, bases).ok()) return false;
  for (std::string_view b : bases) {
    const std::optional<uint64_t> offset = w.lexicon.glosses.index.get(b);
    if (offset && typical_headword(w, *offset)) return true;
  }
  return false;
}

// The stretches that start at byte `from`, by walking each index along the
// word. A part before a hyphen may be any headword or form.
std::vector<Stretch> stretches_from(const Walk& walk, size_t from) {
  const Lexicon& lexicon = walk.lexicon;
  const std::string_view word = walk.word;
  const std::vector<size_t>& boundaries = walk.boundaries;
  std::vector<Stretch> out;
  // A stretch that is a word of its own stands for that word, whatever
  // bound reading (a prefix, a -s stem) it also has.
  auto add = [&](size_t to, bool lead, bool end, std::string target, bool typical) {
    const bool bound = !target.empty();
    for (Stretch& s : out) {
      if (s.to != to) continue;
      s.can_lead |= lead;
      s.can_end |= end;
      s.typical |= typical;
      if (!bound) {
        s.target.clear();
        s.bound = false;
        s.plain = true;
      } else if (!s.plain && s.target.empty()) {
        s.target = std::move(target);
        s.bound = true;
      }
      return;
    }
    out.push_back(Stretch{to, lead, end, std::move(target), bound, typical, !bound});
  };
  const auto first = std::find(boundaries.begin(), boundaries.end(), from);
  const auto letters_to = [&](size_t to) {
    return static_cast<size_t>(std::find(first, boundaries.end(), to) - first);
  };

  const FstMap& headwords = lexicon.glosses.index;
  const FstMap& forms = lexicon.inflections.forms;
  std::optional<FstCursor> h = fst_root(headwords);
  std::optional<FstCursor> f = fst_root(forms);
  for (size_t pos = from; pos < word.size() && (h || f);) {
    const uint8_t b = static_cast<uint8_t>(word[pos]);
    if (b == '-') break;  // a part never holds a hyphen
    const size_t next = pos + utf8_seq_len(b);
    for (size_t i = pos; i < next && i < word.size(); ++i) {
      if (h) h = fst_step(headwords, *h, static_cast<uint8_t>(word[i]));
      if (f) f = fst_step(forms, *f, static_cast<uint8_t>(word[i]));
    }
    pos = next;
    const bool at_hyphen = pos < word.size() && word[pos] == '-';
    const bool long_enough = letters_to(pos) >= kMinPartChars;
    if (!long_enough && !at_hyphen) continue;
    const bool headword = h && h->is_final();
    const bool form = f && f->is_final();
    if (headword || form) {
      const bool genitive = form && word[pos - 1] == 'n';
      const bool typical = vowel_runs(word.substr(from, pos - from)) >= 2 &&
                           ((headword && typical_headword(walk, h->value())) ||
                            (form && typical_form(walk, f->value())));
      add(pos, at_hyphen || headword || genitive, !at_hyphen && long_enough, {}, typical);
    }
    // A prefix headword without its hyphen: "ulko" for ulko-.
    if (h && long_enough && !at_hyphen) {
      if (auto dash = fst_step(headwords, *h, '-'); dash && dash->is_final()) {
        std::string target(word.substr(from, pos - from));
        target += '-';
        add(pos, true, false, std::move(target), true);
      }
    }
    // The -s stem of a -nen headword: "kakkos" for kakkonen.
    if (h && long_enough && pos < word.size() && word[pos] == 's' && !at_hyphen) {
      if (auto nen = fst_walk(headwords, *h, as_bytes(std::string_view("nen")));
          nen && nen->is_final() && typical_headword(walk, nen->value())) {
        std::string target(word.substr(from, pos - from));
        target += "nen";
        add(pos + 1, true, false, std::move(target), true);
      }
    }
  }
  // Before a hyphen anything may stand, a name or an abbreviation the
  // lexicon does not hold ("Gauss-sumennus"); it gets no target.
  if (const size_t hyphen = word.find('-', from); hyphen != std::string_view::npos) {
    const bool known = std::any_of(out.begin(), out.end(),
                                   [&](const Stretch& s) { return s.to == hyphen; });
    if (!known)
      out.push_back(Stretch{hyphen, true, false, std::string(kUnknownPart), false, true, false});
  }
  return out;
}

// A split of the rest of the word from some boundary on.
struct Split {
  std::vector<size_t> ends;  // byte offset where each part ends
  std::vector<std::string> targets;
  std::vector<bool> bound;
  size_t untypical = 0;  // parts that are no noun or adjective of two syllables
  size_t last_chars = 0;
};

// Fewest parts, then the fewest untypical parts, then the longest last
// part, then the byte order of the parts.
bool better(const Split& x, const Split& y, std::string_view word, size_t from) {
  if (x.ends.size() != y.ends.size()) return x.ends.size() < y.ends.size();
  if (x.untypical != y.untypical) return x.untypical < y.untypical;
  if (x.last_chars != y.last_chars) return x.last_chars > y.last_chars;
  size_t start = from;
  for (size_t i = 0; i < x.ends.size(); ++i) {
    if (x.ends[i] != y.ends[i]) {
      // Both parts begin at `start`; the shorter is a prefix of the longer,
      // which is what byte order puts first.
      return word.substr(start, x.ends[i] - start) < word.substr(start, y.ends[i] - start);
    }
    start = x.ends[i] + (x.ends[i] < word.size() && word[x.ends[i]] == '-' ? 1 : 0);
  }
  return false;
}

}  // namespace

std::optional<std::vector<AnalysisPart>> split_compound(const Lexicon& lexicon,
                                                        std::string_view word) {
  if (word.empty() || !is_utf8(word)) return std::nullopt;
  std::vector<size_t> boundaries;
  for (size_t pos = 0; pos < word.size();) {
    boundaries.push_back(pos);
    next_char(word, pos);
  }
  boundaries.push_back(word.size());
  if (boundaries.size() - 1 > kMaxCompoundChars || boundaries.size() - 1 < 2 * kMinPartChars)
    return std::nullopt;

  // best[k]: the best split of the word from boundary k to its end.
  const size_t n = boundaries.size();
  const Walk walk{lexicon, word, boundaries, noun_or_adjective_set(lexicon.glosses)};
  std::vector<std::optional<Split>> best(n);
  for (size_t k = n - 1; k-- > 0;) {
    const size_t from = boundaries[k];
    if (word[from] == '-') continue;
    for (Stretch& s : stretches_from(walk, from)) {
      std::optional<Split> candidate;
      const size_t untypical = s.typical ? 0 : 1;
      if (s.to == word.size()) {
        if (!s.can_end) continue;
        candidate = Split{{s.to}, {s.target}, {s.bound}, untypical,
                          static_cast<size_t>(n - 1 - k)};
      } else {
        if (!s.can_lead) continue;
        const size_t rest = s.to + (word[s.to] == '-' ? 1 : 0);
        const size_t r = static_cast<size_t>(
            std::find(boundaries.begin(), boundaries.end(), rest) - boundaries.begin());
        if (r >= n || !best[r]) continue;
        candidate = Split{{s.to}, {s.target}, {s.bound}, untypical + best[r]->untypical,
                          best[r]->last_chars};
        candidate->ends.insert(candidate->ends.end(), best[r]->ends.begin(),
                               best[r]->ends.end());
        candidate->targets.insert(candidate->targets.end(), best[r]->targets.begin(),
                                  best[r]->targets.end());
        candidate->bound.insert(candidate->bound.end(), best[r]->bound.begin(),
                                best[r]->bound.end());
      }
      if (!best[k] || better(*candidate, *best[k], word, from)) best[k] = std::move(candidate);
    }
  }
  if (!best[0] || best[0]->ends.size() < 2) return std::nullopt;

  std::vector<AnalysisPart> parts;
  size_t start = 0;
  for (size_t i = 0; i < best[0]->ends.size(); ++i) {
    const size_t end = best[0]->ends[i];
    AnalysisPart p;
    p.text = std::string(word.substr(start, end - start));
    p.target = best[0]->targets[i];
    p.bound = best[0]->bound[i];
    parts.push_back(std::move(p));
    start = end + (end < word.size() && word[end] == '-' ? 1 : 0);
  }
  for (AnalysisPart& p : parts) {
    if (p.target == kUnknownPart)
      p.target.clear();
    else if (p.target.empty())
      p.target = part_target(lexicon, p.text, true);
  }
  return parts;
}

}  // namespace kvm
