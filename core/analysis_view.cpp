#include "core/analysis_view.h"

#include <utility>

namespace kvm {

namespace {

// The expansion of one analysed part, built the way a gloss mention of it is
// expanded at the first level: the target's entry, its glosses' expansions
// one level down. Absent when the target has no non-empty entry or was
// expanded already.
std::optional<Expansion> part_expansion(const Lexicon& lexicon, std::string_view phrase,
                                        std::string_view target, SeenSet& expanded,
                                        SeenSet& seen) {
  if (!expanded.insert(std::string(target)).second) return std::nullopt;
  std::optional<Entry> entry = lexicon.entry_of(target);
  if (!entry || entry->groups.empty()) return std::nullopt;
  Expansion x;
  x.phrase = std::string(phrase);
  if (phrase != target) x.base = std::string(target);
  for (const PosGroup& g : entry->groups) {
    std::vector<Expansion> children;
    for (const std::string& gloss : g.glosses) {
      std::vector<Expansion> more = expand_gloss(gloss, 2, seen, lexicon);
      for (Expansion& m : more) children.push_back(std::move(m));
    }
    x.children.push_back(std::move(children));
  }
  x.entry = std::move(*entry);
  return x;
}

// The summary line "label: a + b + -kin" with a link on every part that has
// a target, and the parts' expansions. The seen set starts with the query
// and every target, so that a part's nested expansions never take the
// expansion of a later part.
AnalysisText describe_parts(const Lexicon& lexicon, const Analysis& a, std::string_view query,
                            std::string_view label) {
  AnalysisText out;
  out.summary = std::string(label) + ": ";
  for (size_t i = 0; i < a.parts.size(); ++i) {
    if (i > 0) out.summary += " + ";
    const AnalysisPart& p = a.parts[i];
    const auto start = static_cast<uint32_t>(out.summary.size());
    out.summary += p.text;
    if (!p.target.empty())
      out.links.push_back(
          GlossLink{p.target, start, static_cast<uint32_t>(out.summary.size())});
  }
  SeenSet seen{std::string(query)};
  for (const AnalysisPart& p : a.parts)
    if (!p.target.empty()) seen.insert(p.target);
  SeenSet expanded;
  for (const AnalysisPart& p : a.parts) {
    if (p.target.empty()) continue;
    if (auto x = part_expansion(lexicon, p.text, p.target, expanded, seen))
      out.expansions.push_back(std::move(*x));
  }
  return out;
}

// "did you mean: a, b, c", every spelling a link to itself; the entry of the
// first one's headword expanded under it when the analysis names one.
AnalysisText describe_spellings(const Lexicon& lexicon, const Analysis& a,
                                std::string_view query) {
  AnalysisText out;
  out.summary = "did you mean: ";
  for (size_t i = 0; i < a.spellings.size(); ++i) {
    if (i > 0) out.summary += ", ";
    const auto start = static_cast<uint32_t>(out.summary.size());
    out.summary += a.spellings[i];
    out.links.push_back(
        GlossLink{a.spellings[i], start, static_cast<uint32_t>(out.summary.size())});
  }
  if (a.spelling_target.empty() || a.spellings.empty()) return out;
  const std::string& first = a.spellings.front();
  SeenSet seen{std::string(query), first, a.spelling_target};
  SeenSet expanded;
  if (auto x = part_expansion(lexicon, first, a.spelling_target, expanded, seen))
    out.expansions.push_back(std::move(*x));
  return out;
}

}  // namespace

AnalysisText describe_analysis(const Lexicon& lexicon, const Analysis& a,
                               std::string_view query) {
  switch (a.kind) {
    case AnalysisKind::None:
    case AnalysisKind::Case: return {};
    case AnalysisKind::Clitic:
    case AnalysisKind::Compound:
      return describe_parts(lexicon, a, query, analysis_kind_name(a.kind));
    case AnalysisKind::Diacritics:
    case AnalysisKind::Typo: return describe_spellings(lexicon, a, query);
  }
  return {};
}

std::string case_note(const Analysis& a, std::string_view query) {
  return a.folded + " (as typed: " + std::string(query) + ")";
}

}  // namespace kvm
