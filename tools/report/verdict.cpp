/*
 * Sorts a first answer into a verdict by comparing strings with the word's bases. judge handles a
 * shown entry and judge_analysis an analysis shown without one. Neither keeps state, and the order
 * of the bases does not affect the result.
 */
#include "tools/report/verdict.h"

#include <algorithm>


namespace kvm::tools {


std::string_view verdict_name(Verdict v) {
  switch (v) {
    case Verdict::Base: return "base";
    case Verdict::FormOf: return "form-of";
    case Verdict::Head: return "head";
    case Verdict::English: return "english";
    case Verdict::Other: return "other";
    case Verdict::Nothing: return "nothing";
  }
  return "?";
}

Verdict judge(std::string_view word, const std::vector<std::string>& bases,
              const std::optional<std::string>& shown_headword,
              const std::optional<Entry>& shown_entry) {
  if (!shown_headword || !shown_entry) return Verdict::Nothing;
  // Tested first, so a word that is its own base is Base even if a gloss also reads as a form-of.
  if (std::find(bases.begin(), bases.end(), *shown_headword) != bases.end())
    return Verdict::Base;
  // The space before "of" and the match at the end keep base "lo" from matching "partitive
  // singular of talo".
  if (*shown_headword == word) {
    for (const PosGroup& g : shown_entry->groups)
      for (const std::string& gloss : g.glosses)
        for (const std::string& b : bases)
          if (gloss.ends_with(" of " + b)) return Verdict::FormOf;
  }
  return Verdict::Other;
}

Verdict judge_analysis(const kvm::Analysis& a, const std::vector<std::string>& bases) {
  switch (a.kind) {
    case AnalysisKind::None: return a.nearest.empty() ? Verdict::Nothing : Verdict::Other;
    case AnalysisKind::English: return Verdict::English;
    case AnalysisKind::Clitic:
    case AnalysisKind::Compound: {
      const AnalysisPart* head = nullptr;
      // Later parts overwrite earlier ones, leaving the last with a target.
      for (const AnalysisPart& p : a.parts)
        if (!p.target.empty()) head = &p;
      if (!head) return Verdict::Other;
      // Sizes are bytes: "puu" (3) may match a compound's end, "ja" (2) may not.
      for (const std::string& b : bases) {
        if (b == head->target) return Verdict::Head;
        // The end of a compound's base, where a part begins.
        if (head->target.size() >= 3 && b.size() > head->target.size() &&
            b.ends_with(head->target) && a.kind == AnalysisKind::Compound)
          return Verdict::Head;
      }
      return Verdict::Other;
    }
    default: return Verdict::Other;
  }
}

}  // namespace kvm::tools
