// The order of the analysis: the case of the query, the punctuation around
// it, clitics, then compounds (compound.cpp), the words of phrases, missing
// diacritics (spelling.cpp), English words and typos (spelling.cpp), each
// tried on the query as typed and on its lower-cased and capitalised
// spellings.
#include "search/analyse.h"

#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <span>

#include "core/expand.h"
#include "index/fst_stream.h"
#include "util/lower_case.h"
#include "util/utf8.h"

namespace kvm {

namespace {

// The clitics by the slot they take after the stem, innermost first: a word
// carries at most one of each slot, in this order ("kinkohan", "onkos"), and
// -s only on top of another clitic (a lone -s ends too many nouns:
// "sumennus" is no sumennu + -s).
constexpr std::array<std::string_view, 3> kInnerClitics = {"kin", "kaan", "kään"};
constexpr std::array<std::string_view, 2> kQuestionClitics = {"ko", "kö"};
constexpr std::array<std::string_view, 4> kToneClitics = {"han", "hän", "pa", "pä"};
constexpr std::array<std::string_view, 1> kOuterClitics = {"s"};
constexpr std::array<std::span<const std::string_view>, 4> kCliticSlots = {
    kInnerClitics, kQuestionClitics, kToneClitics, kOuterClitics};

// Words longer than this are not analysed: no Finnish word is, and it keeps
// every step's cost bounded by the query's length.
constexpr size_t kMaxWordBytes = 128;

std::string map_chars(std::string_view text, bool only_first, bool upper) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  bool first = true;
  while (pos < text.size()) {
    char32_t c = next_char(text, pos);
    if (first || !only_first) {
      const auto cp = static_cast<utf8proc_int32_t>(c);
      c = static_cast<char32_t>(upper ? utf8proc_toupper(cp) : utf8proc_tolower(cp));
    }
    append_utf8(out, c);
    first = false;
  }
  return out;
}

bool is_letter(char32_t c) { return is_unicode_letter(c); }

// Letters, with hyphens only between them: what a Finnish word is made of.
// Digits, spaces and punctuation make a query that is not analysed.
bool is_word(std::string_view text) {
  if (text.empty() || text.size() > kMaxWordBytes) return false;
  size_t pos = 0;
  bool after_letter = false;
  while (pos < text.size()) {
    const char32_t c = next_char(text, pos);
    if (c == U'-') {
      if (!after_letter) return false;
      after_letter = false;
    } else if (is_letter(c)) {
      after_letter = true;
    } else {
      return false;
    }
  }
  return after_letter;
}

bool begins_key(const FstMap& map, std::string_view prefix) {
  FstStream stream = stream_prefix(map, as_bytes(prefix));
  return stream.next().has_value();
}

// The query as typed, lower-cased and capitalised: the spellings that the
// steps after the case are tried on, each once, in this order.
std::vector<std::string> analysed_words(std::string_view query) {
  std::vector<std::string> words{std::string(query)};
  for (std::string w : {map_chars(query, false, false), map_chars(query, true, true)})
    if (std::find(words.begin(), words.end(), w) == words.end()) words.push_back(std::move(w));
  return words;
}

std::vector<AnalysisPart> clitic_parts(const Lexicon& lexicon, const CliticSplit& split) {
  return {AnalysisPart{split.stem, part_target(lexicon, split.stem, false), false},
          AnalysisPart{"-" + split.ending, {}, false}};
}

// The first of `spellings` that is exactly a headword or form; for a word
// still being typed, else the first that begins one, as the search would
// find it ("Jos," is jos, not Josefiina).
std::optional<std::string> other_spelling(const Lexicon& lexicon,
                                          std::vector<std::string> spellings, bool complete) {
  for (std::string& v : spellings)
    if (is_headword_or_form(lexicon, v)) return std::move(v);
  if (complete) return std::nullopt;
  for (std::string& v : spellings)
    if (begins_key(lexicon.glosses.index, v) || begins_key(lexicon.inflections.forms, v))
      return std::move(v);
  return std::nullopt;
}

size_t gloss_count(const Entry& entry) {
  size_t n = 0;
  for (const PosGroup& g : entry.groups) n += g.glosses.size();
  return n;
}

// Whether a letter is upper case (and so has a lower-case form of its own).
bool is_upper(char32_t c) {
  const auto cp = static_cast<utf8proc_int32_t>(c);
  return utf8proc_tolower(cp) != cp;
}

bool all_upper(std::string_view text) {
  size_t pos = 0;
  bool any = false;
  while (pos < text.size()) {
    const char32_t c = next_char(text, pos);
    if (!is_letter(c)) continue;
    if (!is_upper(c)) return false;
    any = true;
  }
  return any;
}

// Every way of taking clitics off the end of the word, outermost slot first,
// that leaves a stem of at least 2 letters, the shortest ending (so the
// longest stem) first.
std::vector<CliticSplit> clitic_splits(std::string_view word) {
  std::vector<CliticSplit> out;
  // Peel the slots from the outside in; `partial` holds what is peeled so far.
  std::vector<CliticSplit> partial{CliticSplit{std::string(word), {}}};
  for (size_t slot = kCliticSlots.size(); slot-- > 0;) {
    std::vector<CliticSplit> more;
    for (const CliticSplit& s : partial) {
      for (std::string_view c : kCliticSlots[slot]) {
        if (s.stem.size() <= c.size() || !s.stem.ends_with(c)) continue;
        std::string stem = s.stem.substr(0, s.stem.size() - c.size());
        if (char_count(stem) < 2) continue;
        more.push_back(CliticSplit{std::move(stem), std::string(c) + s.ending});
      }
    }
    for (CliticSplit& s : more) partial.push_back(std::move(s));
  }
  for (CliticSplit& s : partial)
    if (!s.ending.empty() && s.ending != "s") out.push_back(std::move(s));
  std::stable_sort(out.begin(), out.end(), [](const CliticSplit& a, const CliticSplit& b) {
    return a.ending.size() < b.ending.size();
  });
  return out;
}

}  // namespace

