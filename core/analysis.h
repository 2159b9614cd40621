// What the word analysis found out about a query that the search does not
// answer as typed: its kind, the parts of a clitic or compound word with the
// headwords they stand for, the spellings it may have been meant as, the
// phrases it is a word of, or the Finnish headwords of it as an English
// word. Facts only: search/analyse.h works them out, core/analysis_view.h
// turns them into the entry pane's summary lines, links and expansions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvm {

enum class AnalysisKind : uint8_t {
  None,        // nothing derived
  Case,        // another case of the query is searched instead (or put first)
  Trimmed,     // the query without the punctuation around it is searched instead
  Clitic,      // a form or headword followed by clitics
  Compound,    // parts the lexicon holds, maybe followed by clitics
  Phrase,      // a word of multi-word headwords
  Diacritics,  // spellings with ä/ö/å where the query has a/o, or back
  English,     // an English word: the Finnish headwords of it
  Typo,        // headwords and forms a small edit distance away
};

// "case", "trimmed", "clitic", "compound", "phrase", "diacritics",
// "english", "typo" ("none").
constexpr std::string_view analysis_kind_name(AnalysisKind kind) {
  switch (kind) {
    case AnalysisKind::None: return "none";
    case AnalysisKind::Case: return "case";
    case AnalysisKind::Trimmed: return "trimmed";
    case AnalysisKind::Clitic: return "clitic";
    case AnalysisKind::Compound: return "compound";
    case AnalysisKind::Phrase: return "phrase";
    case AnalysisKind::Diacritics: return "diacritics";
    case AnalysisKind::English: return "english";
    case AnalysisKind::Typo: return "typo";
  }
  return "none";
}

// Whether the kind stands for another spelling of the query that the search
// shows as if it had been typed (`Analysis::folded`).
constexpr bool searches_other_spelling(AnalysisKind kind) {
  return kind == AnalysisKind::Case || kind == AnalysisKind::Trimmed;
}

// A part of a clitic or compound analysis as it stands in the analysed word,
// a phrase the word is a word of, or a Finnish headword of an English word.
struct AnalysisPart {
  std::string text;    // "kohde", "ikkunassa", "kakkos", "-kin", "muun muassa"
  // The headword a click on it searches for; empty for a clitic and for a
  // word before a hyphen that the lexicon does not hold.
  std::string target;
  // A compound part that is a stem standing only in compounds ("kakkos" of
  // kakkonen, "ulko" of ulko-), which the pane writes with a hyphen.
  bool bound = false;
  bool operator==(const AnalysisPart&) const = default;
};

struct Analysis {
  AnalysisKind kind = AnalysisKind::None;
  // The word the analysis is of: the query, or the query lower-cased (or
  // capitalised, or without the punctuation around it) when only that
  // spelling could be analysed.
  std::string word;
  // Case, Trimmed: the spelling of the query that the search shows as if it
  // had been typed.
  std::string folded;
  // Case: the lists are those of the query as typed, with the rows of the
  // folded spelling put first (a capitalised word that is no headword or
  // form while its lower-case spelling is one), not the folded spelling's.
  bool folded_first = false;
  // Clitic, Compound: the parts in order, clitic endings last ("-kin").
  // Phrase: the multi-word headwords, best first. English: the Finnish
  // headwords, best first. At most kMaxSpellings of the last two.
  std::vector<AnalysisPart> parts;
  // Diacritics, Typo: at most kMaxSpellings spellings, best first.
  std::vector<std::string> spellings;
  // Diacritics: the headword the first spelling stands for, whose entry the
  // pane shows beneath the spellings (typos show none).
  std::string spelling_target;
  // A complete word (a look-up from the command line) that is no headword
  // or form: the headwords that begin with it, which its search would list
  // first, at most kMaxSpellings (of any kind, None included).
  std::vector<std::string> nearest;
  bool operator==(const Analysis&) const = default;
};

inline constexpr size_t kMaxSpellings = 5;

}  // namespace kvm
