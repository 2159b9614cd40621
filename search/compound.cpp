// Compound splitting: which stretches of the word the lexicon holds, found by
// walking both indexes from every letter boundary along the word, then the
// best chain of them from the start to the end.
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
  std::string target;     // for a -s stem: the -nen headword; else empty (resolved later)
};

// The stretches that start at byte `from`, by walking each index along the
// word. A part before a hyphen may be any headword or form.
std::vector<Stretch> stretches_from(const Lexicon& lexicon, std::string_view word, size_t from,
                                    const std::vector<size_t>& boundaries) {
  std::vector<Stretch> out;
  auto add = [&](size_t to, bool lead, bool end, std::string target) {
    for (Stretch& s : out) {
      if (s.to != to) continue;
      s.can_lead |= lead;
      s.can_end |= end;
      if (s.target.empty()) s.target = std::move(target);
      return;
    }
    out.push_back(Stretch{to, lead, end, std::move(target)});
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
      add(pos, at_hyphen || headword || genitive, !at_hyphen && long_enough, {});
    }
    // A prefix headword without its hyphen: "ulko" for ulko-.
    if (h && long_enough && !at_hyphen) {
      if (auto dash = fst_step(headwords, *h, '-'); dash && dash->is_final()) {
        std::string target(word.substr(from, pos - from));
        target += '-';
        add(pos, true, false, std::move(target));
      }
    }
    // The -s stem of a -nen headword: "kakkos" for kakkonen.
    if (h && long_enough && pos < word.size() && word[pos] == 's' && !at_hyphen) {
      if (auto nen = fst_walk(headwords, *h, as_bytes(std::string_view("nen")));
          nen && nen->is_final()) {
        std::string target(word.substr(from, pos - from));
        target += "nen";
        add(pos + 1, true, false, std::move(target));
      }
    }
  }
  // Before a hyphen anything may stand, a name or an abbreviation the
  // lexicon does not hold ("Gauss-sumennus"); it gets no target.
  if (const size_t hyphen = word.find('-', from); hyphen != std::string_view::npos) {
    const bool known = std::any_of(out.begin(), out.end(),
                                   [&](const Stretch& s) { return s.to == hyphen; });
    if (!known) out.push_back(Stretch{hyphen, true, false, std::string(kUnknownPart)});
  }
  return out;
}

// A split of the rest of the word from some boundary on.
struct Split {
  std::vector<size_t> ends;  // byte offset where each part ends
  std::vector<std::string> targets;
  size_t last_chars = 0;
};

// Fewest parts, then the longest last part, then the byte order of the parts.
bool better(const Split& x, const Split& y, std::string_view word, size_t from) {
  if (x.ends.size() != y.ends.size()) return x.ends.size() < y.ends.size();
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
  std::vector<std::optional<Split>> best(n);
  for (size_t k = n - 1; k-- > 0;) {
    const size_t from = boundaries[k];
    if (word[from] == '-') continue;
    for (Stretch& s : stretches_from(lexicon, word, from, boundaries)) {
      std::optional<Split> candidate;
      if (s.to == word.size()) {
        if (!s.can_end) continue;
        candidate = Split{{s.to}, {s.target}, static_cast<size_t>(n - 1 - k)};
      } else {
        if (!s.can_lead) continue;
        const size_t rest = s.to + (word[s.to] == '-' ? 1 : 0);
        const size_t r = static_cast<size_t>(
            std::find(boundaries.begin(), boundaries.end(), rest) - boundaries.begin());
        if (r >= n || !best[r]) continue;
        candidate = Split{{s.to}, {s.target}, best[r]->last_chars};
        candidate->ends.insert(candidate->ends.end(), best[r]->ends.begin(),
                               best[r]->ends.end());
        candidate->targets.insert(candidate->targets.end(), best[r]->targets.begin(),
                                  best[r]->targets.end());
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
    parts.push_back(std::move(p));
    start = end + (end < word.size() && word[end] == '-' ? 1 : 0);
  }
  for (AnalysisPart& p : parts) {
    if (p.target == kUnknownPart)
      p.target.clear();
    else if (p.target.empty())
      p.target = headword_for(lexicon, p.text);
  }
  return parts;
}

}  // namespace kvm
