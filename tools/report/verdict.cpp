#include "tools/report/verdict.h"

#include <algorithm>


namespace kvm::tools {


std::string_view verdict_name(Verdict v) {
  switch (v) {
    case Verdict::Base: return "base";
    case Verdict::FormOf: return "form-of";
    case Verdict::Other: return "other";
    case Verdict::Nothing: return "nothing";
  }
  return "?";
}

Verdict judge(std::string_view word, const std::vector<std::string>& bases,
              const std::optional<std::string>& shown_headword,
              const std::optional<Entry>& shown_entry) {
  if (!shown_headword || !shown_entry) return Verdict::Nothing;
  if (std::find(bases.begin(), bases.end(), *shown_headword) != bases.end())
    return Verdict::Base;
  if (*shown_headword == word) {
    for (const PosGroup& g : shown_entry->groups)
      for (const std::string& gloss : g.glosses)
        for (const std::string& b : bases)
          if (gloss.ends_with(" of " + b)) return Verdict::FormOf;
  }
  return Verdict::Other;
}

}  // namespace kvm::tools