bool is_headword_or_form(const Lexicon& lexicon, std::string_view text) {
  return lexicon.glosses.index.get(text) || lexicon.inflections.forms.get(text);
}

std::string headword_for(const Lexicon& lexicon, std::string_view word) {
  if (lexicon.entry_of(word)) return std::string(word);
  const std::vector<std::string_view> bases = lexicon.bases_of(word);
  for (std::string_view b : bases)
    if (lexicon.entry_of(b)) return std::string(b);
  return bases.empty() ? std::string(word) : std::string(bases.front());
}

namespace {

bool is_noun_or_adjective(std::string_view pos) { return pos == "noun" || pos == "adj"; }

// Whether a headword's entry has a noun or adjective group.
bool has_noun_or_adjective(const Lexicon& lexicon, std::string_view headword) {
  const std::optional<Entry> entry = lexicon.entry_of(headword);
  if (!entry) return false;
  for (const PosGroup& g : entry->groups)
    if (is_noun_or_adjective(g.pos)) return true;
  return false;
}

}  // namespace

std::string part_target(const Lexicon& lexicon, std::string_view part, bool in_compound) {
  const std::optional<Entry> own = lexicon.entry_of(part);
  std::vector<std::string_view> bases;
  for (std::string_view b : lexicon.bases_of(part))
    if (b != part && lexicon.glosses.index.get(b)) bases.push_back(b);
  if (!own) {
    if (in_compound)
      for (std::string_view b : bases)
        if (has_noun_or_adjective(lexicon, b)) return std::string(b);
    return headword_for(lexicon, part);
  }
  // What each group of the part's entry stands for: the base its first
  // gloss names as a form of it ("genitive singular of merkki"), else the
  // part itself.
  auto stands_for = [&](const PosGroup& g) -> std::string_view {
    if (g.glosses.empty()) return part;
    const std::optional<std::string_view> named = form_of_word(g.glosses.front());
    if (!named) return part;
    for (std::string_view b : bases)
      if (b == *named) return b;
    return part;
  };
  // A compound is made of nouns and adjectives: the first group that is
  // one says which word the part is ("arvon" of oletusarvon is arvo's
  // genitive, not a form of arpoa).
  const PosGroup* reading = own->groups.empty() ? nullptr : &own->groups.front();
  if (in_compound) {
    for (const PosGroup& g : own->groups) {
      if (!is_noun_or_adjective(g.pos)) continue;
      reading = &g;
      break;
    }
  }
  if (reading) {
    if (std::string_view base = stands_for(*reading); base != part) return std::string(base);
  }
  // A rare loan beside a common word ("merkin" beside merkki).
  const size_t own_size = gloss_count(*own);
  if (own_size <= 2) {
    for (std::string_view b : bases) {
      if (const std::optional<Entry> base = lexicon.entry_of(b);
          base && gloss_count(*base) >= 3 * own_size)
        return std::string(b);
    }
  }
  return std::string(part);
}

