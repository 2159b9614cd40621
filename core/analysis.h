// What the word analysis found out about a query that the search finds
// nothing for: its kind, the parts of a clitic or compound word with the
// headwords they stand for, and the spellings it may have been meant as.
// Facts only: search/analyse.h works them out, core/analysis_view.h turns
// them into the entry pane's summary line, links and expansions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvm {

enum class AnalysisKind : uint8_t {
  None,        // nothing derived
  Case,        // another case of the query finds matches or rows
  Clitic,      // a form or headword followed by clitics
  Compound,    // parts the lexicon holds, maybe followed by clitics
  Diacritics,  // spellings with ä/ö/å where the query has a/o, or back
  Typo,        // headwords and forms a small edit distance away
};

// "case", "clitic", "compound", "diacritics", "typo" ("none").
constexpr std::string_view analysis_kind_name(AnalysisKind kind) {
  switch (kind) {
    case AnalysisKind::None: return "none";
    case AnalysisKind::Case: return "case";
    case AnalysisKind::Clitic: return "clitic";
    case AnalysisKind::Compound: return "compound";
    case AnalysisKind::Diacritics: return "diacritics";
    case AnalysisKind::Typo: return "typo";
  }
  return "none";
}

// A part of a clitic or compound analysis, as it stands in the analysed word.
struct AnalysisPart {
  std::string text;    // "kohde", "ikkunassa", "kakkos", "-kin"
  // The headword a click on it searches for; empty for a clitic and for a
  // word before a hyphen that the lexicon does not hold.
  std::string target;
  bool operator==(const AnalysisPart&) const = default;
};

struct Analysis {
  AnalysisKind kind = AnalysisKind::None;
  // The word the analysis is of: the query, or the query lower-cased (or
  // capitalised) when only that spelling could be analysed.
  std::string word;
  // Case: the spelling of the query that finds matches or rows; the search
  // is shown as if it had been typed.
  std::string folded;
  // Clitic, Compound: the parts in order, clitic endings last ("-kin").
  std::vector<AnalysisPart> parts;
  // Diacritics, Typo: at most kMaxSpellings spellings, best first.
  std::vector<std::string> spellings;
  // Diacritics: the headword the first spelling stands for, whose entry the
  // pane shows beneath the spellings (typos show none).
  std::string spelling_target;
  bool operator==(const Analysis&) const = default;
};

inline constexpr size_t kMaxSpellings = 5;

}  // namespace kvm
