// The order of the analysis and what the entry pane shows for each kind: the
// case of the query, clitics, then compounds, missing diacritics and typos
// (compound.cpp and spelling.cpp), each tried on the query as typed and on
// its lower-cased and capitalised spellings.
#include "search/analyse.h"

#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <span>

#include "index/fst_stream.h"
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

bool is_headword_or_form(const Lexicon& lexicon, std::string_view text) {
  return lexicon.glosses.index.get(text) || lexicon.inflections.forms.get(text);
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
  return {AnalysisPart{split.stem, headword_for(lexicon, split.stem)},
          AnalysisPart{"-" + split.ending, {}}};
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

std::string headword_for(const Lexicon& lexicon, std::string_view word) {
  if (lexicon.entry_of(word)) return std::string(word);
  const std::vector<std::string_view> bases = lexicon.bases_of(word);
  for (std::string_view b : bases)
    if (lexicon.entry_of(b)) return std::string(b);
  return bases.empty() ? std::string(word) : std::string(bases.front());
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

Analysis analyse_query(const Lexicon& lexicon, std::string_view query) {
  Analysis a;
  if (query.empty() || !is_utf8(query)) return a;

  for (std::string& v : case_variants(query)) {
    if (begins_key(lexicon.glosses.index, v) || begins_key(lexicon.inflections.forms, v)) {
      a.kind = AnalysisKind::Case;
      a.word = std::string(query);
      a.folded = std::move(v);
      return a;
    }
  }

  if (!is_word(query)) return a;
  const std::vector<std::string> words = analysed_words(query);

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
    if (!ending.empty()) a.parts.push_back(AnalysisPart{"-" + ending, {}});
    return a;
  }

  for (const std::string& w : std::span(words).first(std::min<size_t>(words.size(), 2))) {
    std::vector<std::string> spellings = diacritic_spellings(lexicon, w, kMaxSpellings);
    if (spellings.empty()) continue;
    a.kind = AnalysisKind::Diacritics;
    a.word = w;
    a.spellings = std::move(spellings);
    a.spelling_target = headword_for(lexicon, a.spellings.front());
    return a;
  }

  // Typos in the lower-cased word only: the costliest walk runs once.
  const std::string& lower = words.size() > 1 && words[1] == map_chars(query, false, false)
                                 ? words[1]
                                 : words[0];
  if (std::vector<std::string> spellings = near_spellings(lexicon, lower, kMaxSpellings);
      !spellings.empty()) {
    a.kind = AnalysisKind::Typo;
    a.word = lower;
    a.spellings = std::move(spellings);
  }
  return a;
}

}  // namespace kvm