std::string_view trim_query(std::string_view query) {
  auto trimmed = [](char32_t c) {
    return is_unicode_space(c) || (c < 0x80 && is_trimmed_punctuation(static_cast<char>(c)));
  };
  if (!is_utf8(query)) return query;
  size_t from = 0;
  while (from < query.size()) {
    size_t next = from;
    if (!trimmed(next_char(query, next))) break;
    from = next;
  }
  size_t to = query.size();
  while (to > from) {
    size_t start = to - 1;
    while (start > from && (static_cast<uint8_t>(query[start]) & 0xC0) == 0x80) --start;
    size_t pos = start;
    if (!trimmed(next_char(query, pos))) break;
    to = start;
  }
  return query.substr(from, to - from);
}

std::vector<std::string> case_variants(std::string_view query) {
  std::vector<std::string> out;
  if (!is_utf8(query)) return out;
  for (std::string v : {map_chars(query, true, false), map_chars(query, false, false),
                        map_chars(query, true, true), map_chars(query, false, true)}) {
    if (v == query || std::find(out.begin(), out.end(), v) != out.end()) continue;
    out.push_back(std::move(v));
  }
  return out;
}

std::optional<CliticSplit> strip_clitics(const Lexicon& lexicon, std::string_view word) {
  for (CliticSplit& s : clitic_splits(word))
    if (is_headword_or_form(lexicon, s.stem)) return std::move(s);
  return std::nullopt;
}

std::optional<std::string> exact_in_other_case(const Lexicon& lexicon, std::string_view query) {
  if (query.empty() || !is_utf8(query)) return std::nullopt;
  size_t pos = 0;
  if (!is_upper(next_char(query, pos))) return std::nullopt;
  if (is_headword_or_form(lexicon, query)) return std::nullopt;
  std::string lower = map_chars(query, false, false);
  if (is_headword_or_form(lexicon, lower)) return lower;
  if (all_upper(query)) {
    std::string capitalised = map_chars(lower, true, true);
    if (capitalised != query && is_headword_or_form(lexicon, capitalised)) return capitalised;
  }
  return std::nullopt;
}

std::vector<std::string> english_headwords(const Lexicon& lexicon, const EnglishIndex& english,
                                           std::string_view word, size_t limit) {
  std::vector<std::string> out;
  if (word.empty() || limit == 0 || !is_utf8(word)) return out;
  const std::optional<uint64_t> offset = english.keys.get(lower_case(word));
  if (!offset) return out;
  std::vector<uint32_t> ids;
  if (!english.append_ids(*offset, ids, limit).ok()) return out;
  const WordTable& headwords = lexicon.inflections.base_words;
  for (uint32_t id : ids)
    if (id < headwords.size()) out.emplace_back(headwords[id]);
  return out;
}

