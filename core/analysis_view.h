// The entry view of an analysed query: what the entry pane says of a word
// the lexicon lacks. The search finds the facts (core/analysis.h); this
// turns them into the lines that name them ("compound: kohde + valikko",
// then one line per part with its headword and first gloss; "did you mean:
// päivä, päiväys"; "English: position → asema, …"), with a link on every
// part, headword and spelling, the entries expanded beneath them (a
// compound's head first), and the note above the search of another
// spelling ("talossa (as typed: Talossa)").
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

// One line of an analysis' text, laid out like a gloss, with its clickable
// byte spans.
struct AnalysisLine {
  std::string text;
  std::vector<GlossLink> links;
  bool operator==(const AnalysisLine&) const = default;
};

// What the entry pane shows for an analysis that it shows itself
// (shows_derived_analysis): the lines (the summary first), and the entries
// expanded under the last of them, built the way a gloss mention is
// expanded at the first level: each part's, the head of a compound first;
// the first spelling's for missing diacritics; the first phrase's or
// Finnish headword's.
struct AnalysisText {
  std::vector<AnalysisLine> lines;
  std::vector<Expansion> expansions;
  // The first line's text, or empty.
  std::string_view summary() const {
    return lines.empty() ? std::string_view() : std::string_view(lines.front().text);
  }
  bool operator==(const AnalysisText&) const = default;
};

// The text of `analysis` of `query`; no lines for None and the kinds that
// search another spelling, except for the line of the nearest headwords of
// a complete word. `compact`: the expanded entries without the entries
// their glosses mention.
AnalysisText describe_analysis(const Lexicon& lexicon, const Analysis& analysis,
                               std::string_view query, bool compact = false);

// The line above the search of another spelling: "folded (as typed: Query)".
std::string case_note(const Analysis& analysis, std::string_view query);

// Whether the entry pane shows the analysis itself (the query, marked as
// not in the lexicon, with the analysis' text) rather than an entry.
inline bool shows_derived_analysis(const Analysis& analysis, std::string_view query) {
  if (query.empty()) return false;
  return (analysis.kind != AnalysisKind::None && !searches_other_spelling(analysis.kind)) ||
         (analysis.kind == AnalysisKind::None && !analysis.nearest.empty());
}

}  // namespace kvm
