// The entry view of an analysed query: what the entry pane says of a word
// the lexicon lacks. The search finds the facts (core/analysis.h); this
// turns them into the line that names them ("compound: kohde + valikko",
// "did you mean: päivä, päiväys") with a link on every part and spelling,
// the entries of the parts expanded beneath it, and the note above the
// search of another case ("talossa (as typed: Talossa)").
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/analysis.h"
#include "core/expand.h"
#include "core/morphology.h"

namespace kvm {

// The part-of-speech line of an analysed query, which no headword has.
inline constexpr std::string_view kAnalysisMarker = "not in the lexicon";

// What the entry pane shows for an analysis of a kind other than None and
// Case: the summary line, its clickable spans, and the entries expanded
// under it (each part's, or the first spelling's for missing diacritics),
// built the way a gloss mention is expanded at the first level.
struct AnalysisText {
  std::string summary;
  std::vector<GlossLink> links;
  std::vector<Expansion> expansions;
  bool operator==(const AnalysisText&) const = default;
};

// The text of `analysis` of `query`; empty for None and Case.
AnalysisText describe_analysis(const Lexicon& lexicon, const Analysis& analysis,
                               std::string_view query);

// The line above the search of a Case analysis: "folded (as typed: Query)".
std::string case_note(const Analysis& analysis, std::string_view query);

// Whether the entry pane shows the analysis itself (the query, marked as
// not in the lexicon, with the analysis' text) rather than an entry.
inline bool shows_derived_analysis(const Analysis& analysis, std::string_view query) {
  return analysis.kind != AnalysisKind::None && analysis.kind != AnalysisKind::Case &&
         !query.empty();
}

}  // namespace kvm