Analysis analyse_query(const Lexicon& lexicon, std::string_view query,
                       const AnalysisSources& sources) {
  Analysis a;
  if (query.empty() || !is_utf8(query)) return a;
  const bool complete = sources.complete;

  if (std::optional<std::string> v = other_spelling(lexicon, case_variants(query), complete)) {
    a.kind = AnalysisKind::Case;
    a.word = std::string(query);
    a.folded = std::move(*v);
    return a;
  }

  // Punctuation copied along with the word ("heti,", "(talo)"): the word
  // without it is searched, in its case or another; failing that, the rest
  // of the analysis is of the word without it.
  const std::string_view word = trim_query(query);
  if (word.empty()) return a;
  if (word.size() != query.size()) {
    std::vector<std::string> spellings{std::string(word)};
    for (std::string& v : case_variants(word)) spellings.push_back(std::move(v));
    if (std::optional<std::string> v = other_spelling(lexicon, spellings, complete)) {
      a.kind = AnalysisKind::Trimmed;
      a.word = std::string(query);
      a.folded = std::move(*v);
      return a;
    }
  }

  if (!is_word(word)) return a;
  const std::vector<std::string> words = analysed_words(word);

  for (const std::string& w : words) {
    if (auto split = strip_clitics(lexicon, w)) {
      a.kind = AnalysisKind::Clitic;
      a.word = w;
      a.parts = clitic_parts(lexicon, *split);
      return a;
    }
  }

  for (const std::string& w : words) {
    std::optional<std::vector<AnalysisPart>> parts = split_compound(lexicon, w);
    std::string ending;
    if (!parts) {
      for (const CliticSplit& s : clitic_splits(w)) {
        if ((parts = split_compound(lexicon, s.stem))) {
          ending = s.ending;
          break;
        }
      }
    }
    if (!parts) continue;
    a.kind = AnalysisKind::Compound;
    a.word = w;
    a.parts = std::move(*parts);
    if (!ending.empty()) a.parts.push_back(AnalysisPart{"-" + ending, {}, false});
    return a;
  }

  if (sources.phrases) {
    for (const std::string& w : words) {
      const std::vector<std::string_view> phrases =
          sources.phrases->phrases_of(lexicon, w, kMaxSpellings);
      if (phrases.empty()) continue;
      a.kind = AnalysisKind::Phrase;
      a.word = w;
      for (std::string_view p : phrases)
        a.parts.push_back(AnalysisPart{std::string(p), std::string(p), false});
      return a;
    }
  }

  for (const std::string& w : std::span(words).first(std::min<size_t>(words.size(), 2))) {
    std::vector<std::string> spellings = diacritic_spellings(lexicon, w, kMaxSpellings, complete);
    if (spellings.empty()) continue;
    a.kind = AnalysisKind::Diacritics;
    a.word = w;
    a.spellings = std::move(spellings);
    a.spelling_target = headword_for(lexicon, a.spellings.front());
    return a;
  }

  // Typos in the lower-cased word only: the costliest walk runs once.
  const std::string& lower = words.size() > 1 && words[1] == map_chars(word, false, false)
                                 ? words[1]
                                 : words[0];

  // An English word in a Finnish text: its Finnish headwords, before any
  // Finnish word one edit away.
  if (sources.english) {
    std::vector<std::string> headwords =
        english_headwords(lexicon, *sources.english, lower, kMaxSpellings);
    // An English plural ("settings") stands for its singular.
    if (headwords.empty() && lower.size() > 3 && lower.ends_with('s'))
      headwords = english_headwords(lexicon, *sources.english,
                                    std::string_view(lower).substr(0, lower.size() - 1),
                                    kMaxSpellings);
    if (!headwords.empty()) {
      a.kind = AnalysisKind::English;
      a.word = lower;
      for (std::string& h : headwords) a.parts.push_back(AnalysisPart{h, h, false});
      return a;
    }
  }

  if (std::vector<std::string> spellings = near_spellings(lexicon, lower, kMaxSpellings);
      !spellings.empty()) {
    a.kind = AnalysisKind::Typo;
    a.word = lower;
    a.spellings = std::move(spellings);
  }
  return a;
}

}  // namespace kvm
