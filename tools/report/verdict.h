// Whether the entry the pane shows first for a word is the right one: the
// word's own base form, or the word itself with a form-of gloss naming a
// base ("partitive singular of talo"). The bases are what the morphology
// says the word is a form of; this file knows nothing of where they come
// from or of the program's search; the texts' words come from
// tools/coverage/corpus.h.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/analysis.h"
#include "format/gloss_store.h"

namespace kvm::tools {

enum class Verdict {
  Base,     // the shown headword is one of the bases
  FormOf,   // the word itself, with a gloss "... of BASE"
  Head,     // a clitic or compound analysis whose head is the word's base
  English,  // an English word's Finnish headwords
  Other,    // some other headword or analysis
  Nothing,  // no entry and no analysis at all
};

// Whether the verdict is a right first answer.
constexpr bool is_right(Verdict v) {
  return v == Verdict::Base || v == Verdict::FormOf || v == Verdict::Head ||
         v == Verdict::English;
}

std::string_view verdict_name(Verdict v);

// `bases`: every base form of the word (the word itself when it is one).
Verdict judge(std::string_view word, const std::vector<std::string>& bases,
              const std::optional<std::string>& shown_headword,
              const std::optional<Entry>& shown_entry);

// An analysis shown instead of an entry. Head for a clitic or compound
// analysis whose head, the last part that stands for a headword, is one of
// `bases` (which here include the readings with clitics) or the end of one
// (the morphology's base of a compound is the whole compound: kakkospainike
// ends with painike); English for an English word's headwords; Nothing for
// none; Other for the rest.
Verdict judge_analysis(const kvm::Analysis& analysis, const std::vector<std::string>& bases);

}  // namespace kvm::tools
